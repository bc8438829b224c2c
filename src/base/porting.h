// The stack's only road to the operating system: a table that the application fills once at bring-up, and the
// SS_* services over it. The services are called from every thread of the stack.
#pragma once

#include <cstdint>

#include "base/component.h"
#include "base/result.h"

using SipTimerGroup = void*;
// Runs on the host's thread, once for each expiry. A timer that was stopped or restarted does not fire.
using SipTimerExpiryFn = void (*)(uint32_t index, uint32_t parameter);
using SipTaskEntryFn = void (*)();

struct SipSspImpl {
  uint32_t aulModuleId[kSipComponentCount];  // Opaque to the stack; indexed by SipComponent.
  uint8_t ucStaticPoolId;
  uint8_t ucDynamicPoolId;

  void* (*pfnMemAlloc)(uint32_t moduleId, uint8_t poolId, uint32_t size);
  uint32_t (*pfnMemFree)(uint32_t moduleId, void* block);
  void (*pfnMemSet)(void* target, uint32_t targetSize, int32_t byte, uint32_t count);        // Mandatory.
  void (*pfnMemCpy)(void* target, uint32_t targetSize, const void* source, uint32_t count);  // Mandatory.
  int32_t (*pfnMemCmp)(const void* a, const void* b, uint32_t count);
  uint32_t (*pfnGrpTimerInit)(SipTimerGroup* out, uint32_t moduleId, uint32_t timerCount, SipTimerExpiryFn onExpiry);
  void (*pfnGrpTimerFree)(SipTimerGroup group);
  uint32_t (*pfnGrpTimerStart)(SipTimerGroup group, uint32_t index, uint32_t lengthMs, uint32_t parameter,
                               uint32_t mode);
  uint32_t (*pfnGrpTimerStop)(SipTimerGroup group, uint32_t index);
  uint32_t (*pfnGetTick)();  // Seconds since the system started.
  uint32_t (*pfnGetTimeOfDay)(uint32_t* seconds, uint32_t* microseconds);
  void* (*pfnMsgAlloc)(uint32_t moduleId, uint32_t length);
  uint32_t (*pfnMsgFree)(uint32_t moduleId, void* message);
  uint32_t (*pfnMsgSend)(uint32_t srcAppId, uint32_t srcInstanceId, uint32_t dstAppId, uint32_t dstInstanceId,
                         void* message, uint32_t length);
  uint32_t (*pfnIsMsgQueueOverLoaded)(uint32_t appId, uint32_t instanceId);
  uint32_t (*pfnTaskCreate)(uint32_t moduleId, SipTaskEntryFn entry);  // The task's id, or kSipNullU32.
  void (*pfnTaskDelete)(uint32_t moduleId, uint32_t taskId);
  uint32_t (*pfnTaskDelay)(uint32_t milliseconds);
  uint32_t (*pfnGetTaskId)();
  void* apvReserved[2];
  void (*pfnMemMov_s)(void* target, uint32_t targetSize, const void* source, uint32_t count);  // Mandatory.
};

// Zeroes the caller's table and allows one registration. Until then nothing can be allocated or timed.
uint32_t SipSspRegImplInit(SipSspImpl* table);
uint32_t SipSspRegImpl(const SipSspImpl* table);

// Zeroed blocks; size 0 gives null.
void* SS_AllocStaticMem(SipComponent component, uint32_t size);
void* SS_AllocDynMem(SipComponent component, uint32_t size);
void* SS_AllocDynMemNoMemSet(SipComponent component, uint32_t size);
void SS_FreeStaticMem(SipComponent component, void* block);
void SS_FreeDynMem(SipComponent component, void* block);
// Bytes allocated since the process started; never lowered.
uint32_t SS_GetStaticByteCount();
uint32_t SS_GetDynamicByteCount();

void SS_MemSet(void* target, uint32_t targetSize, int8_t byte, uint32_t count);
void SS_MemCpy(void* target, uint32_t targetSize, const void* source, uint32_t count);
void SS_MemMove(void* target, uint32_t targetSize, const void* source, uint32_t count);
int32_t SS_MemCmp(const void* a, const void* b, uint32_t count);
// Fills without the table, and says so in the log.
void* SS_MemSetEx(void* target, int32_t byte, uint32_t count);

// Groups of one-shot timers. Starting a running timer restarts it; a length of 0 is refused.
uint32_t SS_InitReltimerGrp(SipComponent component, SipTimerGroup& group, uint32_t timerCount,
                            SipTimerExpiryFn onExpiry);
void SS_FreeReltimerGrp(SipComponent component, SipTimerGroup& group);
uint32_t SS_StartRelTimerOfGrp(SipComponent component, SipTimerGroup group, uint32_t index, uint32_t parameter,
                               uint32_t lengthMs);
uint32_t SS_StopRelTimerOfGrp(SipComponent component, SipTimerGroup group, uint32_t index);

// Whole seconds since the system started, or kSipNullU32 without a clock.
uint32_t SS_GetTick();
// Exactly this pair means that there is no time of day.
constexpr uint32_t kSipNoTimeSeconds = 0xBAADF00D;
constexpr uint32_t kSipNoTimeMicroseconds = 0xBAADCAFE;
void SS_GetTimeOfDay(uint32_t& seconds, uint32_t& microseconds);

// Messages between tasks. The receiver copies a message, so the sender frees its own after sending.
void* SS_AllocMsg(SipComponent component, uint32_t length);
void SS_FreeMsg(SipComponent component, void* message);
uint32_t SS_SendMsg(uint32_t srcAppId, uint32_t srcInstanceId, uint32_t dstAppId, uint32_t dstInstanceId, void* message,
                    uint32_t length);
uint32_t SS_IsMsgQueueOverLoaded(uint32_t appId, uint32_t instanceId);

// Runs `entry` on a new thread. Its owner makes it return before the stack is taken down.
uint32_t SS_CreateSelfTask(SipComponent component, SipTaskEntryFn entry, uint32_t& taskId);
void SS_DeleteSelfTask(SipComponent component, uint32_t taskId);
uint32_t SS_TaskDelay(uint32_t milliseconds);
uint32_t SS_GetTaskId();

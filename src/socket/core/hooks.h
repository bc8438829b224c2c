// The tables of functions through which the socket component reaches the operating system and its user's log.
// The operating-system and system-management tables must be installed before ZantInitAlloc.
#pragma once

#include <cstddef>
#include <cstdint>

#include "socket/core/types.h"

// The component never calls the four timer slots; their arguments are the user's business.
using ZantGrpTimerFunc = uint32_t (*)();
using ZantGetTaskIdFunc = uint32_t (*)();  // The calling thread's id, or all-ones.
using ZantTaskDelayFunc = void (*)(uint32_t ulMilliseconds);
using ZantMemAllocFunc = void* (*)(size_t ulSize);
using ZantMemFreeFunc = uint32_t (*)(void* pvBlock);
using ZantMemCopyFunc = uint32_t (*)(void* pvDest, size_t ulDestSize, const void* pvSource, size_t ulCount);
using ZantMemSetFunc = uint32_t (*)(void* pvDest, size_t ulDestSize, int iByte, size_t ulCount);

struct ZantOsFunc {
  ZantGrpTimerFunc pfInitGrpTimer = nullptr;
  ZantGrpTimerFunc pfFreeGrpTimer = nullptr;
  ZantGrpTimerFunc pfStartGrpTimer = nullptr;
  ZantGrpTimerFunc pfStopGrpTimer = nullptr;
  ZantGetTaskIdFunc pfGetCurrentTaskId = nullptr;
  ZantTaskDelayFunc pfTaskDelay = nullptr;
  ZantMemAllocFunc pfMemAlloc = nullptr;
  ZantMemFreeFunc pfMemFree = nullptr;
  ZantMemCopyFunc pfMemCpy = nullptr;
  ZantMemSetFunc pfMemSet = nullptr;
  ZantMemCopyFunc pfMemMove = nullptr;
};

// Levels: 1 function traces, 2 errors and lock traces, 4 displays, 6 warnings.
typedef void (*ZantDebugSendFunc)(uint32_t ulLevel, uint32_t ulReserved, const char* pcFormat, ...)
    __attribute__((format(printf, 3, 4)));
using ZantStatOutputFunc = void (*)(uint32_t ulStatType, uint32_t ulLinkId, uint32_t ulValue);

struct ZantSmFunc {
  ZantDebugSendFunc pfDebugSend = nullptr;
  ZantStatOutputFunc pfStatOutput = nullptr;  // Needed only with ucStatModeIsOut.
};

// Used only by the asynchronous socket mode.
struct ZantQueFunc {
  uint32_t (*pfQueCreate)(const char* pcName, uint32_t ulDepth, uint32_t* pulQueId, uint32_t ulFlags,
                          uint32_t ulMsgSize) = nullptr;
  // Returns the number of bytes read.
  uint32_t (*pfQueRead)(uint32_t ulQueId, uint32_t ulFlags, void* pvBuffer, uint32_t ulSize) = nullptr;
  uint32_t (*pfQueDelete)(uint32_t ulQueId) = nullptr;
};

// The first two return the new socket or all-ones, the third 0 for success.
struct ZantSocketHooks {
  uint32_t (*pfZantTliSocket)(int32_t lAf, int32_t lType, int32_t lProtocol, int32_t* piErrNo) = nullptr;
  uint32_t (*pfZantTliAccept)(uint32_t ulAssocId, ZantSockAddr* psEndPoint, int32_t* piErrNo) = nullptr;
  uint32_t (*pfZantTliClose)(uint32_t ulAssocId, int32_t* piErrNo) = nullptr;
};

typedef int (*ZantSprintfFunc)(char* pcBuffer, size_t ulSize, const char* pcFormat, ...)
    __attribute__((format(printf, 3, 4)));

namespace zant {

enum class CallBackTable : uint32_t {
  OperatingSystem = 0,   // ZantOsFunc
  SystemManagement = 1,  // ZantSmFunc
  MessageQueue = 3,      // ZantQueFunc; ZantInitSetParameter puts the defaults back, so it must come first.
};

enum class SocketHook : uint32_t { Socket = 0, Accept = 1, Close = 2 };
using AnyFunction = void (*)();

void InstallDefaultQueueFunctions();
void InstallDefaultSocketHooks();

}  // namespace zant

// An empty slot gets its default, and makes the result a failure if the component needs it.
uint32_t ZantRegisterCallBackFunc(zant::CallBackTable ulType, const void* pvTable);

// `pfHook` has the type of its slot in ZantSocketHooks.
uint32_t ZantRegisterSocketHook(zant::SocketHook ulHook, zant::AnyFunction pfHook);

// Each of these fills one slot, and refuses a null function.
uint32_t ZantRegisterInitGrpTimer(ZantGrpTimerFunc pfFunc);
uint32_t ZantRegisterFreeGrpTimer(ZantGrpTimerFunc pfFunc);
uint32_t ZantRegisterStartGrpTimer(ZantGrpTimerFunc pfFunc);
uint32_t ZantRegisterStopGrpTimer(ZantGrpTimerFunc pfFunc);
uint32_t ZantRegisterGetCurrentTaskId(ZantGetTaskIdFunc pfFunc);
uint32_t ZantRegisterTaskDelay(ZantTaskDelayFunc pfFunc);
uint32_t ZantRegisterMemAlloc(ZantMemAllocFunc pfFunc);
uint32_t ZantRegisterMemFree(ZantMemFreeFunc pfFunc);
uint32_t ZantRegisterMemCpy(ZantMemCopyFunc pfFunc);
uint32_t ZantRegisterMemSet(ZantMemSetFunc pfFunc);
uint32_t ZantRegisterMemMove(ZantMemCopyFunc pfFunc);
uint32_t ZantRegisterDebugSend(ZantDebugSendFunc pfFunc);
uint32_t ZantRegisterStatisticOutput(ZantStatOutputFunc pfFunc);
uint32_t ZantRegisterSprintf(ZantSprintfFunc pfFunc);

// What an empty slot holds. Those that stand for a real service store an error and fail.
uint32_t ZantDefaultCallbackInitGrpTimer();
uint32_t ZantDefaultCallbackFreeGrpTimer();
uint32_t ZantDefaultCallbackStartGrpTimer();
uint32_t ZantDefaultCallbackStopGrpTimer();
uint32_t ZantDefaultCallbackGetTaskId();
void ZantDefaultCallbackTaskDelay(uint32_t);
void* ZantDefaultCallbackMemAlloc(size_t);
uint32_t ZantDefaultCallbackMemFree(void*);
uint32_t ZantDefaultCallbackMemCpy(void*, size_t, const void*, size_t);
uint32_t ZantDefaultCallbackMemSet(void*, size_t, int, size_t);
uint32_t ZantDefaultCallbackMemMove(void*, size_t, const void*, size_t);
void ZantDefaultCallbackDebugSend(uint32_t, uint32_t, const char*, ...);
void ZantDefaultCallbackStatOutput(uint32_t, uint32_t, uint32_t);
int ZantDefaultCallbackSprintf(char*, size_t, const char*, ...);

namespace zant {

inline constexpr ZantOsFunc kDefaultOsFunc = {
    ZantDefaultCallbackInitGrpTimer, ZantDefaultCallbackFreeGrpTimer, ZantDefaultCallbackStartGrpTimer,
    ZantDefaultCallbackStopGrpTimer, ZantDefaultCallbackGetTaskId,    ZantDefaultCallbackTaskDelay,
    ZantDefaultCallbackMemAlloc,     ZantDefaultCallbackMemFree,      ZantDefaultCallbackMemCpy,
    ZantDefaultCallbackMemSet,       ZantDefaultCallbackMemMove};
inline constexpr ZantSmFunc kDefaultSmFunc = {ZantDefaultCallbackDebugSend, ZantDefaultCallbackStatOutput};

}  // namespace zant

// The layer-manager hooks through which the stack logs, traces, counts and raises alarms. They are set at
// bring-up, before the stack's threads start, and only read afterwards.
#pragma once

#include <cstdint>

#include "base/component.h"
#include "base/result.h"

struct SipRefString;
struct SipSdu;
struct SipString;
struct TptNwInfo;

// The context of a call that belongs to none.
constexpr uint32_t kSipNoContext = 0xFFFF;

enum class SipLogLevel : uint32_t {
  Trace = 0,  // Function entry.
  Info = 1,
  Warning = 2,
  Error = 3,
  NoMemory = 5,
  Exhausted = 6,  // A pool of control blocks is empty; always comes with an alarm.
};

enum class SipTraceKind : uint32_t {
  SentMessage = 0,
  ReceivedMessage = 1,
  InterfaceCall = 2,
  TimerExpiry = 3,
  StateChange = 4,
  AckReceived = 5,
};

enum class SipTraceDirection : uint32_t { Received = 0, Sent = 1 };
enum class SipStatOperation : uint32_t { Add = 0, Subtract = 1, Set = 2 };
enum class SipAlarmClass : uint32_t { ResourceExhaustion = 0 };
enum class SipAlarmCause : uint32_t { CapacityOverflow = 0 };

constexpr uint32_t kSipStatCounterCount = 295;

enum class SipControlBlockKind : uint32_t {
  Transport = 0,
  Transaction = 1,
  DialogIndependent = 2,
  Session = 3,
  Subscription = 4,
  Dialog = 5,
  DialogTransactionList = 6,
  TransactionTable = 7,
  SessionTable = 8,
  Resolver = 15,
  HllmConnection = 16,
  HllmAlias = 17,
  HllmDns = 18,
};

// The resource of a resource-exhaustion alarm.
struct SipAlarmResource {
  SipComponent enComponent;
  SipControlBlockKind enKind;
};

using SipLmIntfTraceFn = void (*)(SipComponent component, uint32_t context, SipTraceKind kind, const void* record,
                                  uint32_t length);
using SipLmMsgTraceFn = void (*)(uint32_t context, SipTraceDirection direction, const SipString* text,
                                 const SipSdu* sdu, const TptNwInfo* network, SipRefString* asd);
using SipLmStatFn = void (*)(SipComponent component, uint32_t context, uint32_t counterId, SipStatOperation operation,
                             uint32_t value);
using SipLmReservedFn = void (*)();
using SipLmAlarmFn = void (*)(SipAlarmClass alarmClass, SipAlarmCause cause, const void* resource, uint32_t length);
// `format` is null when the log id says it all.
using SipLmLogFn = void (*)(SipComponent component, uint32_t context, SipLogLevel level, const char* file,
                            const char* function, uint32_t line, uint32_t logId, const char* format, ...);
using SipLmConsolePrintFn = void (*)(const char* format, ...);

struct SipLmHooks {
  SipLmIntfTraceFn pfnIntfTrace;
  SipLmMsgTraceFn pfnMsgTrace;
  SipLmStatFn pfnStat;
  SipLmReservedFn pfnReserved1;
  SipLmReservedFn pfnReserved2;
  SipLmAlarmFn pfnAlarm;
  SipLmLogFn pfnLog;
  SipLmConsolePrintFn pfnConsolePrint;
  uint32_t ulLogModuleBase;
  uint32_t ulLastError;  // Written atomically by every thread that logs: read it with SipLmGetLastError.
  bool bFuncTrace;
};

extern SipLmHooks gSipLmHooks;

// Null removes a hook. All answer kSipOk.
uint32_t SipLmRegIntfTraceFn(SipLmIntfTraceFn hook);
uint32_t SipLmRegMsgTraceFn(SipLmMsgTraceFn hook);
uint32_t SipLmRegStatFn(SipLmStatFn hook);
uint32_t SipLmRegReservedFn1(SipLmReservedFn hook);
uint32_t SipLmRegReservedFn2(SipLmReservedFn hook);
uint32_t SipLmRegAlarmFn(SipLmAlarmFn hook);
uint32_t SipLmRegLogFn(SipLmLogFn hook);
uint32_t SipLmRegConsolePrintFn(SipLmConsolePrintFn hook);
uint32_t SipLmRegLogModuleBase(uint32_t base, uint32_t*& lastErrorWord);
void SipLmSetFuncTrace(bool on);

// Where the latest log call stands: ((module base + file id) << 16) | line.
uint32_t SipLmGetLastError();

// Lets a caller skip building a record that nobody reads.
inline bool SipLmIsIntfTraceOn() { return gSipLmHooks.pfnIntfTrace != nullptr; }

// Each of these does nothing while its hook is not set.
void SipLmTraceIntf(SipComponent component, uint32_t context, SipTraceKind kind, const void* record, uint32_t length);
void SipLmTraceMsg(uint32_t context, const SipString* text, const TptNwInfo* network, SipRefString* asd,
                   const SipSdu* sdu, SipTraceDirection direction);
void SipLmStat(SipComponent component, uint32_t context, uint32_t counterId,
               SipStatOperation operation = SipStatOperation::Add, uint32_t value = 1);
void SipLmRaiseAlarm(SipAlarmClass alarmClass, SipAlarmCause cause, const void* resource, uint32_t length);
// The alarm for a pool of control blocks that has no free element.
void SipLmRaisePoolAlarm(SipComponent component, SipControlBlockKind kind);

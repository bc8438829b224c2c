/*
 * Holds the one global set of hooks and passes the stack's logs, traces, counters and alarms to
 * them. Registration simply overwrites a pointer, and each forwarding function tests its pointer
 * before calling through it. A log call also records its place in a shared word that several
 * threads may write.
 */
#include "base/hooks.h"

#include <atomic>

#include "base/log.h"

SipLmHooks gSipLmHooks;

namespace {

constexpr uint32_t kFileIdShift = 16;

template <typename Hook>
uint32_t Install(Hook& word, Hook hook) {
  word = hook;
  return kSipOk;
}

// The word stays a plain uint32_t because SipLmRegLogModuleBase hands out its address, so
// atomicity is added at each access. Relaxed order is enough, as no other data is published
// through it.
std::atomic_ref<uint32_t> LastError() { return std::atomic_ref(gSipLmHooks.ulLastError); }

}  // namespace

uint32_t SipLmRegIntfTraceFn(SipLmIntfTraceFn hook) { return Install(gSipLmHooks.pfnIntfTrace, hook); }
uint32_t SipLmRegMsgTraceFn(SipLmMsgTraceFn hook) { return Install(gSipLmHooks.pfnMsgTrace, hook); }
uint32_t SipLmRegStatFn(SipLmStatFn hook) { return Install(gSipLmHooks.pfnStat, hook); }
uint32_t SipLmRegReservedFn1(SipLmReservedFn hook) { return Install(gSipLmHooks.pfnReserved1, hook); }
uint32_t SipLmRegReservedFn2(SipLmReservedFn hook) { return Install(gSipLmHooks.pfnReserved2, hook); }
uint32_t SipLmRegAlarmFn(SipLmAlarmFn hook) { return Install(gSipLmHooks.pfnAlarm, hook); }
uint32_t SipLmRegLogFn(SipLmLogFn hook) { return Install(gSipLmHooks.pfnLog, hook); }
uint32_t SipLmRegConsolePrintFn(SipLmConsolePrintFn hook) { return Install(gSipLmHooks.pfnConsolePrint, hook); }

uint32_t SipLmRegLogModuleBase(uint32_t base, uint32_t*& lastErrorWord) {
  gSipLmHooks.ulLogModuleBase = base;
  lastErrorWord = &gSipLmHooks.ulLastError;
  return kSipOk;
}

void SipLmSetFuncTrace(bool on) { gSipLmHooks.bFuncTrace = on; }

uint32_t SipLmGetLastError() { return LastError().load(std::memory_order_relaxed); }

SipLmLogFn SipLmBeginLog(uint32_t fileId, uint32_t line) {
  // Without a log hook the last-error word keeps its old value.
  if (gSipLmHooks.pfnLog == nullptr) return nullptr;
  LastError().store(((gSipLmHooks.ulLogModuleBase + fileId) << kFileIdShift) | line, std::memory_order_relaxed);
  return gSipLmHooks.pfnLog;
}

void SipLmTraceIntf(SipComponent component, uint32_t context, SipTraceKind kind, const void* record, uint32_t length) {
  if (gSipLmHooks.pfnIntfTrace != nullptr) gSipLmHooks.pfnIntfTrace(component, context, kind, record, length);
}

void SipLmTraceMsg(uint32_t context, const SipString* text, const TptNwInfo* network, SipRefString* asd,
                   const SipSdu* sdu, SipTraceDirection direction) {
  // The hook takes these arguments in a different order.
  if (gSipLmHooks.pfnMsgTrace != nullptr) gSipLmHooks.pfnMsgTrace(context, direction, text, sdu, network, asd);
}

void SipLmStat(SipComponent component, uint32_t context, uint32_t counterId, SipStatOperation operation,
               uint32_t value) {
  if (gSipLmHooks.pfnStat != nullptr) gSipLmHooks.pfnStat(component, context, counterId, operation, value);
}

void SipLmRaiseAlarm(SipAlarmClass alarmClass, SipAlarmCause cause, const void* resource, uint32_t length) {
  if (gSipLmHooks.pfnAlarm != nullptr) gSipLmHooks.pfnAlarm(alarmClass, cause, resource, length);
}

void SipLmRaisePoolAlarm(SipComponent component, SipControlBlockKind kind) {
  // The record lives on this stack frame, so an alarm hook must copy what it wants to keep.
  const SipAlarmResource resource{component, kind};
  SipLmRaiseAlarm(SipAlarmClass::ResourceExhaustion, SipAlarmCause::CapacityOverflow, &resource, sizeof resource);
}

// The managers' timers. An expiry only posts the manager's id with the tag of that run; the work happens when the
// message comes back, and only if the timer still runs under that tag.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/os/timer.h"

struct SipManager;

struct SipTimerRec {
  OsTimerPtr pstOsTimer;  // Null while the record is free.
  uint8_t ucTag = 0;      // 1 to 15 while the timer runs or its expiry is on its way; else 0.
  uint64_t ullDueMs = 0;  // On the monotonic clock, while it runs.
};

void SipFreeTimer(SipTimerRec* timer);

struct SipTimerRelease {
  void operator()(SipTimerRec* timer) const { SipFreeTimer(timer); }
};
using SipTimerPtr = std::unique_ptr<SipTimerRec, SipTimerRelease>;

// The expiry functions: they lead to the time-out event, the failover event and the security delay's end.
void SipTimeoutFunc(uintptr_t parameter);
void SipDisasterTimeoutFunc(uintptr_t parameter);
void SipSecDelayTimeoutFunc(uintptr_t parameter);

uint32_t SipPreInitTimer();
void SipFreeTimerPool();

// Null when the pool is used up.
SipTimerPtr SipAssignTimer(OsTimerFn expiry);

// `timer` is one of the manager's. A length of 0 leaves it as it is. Returns 1 for a timer that the manager lacks.
uint32_t SipStartTimer(SipManager& manager, const SipTimerPtr& timer, uint32_t timeoutMs);
void SipStopTimer(const SipTimerPtr& timer);
// What is left of a running timer's time: 0 once it is due, UINT32_MAX when it does not run.
uint32_t SipTimerRemainingMs(const SipTimerPtr& timer);

// Whether an expiry with that second parameter is of a run that was neither stopped nor restarted. It counts once.
bool SipAcceptTimerExpiry(SipManager& manager, uint32_t postedTag);

// Saturates, since a peer chooses most of these lengths.
constexpr uint32_t SipSecondsToMs(uint32_t seconds) {
  constexpr uint32_t kMsPerSecond = 1000;
  return seconds > UINT32_MAX / kMsPerSecond ? UINT32_MAX : seconds * kMsPerSecond;
}

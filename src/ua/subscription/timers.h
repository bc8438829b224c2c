// The timers of subscriptions. One that was stopped or restarted does not fire.
#pragma once

#include "ua/subscription/block.h"

namespace ua::sum {

enum class Timer : uint32_t {
  Intercheck = 52,  // Asks the application whether an active subscription is still wanted.
  StateTransition = 53,
  StartIntercheck = 54,    // Walks the subscriptions after a restore.
  RestoredIntercheck = 55  // Drops a restored subscription.
};

}  // namespace ua::sum

// A subscription runs one timer at a time, for the length that the context configures.
uint32_t SipUaSumStartTimer(const SipUaSubsCb& subscription, ua::sum::Timer timer);
void SipUaSumStopTimer(const SipUaSubsCb& subscription);

// After `lengthMs`, checks the restored subscriptions from index `first` on and restarts their timers.
void SipUaSumStartSmoothIntercheckTimer(const SipUaObj& ua, uint32_t first, uint32_t lengthMs);
void SipUaSumStopSmoothIntercheckTimer(const SipUaObj& ua, uint32_t first);

uint32_t SipUaSumInitTimerGrp(SipUaObj& ua);
void SipUaSumFreeTimerGrp(SipUaObj& ua);

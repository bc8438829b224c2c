#include "support/manual_clock.h"

#include "platform/os/clock.h"
#include "platform/os/timer.h"

ManualClock::ManualClock(std::function<void()> settle) : settle_(std::move(settle)) { OsSetManualClock(true); }

ManualClock::~ManualClock() {
  OsSetManualClock(false);
  OsWakeTimerThread();
}

void ManualClock::Advance(std::chrono::milliseconds time) {
  const uint64_t end = OsMonotonicMs() + time.count();
  do {
    if (settle_) settle_();
  } while (OsAdvanceManualClock(end));
}

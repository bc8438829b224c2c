#include "platform/os/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// One word says which clock runs, so that reading it takes no lock: with the manual bit set, the rest is the manual
// time; without it, the rest is how far manual steps have put this clock ahead of the system's. The setters take
// turns on the mutex, and a switch marks the word while it reads the system clock, so that no reader returns a time
// from after that reading.
constexpr uint64_t kManual = uint64_t{1} << 63;
constexpr uint64_t kSwitching = UINT64_MAX;

std::mutex setterMutex;
std::atomic<uint64_t> clockState{0};

template <typename Unit, typename Clock>
uint64_t Now() {
  return std::chrono::duration_cast<Unit>(Clock::now().time_since_epoch()).count();
}

uint64_t SteadyMs() { return Now<std::chrono::milliseconds, std::chrono::steady_clock>(); }

bool IsManual(uint64_t state) { return (state & kManual) != 0; }

}  // namespace

uint64_t OsMonotonicMs() {
  for (;;) {
    const uint64_t state = clockState.load();
    if (state == kSwitching) {
      std::this_thread::yield();
    } else if (IsManual(state)) {
      return state & ~kManual;
    } else if (const uint64_t now = SteadyMs() + state; clockState.load() == state) {
      return now;  // Else the clock was switched while this reader read the system's, and the time may be past it.
    }
  }
}

uint32_t ZELM_GetSysRunTimeSec() { return static_cast<uint32_t>(OsMonotonicMs() / std::milli::den); }

uint64_t ZELM_GetSystemTime() { return Now<std::chrono::seconds, std::chrono::system_clock>(); }

void ZELM_SleepMs(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

uint64_t OsRealMs() { return SteadyMs(); }

void OsSetManualClock(bool manual) {
  const std::lock_guard lock(setterMutex);
  const uint64_t state = clockState.load();
  if (manual == IsManual(state)) return;
  clockState.store(kSwitching);
  const uint64_t steady = SteadyMs();
  clockState.store(manual ? (steady + state) | kManual : std::max(state & ~kManual, steady) - steady);
}

bool OsIsManualClock() { return IsManual(clockState.load()); }

void OsMoveManualClockTo(uint64_t monotonicMs) {
  const std::lock_guard lock(setterMutex);
  const uint64_t state = clockState.load();
  if (IsManual(state)) clockState.store(std::max(state, monotonicMs | kManual));
}

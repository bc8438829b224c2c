#include "platform/os/clock.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

namespace {

std::mutex clockMutex;
std::optional<uint64_t> manualNowMs;
uint64_t leadMs = 0;  // How far manual steps have put this clock ahead of the system's.

template <typename Unit, typename Clock>
uint64_t Now() {
  return std::chrono::duration_cast<Unit>(Clock::now().time_since_epoch()).count();
}

uint64_t SteadyMs() { return Now<std::chrono::milliseconds, std::chrono::steady_clock>(); }

}  // namespace

uint64_t OsMonotonicMs() {
  const std::lock_guard lock(clockMutex);
  return manualNowMs ? *manualNowMs : SteadyMs() + leadMs;
}

uint32_t ZELM_GetSysRunTimeSec() { return static_cast<uint32_t>(OsMonotonicMs() / std::milli::den); }

uint64_t ZELM_GetSystemTime() { return Now<std::chrono::seconds, std::chrono::system_clock>(); }

void ZELM_SleepMs(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

uint64_t OsRealMs() { return SteadyMs(); }

void OsSetManualClock(bool manual) {
  const std::lock_guard lock(clockMutex);
  if (manual == manualNowMs.has_value()) return;
  const uint64_t steady = SteadyMs();
  if (manual) {
    manualNowMs = steady + leadMs;
  } else {
    leadMs = std::max(*manualNowMs, steady) - steady;
    manualNowMs.reset();
  }
}

bool OsIsManualClock() {
  const std::lock_guard lock(clockMutex);
  return manualNowMs.has_value();
}

void OsMoveManualClockTo(uint64_t monotonicMs) {
  const std::lock_guard lock(clockMutex);
  if (manualNowMs) manualNowMs = std::max(*manualNowMs, monotonicMs);
}

// The two timers that a negotiated session interval runs: the refresher's time to refresh, and the expiry. Whatever
// takes a session here needs its session-timer block.
#pragma once

#include <algorithm>
#include <optional>

#include "ua/session/control_block.h"

namespace ua::ssm {

constexpr uint32_t kMsPerSecond = 1000;

// The peer may name any interval; the timers take neither 0 nor more than 32 bits.
constexpr uint32_t TimerLength(int64_t seconds) {
  return static_cast<uint32_t>(std::clamp<int64_t>(seconds, 1, UINT32_MAX / kMsPerSecond)) * kMsPerSecond;
}

// The side that does not refresh gives up a little early (RFC 4028, section 10).
constexpr uint32_t ReducedInterval(uint32_t seconds) {
  constexpr uint32_t kLongestLead = 32;
  constexpr uint32_t kLeadFraction = 3;
  return seconds - std::min(kLongestLead, seconds / kLeadFraction);
}
// What it waits instead under SIP_SOFT_CONFIG_SSNTIMER_REFRESH_OFFSET, in milliseconds.
std::optional<uint32_t> OffsetExpiryLength(uint32_t seconds);

// kNoTimeOfDay where the platform has none.
TimeOfDay CurrentTimeOfDay();

// After a 2xx: runs the timers for the interval. `role` is Uac when we refresh.
void SettleInterval(SipUaSsmData& session, uint32_t seconds, Refresher role);
// After a 2xx that names no interval: the session goes on without the timer.
void DropInterval(SipUaSsmData& session);
// Starts both timers as the refresher runs them.
void RestartRefresherTimers(SipUaSsmData& session);

}  // namespace ua::ssm

// For SessionInterval and SessionExpires; they keep the timer's flag in the block.
void SipUaSsmSsnTimerStartTimer(SipUaSsmData& session, ua::ssm::Timer timer, uint32_t lengthMs);
void SipUaSsmSsnTimerStopTimer(SipUaSsmData& session, ua::ssm::Timer timer);

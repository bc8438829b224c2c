/*
 * Runs the two timers of an agreed interval and keeps their running flags in the session-timer
 * block. SettleInterval and DropInterval apply the outcome of a negotiation: they stop what runs,
 * rewrite the block, start what the new role needs, and note the time of day for a backup. The
 * remaining entry points switch the timers off in different degrees, from the refresh alone to the
 * whole block.
 */
#include "ua/session/refresh/interval.h"

#include "base/soft_config.h"
#include "ua/core/log.h"
#include "ua/session/extensions.h"
#include "ua/session/refresh/headers.h"
#include "ua/session/timers.h"

namespace ua::ssm {
namespace {

constexpr uint32_t kLogFileId = kSessionTimerFileId;

constexpr uint32_t kMicrosecondsPerMs = 1000;

// The parameters of SipUaSsmSsnTimerResetParam.
constexpr uint32_t kPeerRefresherParameter = 0;
constexpr uint32_t kOwnRefresherParameter = 1;

// Anything but SessionInterval lands on the expiry flag, so only the two session timers may be
// passed, and the block must exist.
bool& RunningFlag(SipUaSsmData& session, Timer timer) {
  SipUaSsmSessionTimerInfo& info = *session.pstSessionTimerInfo;
  return timer == Timer::SessionInterval ? info.bIntervalTimerOn : info.bExpiresTimerOn;
}

void StopBothTimers(SipUaSsmData& session) {
  SipUaSsmSsnTimerStopTimer(session, Timer::SessionInterval);
  SipUaSsmSsnTimerStopTimer(session, Timer::SessionExpires);
}

// A restore works out from this how much of the interval is left.
void NoteTimeOfDay(SipUaSsmData& session) {
  const TimeOfDay now = CurrentTimeOfDay();
  session.pstSessionTimerInfo->stTimeOfDay = now;
  if (session.bIsSessionConnected && now != kNoTimeOfDay) SipUaSsmNotifyBackup(session);
}

}  // namespace

std::optional<uint32_t> OffsetExpiryLength(uint32_t seconds) {
  const uint32_t offset = SipSoftConfigValue(SIP_SOFT_CONFIG_SSNTIMER_REFRESH_OFFSET);
  if (offset == kSipNullU32) return std::nullopt;
  // The configured offset is a signed number kept in an unsigned one. With -10, 1800 s becomes
  // 1790000 ms; with -30, 20 s would fall below zero and is raised to 1000 ms.
  return TimerLength(int64_t{seconds} + static_cast<int32_t>(offset));
}

TimeOfDay CurrentTimeOfDay() {
  uint32_t seconds = 0;
  uint32_t microseconds = 0;
  SS_GetTimeOfDay(seconds, microseconds);
  if (seconds == kSipNoTimeSeconds && microseconds == kSipNoTimeMicroseconds) return kNoTimeOfDay;
  return {seconds, microseconds / kMicrosecondsPerMs};
}

void RestartRefresherTimers(SipUaSsmData& session) {
  // For 1800 s the refresh is due after 900 s and the expiry after 1800 s. An interval of 1 s
  // halves to 0, which TimerLength lifts to 1 s.
  const uint32_t seconds = session.pstSessionTimerInfo->ulSessionInterval;
  SipUaSsmSsnTimerStartTimer(session, Timer::SessionInterval, TimerLength(seconds / 2));
  SipUaSsmSsnTimerStartTimer(session, Timer::SessionExpires, TimerLength(seconds));
  NoteTimeOfDay(session);
}

void SettleInterval(SipUaSsmData& session, uint32_t seconds, Refresher role) {
  SipUaSsmSessionTimerInfo& info = *session.pstSessionTimerInfo;
  info.ulSessionInterval = seconds;
  info.enRefresherRole = role;
  info.ucRefreshRetryCount = 0;
  // The role may have moved to the peer, and a refresh timer left from the earlier role would then
  // still fire.
  StopBothTimers(session);
  if (role == Refresher::Uac) return RestartRefresherTimers(session);

  // Without an offset, 1800 s gives 1768 s (32 s early) and 90 s gives 60 s (a third early).
  const uint32_t length = OffsetExpiryLength(seconds).value_or(TimerLength(ReducedInterval(seconds)));
  SipUaSsmSsnTimerStartTimer(session, Timer::SessionExpires, length);
  NoteTimeOfDay(session);
}

void DropInterval(SipUaSsmData& session) {
  // Stopping comes first because it writes the flags of the old block. The block is replaced by a
  // fresh one, not removed, so code that needs one still finds it.
  StopBothTimers(session);
  session.pstSessionTimerInfo.emplace();
  NoteTimeOfDay(session);
}

}  // namespace ua::ssm

using namespace ua::ssm;

void SipUaSsmSsnTimerStartTimer(SipUaSsmData& session, Timer timer, uint32_t lengthMs) {
  SipUaSsmStartTimer(session, timer, lengthMs);
  RunningFlag(session, timer) = true;
}

void SipUaSsmSsnTimerStopTimer(SipUaSsmData& session, Timer timer) {
  SipUaSsmStopTimer(session, timer);
  RunningFlag(session, timer) = false;
}

void SipUaSsmSsnTimerDisable(SipUaSsmData& session, bool refreshOnly) {
  if (!session.pstSessionTimerInfo) return;
  const SipUaSsmSessionTimerInfo& info = *session.pstSessionTimerInfo;
  // With nothing to stop there is no change to back up. A running expiry does not count when only
  // the refresh is to go.
  if (!info.bIntervalTimerOn && (refreshOnly || !info.bExpiresTimerOn)) return;
  if (refreshOnly) {
    SipUaSsmSsnTimerStopTimer(session, Timer::SessionInterval);
  } else {
    StopBothTimers(session);
    session.pstSessionTimerInfo.emplace();
  }
  if (session.enState >= State::Connected && session.bIsSessionConnected) SipUaSsmNotifyBackup(session);
}

void SipUaSsmSsnTimerStop(SipUaSsmData& session) {
  if (!session.pstSessionTimerInfo) return;
  StopBothTimers(session);
  // The agreed interval and role stay in the block; only what was noted from a request is
  // forgotten.
  SipUaSsmSessionTimerInfo& info = *session.pstSessionTimerInfo;
  info.enRefresherInRqst = Refresher::None;
  info.ulSsnExpInRqst = info.ulMinSEInRqst = kNoInterval;
  info.enTimerTagInRqst = OptionUse::Unknown;
}

uint32_t SipUaSsmSsnTimerResetParam(SipUaSsmData& session, uint32_t parameter) {
  if (!session.pstSessionTimerInfo) return kOk;
  UA_REFUSE_IF(session, parameter != kPeerRefresherParameter && parameter != kOwnRefresherParameter,
               ua::kApiBadArgument, "enParam = %u, ret = %u", parameter, ua::kApiBadArgument);
  SipUaSsmSessionTimerInfo& info = *session.pstSessionTimerInfo;
  (parameter == kOwnRefresherParameter ? info.enOwnRefresherParam : info.enRefresherInRqst) = Refresher::None;
  return kOk;
}

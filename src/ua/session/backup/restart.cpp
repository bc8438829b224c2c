#include "ua/session/backup/restart.h"

#include "base/soft_config.h"
#include "ua/core/backup_items.h"
#include "ua/core/interfaces.h"
#include "ua/dialog/user.h"
#include "ua/session/backup/record.h"
#include "ua/session/extensions.h"
#include "ua/session/log.h"
#include "ua/session/refresh/headers.h"
#include "ua/session/refresh/interval.h"
#include "ua/session/reliable/sides.h"
#include "ua/session/timers.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kTimersFileId;

constexpr uint32_t kRestoreRefreshDelayMs = 10000;
constexpr uint32_t kClusterRefreshDelayMs = 1000;
constexpr uint32_t kAtOnceMs = 1000;

// The sessions do not all refresh in the same instant.
constexpr uint32_t SpreadDelay(uint32_t delayMs, uint32_t sessionIndex) {
  constexpr uint32_t kStepMs = 10;
  return delayMs + kStepMs * sessionIndex;
}

bool HasInterval(const SipUaSsmSessionTimerInfo& info) {
  return info.ulSessionInterval != 0 && info.ulSessionInterval != kNoInterval;
}

int64_t SecondsBetween(TimeOfDay then, TimeOfDay now) {
  if (now.ulSeconds < then.ulSeconds) return 0;
  const bool roundUp = int64_t{now.ulMilliseconds} - then.ulMilliseconds > kMsPerSecond / 2;
  return int64_t{now.ulSeconds} - then.ulSeconds + roundUp;
}

SipUaSsmRestartLengths RestOfInterval(int64_t interval, int64_t elapsed) {
  constexpr int64_t kSecondsForARefresh = 16;
  const int64_t half = interval / 2;
  if (elapsed < half) return {TimerLength(half - elapsed), TimerLength(interval - elapsed)};
  if (interval > elapsed + kSecondsForARefresh) return {kAtOnceMs, TimerLength(interval - elapsed)};
  return {kSipNullU32, kAtOnceMs};
}

// A refresh at once, and time for every retry to run out.
SipUaSsmRestartLengths RefreshWithRetries() {
  constexpr int64_t kSecondsPerAttempt = 32;
  const int64_t attempts = int64_t{SipSoftConfigValue(SIP_SOFT_CONFIG_SSNTIMER_REFRESH_RETRIES)} + 1;
  return {kAtOnceMs, TimerLength(attempts * kSecondsPerAttempt)};
}

void RestartSessionTimer(SipUaSsmData& session) {
  SipUaSsmSessionTimerInfo& info = *session.pstSessionTimerInfo;
  if (!HasInterval(info)) {
    UA_LOG(session, Warning, kSipLogStartTimerFailed);
    info.bExpiresTimerOn = info.bIntervalTimerOn = false;
    return;
  }
  const SipUaSsmRestartLengths lengths = SipUaSsmCalcSsnTimerRestartValue(info, session.ulIndex, CurrentTimeOfDay());
  if (lengths.ulRefreshMs == kSipNullU32) info.bIntervalTimerOn = false;
  if (info.bExpiresTimerOn) SipUaSsmSsnTimerStartTimer(session, Timer::SessionExpires, lengths.ulExpiryMs);
  if (info.bIntervalTimerOn) SipUaSsmSsnTimerStartTimer(session, Timer::SessionInterval, lengths.ulRefreshMs);
}

void RestartConnected(SipUaSsmData& session) {
  const bool dropLater = SipSoftConfigValue(SIP_SOFT_CONFIG_SMOOTH_INTERCHECK) != 0;
  SipUaSsmStartTimer(session, dropLater ? Timer::RestoredIntercheck : Timer::Intercheck,
                     session.Ua().stAdvCfg.ulSsnInterCheckTimer);
  if (!dropLater && session.pstSessionTimerInfo) RestartSessionTimer(session);
}

// Nothing is retransmitted, since the messages were not kept; only the time limits run.
void RestartEarly(SipUaSsmData& session) {
  const SipUaSsnTimerVals lengths = SipUaSsmTimerValues(session).stTimers;
  SipUaSsmStartTimer(session, Timer::StateProtection, session.Ua().stAdvCfg.ulStateTransitionTimer);
  SipUaSsm1xxRelData* data = Rel1xxDataOf(session);
  if (data != nullptr && HasRel1xxRecordIn(data->astUasRec, Rel1xxState::WaitPrack)) {
    SipUaSsmStartTimer(session, Timer::Rel1xxLong, lengths.ul1xxRelLongTimer);
  }
  if (session.enState == State::PeerAckWaiting) {
    SipUaSsmStartTimer(session, Timer::OkProtection, lengths.ul200OkProtectTimer);
  }
}

void CheckRestored(SipUaSsmData& session) {
  const SipUaObj& ua = session.Ua();
  if (!SipUaDlgUDlgIsAssocValid(ua, session.User(), session.ulDialogCbIndex)) return SipUaSsmDestroySsm(session);
  SipUaSpConnRec* connection = SipUaSpConnTableGetRec(ua, session.ulSpConnId);
  if (connection == nullptr) return SipUaSsmDestroySsmDisassociate(session);
  connection->bIsUsed = true;

  if (session.enState == State::Connected) {
    RestartConnected(session);
  } else if (SipUaSsmIsEarlyStateBackedUp(session.enState)) {
    RestartEarly(session);
  } else {
    return;
  }
  if (const SipUaHiFns::CheckFn indicate = gSipUaHiFns.pfnSipUaSsnIntercheckInd) {
    indicate(ua.usUaCxtId, connection->ulSuConnId, session.ulSpConnId, {});
  }
}

void SipUaSsmCheckPart(const SipUaObj& ua, uint32_t first) {
  const uint32_t count = ua.pstSsmCxt->ulNumOfUaSsnCb;
  const uint32_t end = ua::RestoreSliceEnd(first, count);
  for (uint32_t index = first; index < end; ++index) {
    if (SipUaSsmData* session = SipUaSsmFindSession(ua, index)) CheckRestored(*session);
  }
  if (end < count) SipUaSsmStartSmoothIntercheckTimer(ua, end, ua::kNextRestoreSliceMs);
}

}  // namespace

void SipUaSsmStartSmoothIntercheckTimer(const SipUaObj& ua, uint32_t first, uint32_t lengthMs) {
  SS_StartRelTimerOfGrp(SipComponent::UserAgent, ua.pstSsmCxt->Group(TimerGroup::SmoothIntercheck), first,
                        SipUaTimerParameter(ua.usUaCxtId, Number(Timer::StartIntercheck)), lengthMs);
}

void SipUaSsmSmoothIntercheckTimeout(uint32_t firstSession, uint32_t parameter) {
  const uint16_t context = SipUaTimerContext(parameter);
  const Timer timer{SipUaTimerName(parameter)};
  const SipUaObj* ua = SipUaFindObj(context);
  if (ua == nullptr || timer > Timer::RestoredIntercheck) {
    UA_LOG(context, Error, kSipLogBadArgument, "Timer name = %u, Ctx Id = %u", Number(timer), context);
  } else if (timer != Timer::StartIntercheck) {
    UA_LOG(context, Error, LogId::InvalidTimer, "Timer name = %u ", Number(timer));
  } else {
    SipUaSsmCheckPart(*ua, firstSession);
  }
}

SipUaSsmRestartLengths SipUaSsmCalcSsnTimerRestartValue(const SipUaSsmSessionTimerInfo& info, uint32_t sessionIndex,
                                                        TimeOfDay now) {
  const bool timeIsKnown = now != kNoTimeOfDay && info.stTimeOfDay != kNoTimeOfDay;
  uint32_t interval = info.ulSessionInterval;
  if (info.enRefresherRole == Refresher::Uas) {
    if (timeIsKnown && SipSoftConfigValue(SIP_SOFT_CONFIG_SSNTIMER_RESTORE) != 0) {
      return {kSipNullU32, TimerLength(interval)};
    }
    if (const std::optional<uint32_t> length = OffsetExpiryLength(interval)) return {kSipNullU32, *length};
    interval = ReducedInterval(interval);
  }
  if (!timeIsKnown) return {SpreadDelay(kRestoreRefreshDelayMs, sessionIndex), TimerLength(interval)};

  const int64_t elapsed = SecondsBetween(info.stTimeOfDay, now);
  const bool refreshFirst = info.enRefresherRole == Refresher::Uac && (elapsed == 0 || elapsed >= interval / 2) &&
                            SipSoftConfigValue(SIP_SOFT_CONFIG_SSNTIMER_RESTORE_ELAPSED) != 0;
  return refreshFirst ? RefreshWithRetries() : RestOfInterval(interval, elapsed);
}

void SipUaSsmClusterStartTimer(uint16_t context, uint32_t index) {
  const SipUaObj* ua = SipUaFindObj(context);
  if (ua == nullptr) {
    UA_LOG(context, Error, kSipLogBadArgument, "usUaCxtId = %u", context);
    return;
  }
  SipUaSsmData* session = SipUaSsmFindSession(*ua, index);
  if (session == nullptr || session->enState != State::Connected) return;
  SipUaSsmStartTimer(*session, Timer::Intercheck, ua->stAdvCfg.ulSsnInterCheckTimer);
  const std::optional<SipUaSsmSessionTimerInfo>& info = session->pstSessionTimerInfo;
  if (!info || !HasInterval(*info)) return;
  SipUaSsmSsnTimerStartTimer(*session, Timer::SessionExpires, TimerLength(ReducedInterval(info->ulSessionInterval)));
  if (info->bIntervalTimerOn) {
    SipUaSsmSsnTimerStartTimer(*session, Timer::SessionInterval, SpreadDelay(kClusterRefreshDelayMs, index));
  }
}

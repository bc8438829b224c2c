// The side that sends the request.
#include "base/soft_config.h"
#include "ua/core/log.h"
#include "ua/session/refresh/headers.h"
#include "ua/session/refresh/interval.h"
#include "ua/session/refresh/negotiation.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kSessionTimerFileId;

constexpr uint32_t kLaterMinSeTooLow = 5625;
constexpr uint32_t kNoRefresher = 7131;
constexpr uint32_t kRefresherChanged = 7132;
constexpr uint32_t kExpiresBelowMinSe = 7133;
constexpr uint32_t kExpiresRaised = 7134;
constexpr uint32_t kTimerNotRequired = 7135;

void RecordRequest(SipUaSsmSessionTimerInfo& info, const TimerHeaders& request) {
  // Recorded as Supported even if the request carried only Session-Expires, since that header
  // alone shows that the timer is in use.
  info.enTimerTagInRqst = OptionUse::Supported;
  info.ulSsnExpInRqst = request.ulExpires;
  info.enOwnRefresherParam = request.enRefresher;
  // With neither an interval nor support in the request there is no minimum to hold the peer to,
  // and the check of the 2xx against it is skipped.
  info.ulOwnMinSE = request.HasExpires() || request.bSupported ? request.MinSeOrLowest() : kNoInterval;
}

// The interval and the refresher that a 2xx names, or that stand in for them when it is faulty.
struct Outcome {
  uint32_t ulInterval;
  Refresher enRefresher;
  TimerFault enFault = TimerFault::None;
  uint32_t ulResult = kOk;
};

// The first check that fails decides. A fault still comes with an interval and a refresher, so
// that SipUaSsm_SessionTimerMid2XX_Nw can go on with them when it overlooks the fault.
Outcome SipUaSsm_SessionTimerMid2XX_Nw_validate(SipUaSsmData& session, const TimerHeaders& response) {
  SipUaSsmSessionTimerInfo& info = *session.pstSessionTimerInfo;
  if (!response.HasExpires()) {
    // A peer that has used the timer is switching it off; one that never has leaves the refreshing to us.
    const bool switchedOff =
        info.bSsnTimerNegotiated && SipSoftConfigValue(SIP_SOFT_CONFIG_SSNTIMER_KEEP_WITHOUT_SE) == 0;
    // If 1800 was asked for and the timer was never negotiated, 1800 stays in force and this side
    // refreshes. After a negotiated timer the interval is dropped, unless the setting keeps it.
    return {switchedOff ? kNoInterval : info.ulSsnExpInRqst, Refresher::Uac};
  }
  const uint32_t interval = response.ulExpires;
  if (response.enRefresher == Refresher::None) {
    UA_LOG_ERROR(session, "Session refresher not defined");
    // If this side asked for an interval, the peer's value can still be used, and this side takes
    // on the refreshing. If it did not ask, there is no basis for a timer, and no interval is
    // returned.
    if (info.ulSsnExpInRqst != kNoInterval) return {interval, Refresher::Uac, TimerFault::NoRefresher, kNoRefresher};
    return {kNoInterval, Refresher::None, TimerFault::NoRefresherUnasked, kNoRefresher};
  }
  if (info.enOwnRefresherParam != Refresher::None && info.enOwnRefresherParam != response.enRefresher) {
    UA_LOG_ERROR(session, "UAS cannot override the UAC's choice of refresher");
    return {interval, Refresher::Uac, TimerFault::RefresherChanged, kRefresherChanged};
  }
  if (info.ulOwnMinSE != kNoInterval && info.ulOwnMinSE > interval) {
    UA_LOG_ERROR(session, "Peer Session Expire less than min session expire ");
    return {interval, response.enRefresher, TimerFault::ExpiresBelowMinSe, kExpiresBelowMinSe};
  }
  // The answering side may shorten the interval but not raise it. With 1800 asked, 1200 is
  // acceptable as long as the own Min-SE allows it, and 3600 is a fault.
  if (interval > info.ulSsnExpInRqst) {
    UA_LOG_ERROR(session, "Peer has increased Session Expires than requested");
    return {interval, response.enRefresher, TimerFault::ExpiresRaised, kExpiresRaised};
  }
  if (response.enRefresher == Refresher::Uac && !response.bRequired) {
    UA_LOG_ERROR(session,
                 "If the Session Expires header is present with refresh tag uac Require timer must be present");
    return {interval, Refresher::Uac, TimerFault::TimerNotRequired, kTimerNotRequired};
  }
  // Reached only when no check has failed, so a 2xx whose fault is overlooked later does not count
  // as a negotiation.
  info.bSsnTimerNegotiated = true;
  return {interval, response.enRefresher};
}

}  // namespace

uint32_t SipUaSsm_SessionTimerSetupReq_App(SipUaSsmData& session, SipMsg& request) {
  TimerHeaders headers(request);
  UA_REFUSE_IF(session, headers.MinSeIsTooLow(), kMinSeTooLow, "MinSE = %u", headers.ulMinSE);
  UA_REFUSE_IF(session, headers.MinSeIsAboveExpires(), kTimerValuesConflict,
               " pstMinSEInRqst->lDeltaSecs = %u, pstSessionExpiresInRqst->lDeltaSecs = %u", headers.ulMinSE,
               headers.ulExpires);
  // An entity-based context asks for the timer even when the application does not, with its
  // configured minimum for both headers. No refresher is named, which leaves the choice to the
  // peer.
  if (!headers.HasExpires() && IsEntityBased(session)) {
    headers.ulExpires = headers.ulMinSE = ConfiguredMinSe(session);
    SIP_TRY(SetSessionExpires(session, request, headers.ulExpires, Refresher::None));
    SIP_TRY(SetMinSe(session, request, headers.ulMinSE));
  }
  // A request without any sign of the timer leaves no record, and SipUaSsm_SessionTimerMidInv_App
  // then sends the next one through this function again.
  if (headers.HasExpires() || headers.bSupported) RecordRequest(session.pstSessionTimerInfo.emplace(), headers);
  return kOk;
}

uint32_t SipUaSsm_SessionTimerMidInv_App(SipUaSsmData& session, SipMsg& request) {
  if (!session.pstSessionTimerInfo) return SipUaSsm_SessionTimerSetupReq_App(session, request);
  SipUaSsmSessionTimerInfo& info = *session.pstSessionTimerInfo;
  TimerHeaders headers(request);
  UA_REFUSE_IF(session, headers.MinSeIsTooLow(), kLaterMinSeTooLow, "pstMinSE = %p",
               ua::Ptr(SipDsmGetHdrFromMsg<SipHdrId::MinSe>(request)));
  UA_REFUSE_IF(session, headers.MinSeIsAboveExpires(), kTimerValuesConflict, "%u vs %u", headers.ulMinSE,
               headers.ulExpires);
  if (!headers.HasExpires() && IsEntityBased(session)) {
    headers.ulMinSE = ConfiguredMinSe(session);
    // Asks again for the interval in force, so that a later request does not change it
    // unintentionally. With 3600 settled and 1800 configured, it asks for 3600 with Min-SE 1800;
    // with nothing settled, it asks for 1800.
    headers.ulExpires = info.ulSessionInterval != kNoInterval ? info.ulSessionInterval : headers.ulMinSE;
    SIP_TRY(SetSessionExpires(session, request, headers.ulExpires, Refresher::None));
    SetMinSe(session, request, headers.ulMinSE);
  }
  RecordRequest(info, headers);
  return kOk;
}

uint32_t SipUaSsm_SessionTimerMid2XX_Nw(SipUaSsmData& session, Input& input) {
  const Outcome outcome = SipUaSsm_SessionTimerMid2XX_Nw_validate(session, TimerHeaders(input.Msg()));
  // Stored before the refusal below, so that the fault is known to the caller whether or not it is
  // overlooked.
  input.stInfo.ulSsnTimerCase = Number(outcome.enFault);
  // Leniency ends at the lowest interval allowed. With 1800 asked, an answer of 3600 is settled as
  // 3600 when the setting is on and refused with kExpiresRaised when it is off. An answer of 60 is
  // refused in both cases.
  const bool overlooked = SipSoftConfigIsOn(SIP_SOFT_CONFIG_SSNTIMER_LENIENT) && outcome.ulInterval >= kLowestMinSe;
  UA_REFUSE_IF(session, outcome.ulResult != kOk && !overlooked, outcome.ulResult, "enRetVal = %u", outcome.ulResult);
  if (outcome.ulInterval == kNoInterval) {
    DropInterval(session);
  } else {
    SettleInterval(session, outcome.ulInterval, outcome.enRefresher);
  }
  return kOk;
}

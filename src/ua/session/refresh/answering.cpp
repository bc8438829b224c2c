// The side that answers the request.
#include "base/soft_config.h"
#include "message/model/message_factory.h"
#include "ua/core/error_answer.h"
#include "ua/core/log.h"
#include "ua/dialog/records.h"
#include "ua/session/refresh/headers.h"
#include "ua/session/refresh/interval.h"
#include "ua/session/refresh/negotiation.h"
#include "ua/session/sending.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kSessionTimerFileId;

constexpr uint32_t kExpiresOutOfRange = 22;
constexpr uint32_t kToTagFailed = 5615;
constexpr uint32_t kMinSeAboveExpires = 5640;

constexpr ua::Site kRefusedInviteSite = {kSessionTimerFileId, 2683};
constexpr ua::Site kRefusedUpdateSite = {kSessionTimerFileId, 2716};

struct Refusal {
  TimerFault enFault;  // None for what is never overlooked.
  int32_t iStatus;
  ua::Warning enWarning;
  uint32_t ulResult;
  uint32_t ulMinSE = kNoInterval;  // Of a 422.
};

// The minimum travels with the refusal, because SipUaSsmTimerSendFailResponse has to write it into
// the Min-SE header of the 422.
constexpr Refusal IntervalTooSmall(TimerFault fault, uint32_t minimum) {
  return {fault, kSipStatusSessionIntervalTooSmall, ua::Warning::SessionIntervalTooSmall, kTimerCheckFailed, minimum};
}

// RFC 4028 sections 8.1 and 9: an interval below our minimum gets 422 with that minimum, so that a requester that
// supports the timer can try again, even when its own Min-SE is below the lowest allowed as well.
std::optional<Refusal> RefuseShortInterval(const SipUaSsmData& session, const TimerHeaders& request) {
  // A short interval from a requester without the extension is not refused here. In an
  // entity-based context, SipUaSsm_SessionTimerMidInv_Nw raises it instead.
  if (!request.bSupported) return std::nullopt;
  // Only an entity-based context enforces its configured minimum. With 1800 configured, a request
  // for 600 gets 422 with Min-SE 1800, while in other contexts 600 passes. The fault is None, so
  // the lenient setting cannot overlook this refusal.
  if (const uint32_t minimum = ConfiguredMinSe(session); IsEntityBased(session) && request.ulExpires < minimum) {
    UA_LOG_ERROR(session, "ulMinSEInConfig = %u, pstSsnExpInRqst->lDeltaSecs = %u", minimum, request.ulExpires);
    return IntervalTooSmall(TimerFault::None, minimum);
  }
  // The floor of the standard holds in every context: a request for 60 gets 422 with Min-SE 90.
  // This one carries a fault of its own, so the lenient setting can let it pass.
  if (request.ulExpires < kLowestMinSe) {
    UA_LOG_ERROR(session, "Session expire less then 90");
    return IntervalTooSmall(TimerFault::ExpiresTooLow, kLowestMinSe);
  }
  return std::nullopt;
}

// The first check that fails decides the answer. The short interval comes first because its 422
// tells the requester what to send next, which the 400 of the later checks does not.
std::optional<Refusal> SipUaSsmSsnTimerValidateReq_NW(const SipUaSsmData& session, const SipMsg& msg) {
  const TimerHeaders request(msg);
  if (const std::optional<Refusal> shortInterval = RefuseShortInterval(session, request)) return shortInterval;
  if (request.MinSeIsTooLow()) {
    UA_LOG_ERROR(session, "pMinSEInRqst = %p", ua::Ptr(SipDsmGetHdrFromMsg<SipHdrId::MinSe>(msg)));
    return Refusal{TimerFault::MinSeTooLow, kSipStatusBadRequest, ua::Warning::MinSeTooSmall, kMinSeTooLow};
  }
  if (request.MinSeIsAboveExpires()) {
    UA_LOG_ERROR(session, "MinSe %u, Session Exp %u", request.ulMinSE, request.ulExpires);
    return Refusal{TimerFault::ExpiresBelowMinSe, kSipStatusBadRequest, ua::Warning::SessionExpiresBelowMinSe,
                   kMinSeAboveExpires};
  }
  if (!request.bSupported) {
    // A requester without the extension cannot be held to a refresher, so naming one is a
    // contradiction. Without one the request is acceptable, and the timer is then up to this side.
    if (request.enRefresher == Refresher::None) return std::nullopt;
    UA_LOG_ERROR(session, "iRefresher = %u", Number(request.enRefresher));
    return Refusal{TimerFault::RefresherWithoutSupport, kSipStatusBadRequest, ua::Warning::InvalidRefresher,
                   kTimerCheckFailed};
  }
  return std::nullopt;
}

uint32_t SipUaSsmTimerSendFailResponse(SipUaSsmData& session, const Input& input, const Refusal& refusal) {
  SipUaObj& ua = session.Ua();
  const bool isInvite = input.enEvent == Event::InviteNw;
  // Takes a reference of its own, which keeps the string valid during the report below even if the
  // session goes away in the meantime.
  const SipRefStringPtr asd = SipSmShareRefString(session.AsdFor(input.stSdu));
  MsgRef response;
  const uint32_t created = SipDsmCreateRspFromReq(refusal.iStatus, input.Msg(), response.out());
  UA_REFUSE_IF(ua, created != kOk, kResponseNotCreated, "enRetVal = %u", created);
  if (refusal.ulMinSE != kNoInterval) SIP_TRY(SetMinSe(session, *response, refusal.ulMinSE));
  const ua::Diagnostic diagnostic = {isInvite ? kRefusedInviteSite : kRefusedUpdateSite, refusal.ulResult};
  UA_TRY_AS(ua, kToTagFailed,
            SipUaCompleteErrorAnswer(ua, {refusal.iStatus, refusal.enWarning, diagnostic}, *response, asd.get()));
  // With this setting, the transaction is marked for deletion ahead of the response that answers
  // it.
  if (SipSoftConfigValue(SIP_SOFT_CONFIG_DELETE_TXN_AFTER_ERROR) != 0) {
    SipUaDlmSetDlgTxnInfoDelFlag(ua, session.ulDialogCbIndex, input.ulTxnId, kSipNullU32, true);
  }

  const ua::Watch alive(session);
  SipUaReportResponse(ua, &input.Msg(), *response, asd.get());
  // The report can lead to the destruction of the session, and then there is nothing left to send
  // the response through.
  if (!alive) return kInvalidSession;
  SipSdu sdu = SipDsmMakeSdu(response.get(), asd.get());
  return SipUaSsmSendResponse(session, input.ulTxnId, sdu,
                              isInvite ? ua::DialogEvent::DlgCreateRejResp_App : ua::DialogEvent::ByPassResp_App);
}

OptionUse TimerTagOf(const TimerHeaders& request) {
  // With the setting on, a Require for the timer counts for no more than Supported does. If
  // bSupported is false as well, the tag is recorded as Absent.
  if (request.bRequired && SipSoftConfigValue(SIP_SOFT_CONFIG_SSNTIMER_REINVITE) == 0) return OptionUse::Required;
  return request.bSupported ? OptionUse::Supported : OptionUse::Absent;
}

void SipUaSsm_SessionTimerMidInv_Nw(SipUaSsmData& session, const Input& input) {
  SipUaSsmSessionTimerInfo& info = Created(session.pstSessionTimerInfo);
  TimerHeaders request(input.Msg());
  if (input.stInfo.ulSsnTimerCase != Number(TimerFault::None)) {
    // Its fault was overlooked, and so are its values.
    request.ulExpires = request.ulMinSE = kNoInterval;
    request.enRefresher = Refresher::None;
  } else if (IsEntityBased(session)) {
    const uint32_t minimum = ConfiguredMinSe(session);
    // Only a peer without the extension gets here with less, since it would not understand a 422.
    if (request.ulExpires < minimum) {
      request.ulExpires = minimum;
      // The message is changed along with the local value, so that whoever reads the header later
      // sees the raised interval too.
      SetSessionExpires(session, input.Msg(), minimum, request.enRefresher);
    }
    // With 1800 configured, a Min-SE of 90 or none at all is recorded as 1800, while 2000 stays
    // 2000.
    request.ulMinSE = std::max(minimum, request.MinSeOrLowest());
  }
  info.enTimerTagInRqst = TimerTagOf(request);
  info.ulSsnExpInRqst = request.ulExpires;
  info.ulMinSEInRqst = request.ulMinSE;
  // A peer without the extension will not refresh, so the answering side has to, whatever the
  // request named.
  info.enRefresherInRqst = info.enTimerTagInRqst == OptionUse::Absent ? Refresher::Uas : request.enRefresher;
}

uint32_t CheckOwnResponse(const SipUaSsmData& session, const TimerHeaders& response) {
  const SipUaSsmSessionTimerInfo& info = *session.pstSessionTimerInfo;
  // Without a recorded Min-SE the lowest allowed value applies. If the request had 120, an answer
  // of 100 is refused; if it had none, 100 is accepted.
  const uint32_t minimum = info.ulMinSEInRqst != kNoInterval ? info.ulMinSEInRqst : kLowestMinSe;
  UA_REFUSE_IF(session, response.ulExpires < minimum, kExpiresOutOfRange,
               "ulMinSEInRqst = %u, pstSessionExpires->lDeltaSecs = %u", info.ulMinSEInRqst, response.ulExpires);
  UA_REFUSE_IF(session, info.enTimerTagInRqst == OptionUse::Supported && response.ulExpires > info.ulSsnExpInRqst,
               kExpiresOutOfRange, "pstSessionExpires->lDeltaSecs = %u, ulSsnExpInRqst = %u", response.ulExpires,
               info.ulSsnExpInRqst);
  // There is a conflict only when both sides name a refresher and the two differ. A peer without
  // the extension is recorded as Uas, so an application that names uac for such a peer is refused
  // here.
  UA_REFUSE_IF(session,
               info.enRefresherInRqst != Refresher::None && response.enRefresher != Refresher::None &&
                   response.enRefresher != info.enRefresherInRqst,
               kTimerValuesConflict, "UAS MUST NOT overwrite the UAC's choice of refresher");
  return kOk;
}

// What an entity-based context answers where the application names no interval.
uint32_t DefaultInterval(const SipUaSsmData& session) {
  const SipUaSsmSessionTimerInfo& info = *session.pstSessionTimerInfo;
  // The requester's own interval comes first, then the Min-SE recorded for it. The configured
  // minimum remains for a request whose values were cleared because its fault was overlooked.
  if (info.ulSsnExpInRqst != kNoInterval) return info.ulSsnExpInRqst;
  return info.ulMinSEInRqst != kNoInterval ? info.ulMinSEInRqst : ConfiguredMinSe(session);
}

}  // namespace

// Either records the timer values of the request and lets it go on, or answers it here and sets
// bDropMessage so that it goes no further.
void SipUaSsmSessionTimerHandleRequest(SipUaSsmData& session, Input& input) {
  const std::optional<Refusal> refusal = SipUaSsmSsnTimerValidateReq_NW(session, input.Msg());
  if (!refusal || (refusal->enFault != TimerFault::None && SipSoftConfigIsOn(SIP_SOFT_CONFIG_SSNTIMER_LENIENT))) {
    // Has to be set before the call below, which reads it to decide whether the values of the
    // request can be used.
    if (refusal) input.stInfo.ulSsnTimerCase = Number(refusal->enFault);
    return SipUaSsm_SessionTimerMidInv_Nw(session, input);
  }
  input.bDropMessage = true;
  const ua::Watch alive(session);
  SipUaSsmTimerSendFailResponse(session, input, *refusal);
  // In Idle the INVITE is the one the session was created for, so the session has no purpose once
  // it is refused. A refused re-INVITE or UPDATE leaves the existing call as it was.
  if (alive && input.enEvent == Event::InviteNw && session.enState == State::Idle) {
    SipUaSsmDestroySsmDisassociate(session);
  }
}

uint32_t SipUaSsm_SessionTimerMid2XX_App(SipUaSsmData& session, SipMsg& response) {
  // The record must exist, so the request has to have passed SipUaSsmSessionTimerHandleRequest
  // before its 2xx is prepared.
  SipUaSsmSessionTimerInfo& info = *session.pstSessionTimerInfo;
  const TimerHeaders given(response);
  // Outside an entity-based context, an application that names no interval does without the timer,
  // and any earlier interval is dropped.
  if (!given.HasExpires() && !IsEntityBased(session)) {
    DropInterval(session);
    return kOk;
  }
  if (given.HasExpires()) SIP_TRY(CheckOwnResponse(session, given));

  const uint32_t interval = given.HasExpires() ? given.ulExpires : DefaultInterval(session);
  // The application's choice comes first, then the one recorded from the request. If neither names
  // a side, this one refreshes.
  Refresher refresher = given.enRefresher != Refresher::None ? given.enRefresher : info.enRefresherInRqst;
  if (refresher == Refresher::None) refresher = Refresher::Uas;
  // The two differ only when the response named no refresher. The header is then written, either
  // whole or to complete the application's interval; a header that already names a refresher is
  // left alone.
  if (refresher != given.enRefresher) SIP_TRY(SetSessionExpires(session, response, interval, refresher));
  const bool peerRefreshes = refresher == Refresher::Uac;
  // RFC 4028 section 9: a requester that supports the timer hears that it is in force, whichever side refreshes.
  const bool peerSupports =
      info.enTimerTagInRqst == OptionUse::Supported || info.enTimerTagInRqst == OptionUse::Required;
  if (peerRefreshes || peerSupports) SIP_TRY(AddTimerTag(session, SipHdrId::Require, response));

  // The flag matters for later requests from this side: a 2xx without Session-Expires can then
  // mean that the peer switches the timer off.
  if (given.HasExpires() && info.enTimerTagInRqst == OptionUse::Supported) info.bSsnTimerNegotiated = true;
  // SettleInterval is given Uac when this side does the refreshing, as it is on the asking side.
  // The roles are therefore turned round here: for refresher=uac the peer refreshes, and Uas is
  // passed.
  SettleInterval(session, interval, peerRefreshes ? Refresher::Uas : Refresher::Uac);
  return kOk;
}

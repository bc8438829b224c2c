// What each event of a session means for its session timer.
#include "base/soft_config.h"
#include "ua/core/log.h"
#include "ua/dialog/glare.h"
#include "ua/dialog/records.h"
#include "ua/session/ending.h"
#include "ua/session/extensions.h"
#include "ua/session/refresh/headers.h"
#include "ua/session/refresh/interval.h"
#include "ua/session/refresh/negotiation.h"
#include "ua/session/refresh/refresher.h"
#include "ua/session/update/update.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kSessionTimerFileId;

constexpr uint32_t kNoSessionTimerInfo = 5642;

// Under SIP_SOFT_CONFIG_SSNTIMER_EXTENDED, an UPDATE before the call is answered negotiates nothing.
bool IgnoreEarlyUpdate(SipUaSsmData& session, Event event) {
  if (session.bIsSessionConnected || SipSoftConfigValue(SIP_SOFT_CONFIG_SSNTIMER_EXTENDED) == 0) return false;
  if (event == Event::UpdateResponseApp || event == Event::UpdateResponseNw) {
    return std::exchange(session.bEarlyUpdateIgnored, false);
  }
  if (event != Event::UpdateApp && event != Event::UpdateNw) return false;
  if (IsAnyOf(session.enState, State::UserAckWaiting, State::PeerAckWaiting)) return false;
  session.bEarlyUpdateIgnored = true;
  return true;
}

// Such an UPDATE is about to be refused, and its values must not take the place of those still being negotiated.
bool CrossesAnUpdate(const SipUaSsmData& session, Event event) {
  return (event == Event::UpdateApp || event == Event::UpdateNw) && session.pstUpdateInfo &&
         session.pstUpdateInfo->enUpdateStatus != UpdateStatus::None;
}

// RFC 4028 section 7.3: the peer wants at least its Min-SE, which it names, and which must be more than we asked.
bool TakePeersMinimum(SipUaSsmSessionTimerInfo& info, const SipMsg& response) {
  const TimerHeaders asked(response);
  if (!asked.HasMinSe() || (info.ulSsnExpInRqst != kNoInterval && asked.ulMinSE <= info.ulSsnExpInRqst)) return false;
  info.ulMinSEInRqst = asked.ulMinSE;
  return true;
}

// RFC 3261 section 14.1: a refresh that met the peer's request goes again after the glare wait; meanwhile the session
// runs on to its expiry.
void RetryAfterGlare(SipUaSsmData& session) {
  const SipUaDlgCb* dialog = SipUaDlmFindDlgCb(session.Ua(), session.ulDialogCbIndex);
  const ua::CallerType caller = dialog != nullptr ? dialog->enCallerType : ua::CallerType::Local;
  session.pstSessionTimerInfo->ucRefreshRetryCount = 0;
  SipUaSsmSsnTimerStartTimer(session, Timer::SessionInterval, SipUaGlareWaitMs(caller));
}

// RFC 4028 section 10: a refresh that timed out, or that the peer answers 408, ends the session with BYE. A 481 does
// too, before it gets here. A 491 and a 422 are tried again; after other refusals the session lasts until it expires.
// True when the stack has taken care of the refusal.
bool HandleRefreshFailure(SipUaSsmData& session, Input& input, SipMethodType method) {
  switch (input.Status()) {
    case kSipStatusRequestTimeout:
      input.bDropMessage = true;
      SipUaSsmSessionTimerEndSession(session, Cause::RefreshTimedOut, ua::Reason::SessionTimerExpired);
      return true;
    case kSipStatusRequestPending: RetryAfterGlare(session); return true;
    case kSipStatusSessionIntervalTooSmall:
      if (!TakePeersMinimum(*session.pstSessionTimerInfo, input.Msg())) return false;
      input.enRefreshAgain = method;
      return true;
    default: return false;
  }
}

void HandleInviteSuccess(SipUaSsmData& session, Input& input) {
  const bool awaited = IsAnyOf(session.enState, State::InviteSent, State::ProvisionalRecvd, State::ModifyInviteSent,
                               State::Modify1xxRecvd, State::ModifyCancelSent, State::AwaitingFinalRespToModifyInv);
  if (!awaited && SipSoftConfigValue(SIP_SOFT_CONFIG_SSNTIMER_EVENTS) == 0) return;
  if (SipUaSsm_SessionTimerMid2XX_Nw(session, input) == kOk) return;

  input.bDropMessage = true;
  session.ulInviteCseqNo = input.CSeq();
  const Cause cause = input.bForClone ? Cause::ForkedSessionTimerCheckFailed : Cause::SessionTimerCheckFailed;
  const uint32_t result = SipUaSsmPrepAndSendAckByeNRelComInd(session, nullptr, input.InfoWith(cause),
                                                              ua::Reason::Invite2xxSessionTimerCheck);
  if (result != kOk) UA_LOG_ERROR(session, "ret = %u", result);
}

// The application would hang up on the refusal, so it hears of it only when the re-INVITE cannot take its place.
void RefreshByInviteInstead(SipUaSsmData& session, Input& input) {
  SipUaSsmUpdateNoteResponse(session, input.Status());
  const ua::Watch alive(session);
  bool sent = false;
  if (SipUaSsmSendRefresh(session, SipMethodType::Invite, sent) != kOk) {
    UA_LOG_ERROR(session, "[SIP] Send Re-Invite Failure, ulCBIndex=%u, SessionState=%u", session.ulIndex,
                 Number(session.enState));
  }
  input.bDropMessage = sent || !alive;
}

// A peer that does not allow or implement UPDATE is refreshed by re-INVITE (RFC 4028 section 7.4).
bool RefusesTheMethod(int32_t status) {
  return status == kSipStatusMethodNotAllowed || status == kSipStatusNotImplemented;
}

uint32_t HandleUpdateResponse(SipUaSsmData& session, Input& input) {
  const bool wasRefresh = std::exchange(session.pstSessionTimerInfo->bRefreshByUpdate, false);
  if (wasRefresh && RefusesTheMethod(input.Status()) && session.enState == State::Connected) {
    RefreshByInviteInstead(session, input);
  } else if (wasRefresh && SipIsFailure(input.Status())) {
    HandleRefreshFailure(session, input, SipMethodType::Update);
  } else if (SipIsSuccess(input.Status()) && SipUaSsm_SessionTimerMid2XX_Nw(session, input) != kOk) {
    SipUaSsmPrepAndSendByeNRelComInd(session, nullptr, input.InfoWith(Cause::SessionTimerCheckFailed),
                                     ua::Reason::Update2xxSessionTimerCheck);
    return kTimerCheckFailed;
  }
  return kOk;
}

void HandleInviteFailure(SipUaSsmData& session, Input& input) {
  if (input.ulTxnId == kStackRefreshTxnId) HandleRefreshFailure(session, input, SipMethodType::Invite);
}

uint32_t HandleOwnLaterRequest(SipUaSsmData& session, SipMsg& request) {
  SipUaSsmInsertSupported(session, request);
  return SipUaSsm_SessionTimerMidInv_App(session, request);
}

// Only requests make the block.
uint32_t HandleResponse(SipUaSsmData& session, Input& input) {
  if (!session.pstSessionTimerInfo) return kOk;
  switch (input.enEvent) {
    case Event::ConnectApp:
    case Event::ReInviteFinalApp:
    case Event::UpdateResponseApp:
      return SipIsSuccess(input.Status()) ? SipUaSsm_SessionTimerMid2XX_App(session, input.Msg()) : kOk;
    case Event::InviteSuccessNw: HandleInviteSuccess(session, input); return kOk;
    case Event::UpdateResponseNw: return HandleUpdateResponse(session, input);
    case Event::InviteFailureNw: HandleInviteFailure(session, input); return kOk;
    default: return kOk;
  }
}

}  // namespace

uint32_t SipUaSsmSessionTimerHandleExt(SipUaSsmData& session, Input& input) {
  if (CrossesAnUpdate(session, input.enEvent) || IgnoreEarlyUpdate(session, input.enEvent)) return kOk;
  switch (input.enEvent) {
    case Event::InviteApp:
      SipUaSsmInsertSupported(session, input.Msg());
      return SipUaSsm_SessionTimerSetupReq_App(session, input.Msg());
    case Event::ReInviteApp:
      return session.enState == State::Connected ? HandleOwnLaterRequest(session, input.Msg()) : kOk;
    case Event::UpdateApp: return HandleOwnLaterRequest(session, input.Msg());
    case Event::InviteNw:
      if (IsAnyOf(session.enState, State::Idle, State::Connected)) SipUaSsmSessionTimerHandleRequest(session, input);
      return kOk;
    case Event::UpdateNw: SipUaSsmSessionTimerHandleRequest(session, input); return kOk;
    default: return HandleResponse(session, input);
  }
}

uint32_t SipUaSsmSessionTimerCloneInfo(bool, const SipUaSsmData& source, SipUaSsmData& clone) {
  if (!source.pstSessionTimerInfo) return kNoSessionTimerInfo;
  const SipUaSsmSessionTimerInfo& original = *source.pstSessionTimerInfo;
  clone.pstSessionTimerInfo = {.ulOwnMinSE = original.ulOwnMinSE,
                               .enTimerTagInRqst = original.enTimerTagInRqst,
                               .enOwnRefresherParam = original.enOwnRefresherParam,
                               .enRefresherInRqst = original.enRefresherInRqst,
                               .ulSsnExpInRqst = original.ulSsnExpInRqst};
  return kOk;
}

/*
 * Keeps a session alive by sending refreshes when the interval timer fires, and ends it when the
 * expiry timer does. A timeout goes through Refresh, which picks the method and counts attempts,
 * to SipUaSsmSendRefresh, which builds the request, offers it to the application and sends it
 * along the same path as the application's own re-INVITE or UPDATE. The block carries the state
 * between attempts: the retry count, the method last used and the timer flags. Application
 * callbacks and sending can destroy the session, so ua::Watch is consulted before it is touched
 * again.
 */
#include "ua/session/refresh/refresher.h"

#include "base/soft_config.h"
#include "message/model/message_factory.h"
#include "ua/core/features.h"
#include "ua/core/headers.h"
#include "ua/core/log.h"
#include "ua/dialog/incoming.h"
#include "ua/session/dispatch.h"
#include "ua/session/ending.h"
#include "ua/session/extensions.h"
#include "ua/session/indications.h"
#include "ua/session/refresh/headers.h"
#include "ua/session/refresh/interval.h"
#include "ua/session/timers.h"
#include "ua/session/update/update.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kSessionTimerFileId;

constexpr uint32_t kRequestNotCreated = 5613;

constexpr ua::Site kUnansweredRefreshSite = {kSessionTimerFileId, 380};

// A refresh is tried again a second after its transaction would have timed out.
uint32_t RetryLength(const SipUaObj& ua) { return kTransactionLifeInT1 * ua.ulT1 + kMsPerSecond; }

uint32_t SipUaSsmPrepareRefreshRequest(SipUaSsmData& session, SipMethodType method, MsgRef& request) {
  SipUaSsmSessionTimerInfo& info = *session.pstSessionTimerInfo;
  const uint32_t created = SipDsmCreateReqMsg({method, nullptr}, request.out());
  UA_REFUSE_IF(session, created != kOk, kRequestNotCreated, "enResult=%u", created);
  uint32_t interval = info.ulSessionInterval;
  info.ulOwnMinSE = kLowestMinSe;
  // A minimum stored from a 422 lifts the request: with 600 s agreed and a Min-SE of 900, it asks
  // for 900 s. Without the lift the peer would refuse the same interval again.
  if (info.ulMinSEInRqst != kNoInterval) {
    SIP_TRY(SetMinSe(session, *request, info.ulMinSEInRqst));
    info.ulOwnMinSE = info.ulMinSEInRqst;
    interval = std::max(interval, info.ulMinSEInRqst);
  }
  SIP_TRY(SetSessionExpires(session, *request, interval, info.enRefresherRole));
  info.enOwnRefresherParam = info.enRefresherRole;
  // TakePeersMinimum compares a later 422 with this value, so it must be the interval asked for,
  // not the one agreed before.
  info.ulSsnExpInRqst = interval;
  SipUaSsmInsertSupported(session, *request);
  return kOk;
}

// The application may add a body and credentials, and change the intervals. Whether the request is still to be sent.
bool OfferToApplication(SipUaSsmData& session, SipMsg& request) {
  const bool isInvite = request.MethodType() == SipMethodType::Invite;
  const SipUaConnIds ids = session.ConnIds();
  const ua::Watch alive(session);
  if (const auto giveBody = gSipUaHookFns.pfnSipUaSsnTmrRefreshBody; giveBody != nullptr && isInvite) {
    SipHandle<SipStringBuffer, SipDsmReleaseStrBuf> body;
    giveBody(session.usUaCxtId, ids.ulSuConId, ids.ulSpConId, request, body.out());
    if (body) SipDsmSetBodyToMsg(request, body.get());
  }
  bool send = true;
  if (const auto complete = gSipUaHookFns.pfnSipUaSsnTmrIntrlGenMsg; complete != nullptr && alive) {
    // Only a re-INVITE can be held back here; for an UPDATE the application gets a null pointer in
    // place of the flag.
    complete(session.usUaCxtId, ids.ulSuConId, ids.ulSpConId, request, isInvite ? &send : nullptr);
  }
  // Either callback may have ended the session or started another exchange on it, and then the
  // prepared request no longer fits.
  if (!alive || session.enState != State::Connected) return false;

  // The headers are read again so that the block records what is really asked for after the
  // application's changes.
  const TimerHeaders headers(request);
  if (headers.HasExpires()) session.pstSessionTimerInfo->ulSsnExpInRqst = headers.ulExpires;
  if (headers.HasMinSe()) session.pstSessionTimerInfo->ulOwnMinSE = headers.ulMinSE;
  return send;
}

uint32_t PrepareAndSend(SipUaSsmData& session, SipMethodType method, bool& sent) {
  const bool isInvite = method == SipMethodType::Invite;
  MsgRef request;
  UA_TRY(session, SipUaSsmPrepareRefreshRequest(session, method, request));
  const SentIndication& notice = isInvite ? kRefreshInviteInd : kRefreshUpdateInd;
  // No indication registered means nothing is sent, yet the result is kOk. Callers tell the cases
  // apart by `sent`, which stays false here and when the application holds the request back.
  if (notice.Registered() == nullptr) {
    UA_LOG(session, Error, kSipLogNotRegistered);
    return kOk;
  }
  if (!OfferToApplication(session, *request)) return kOk;

  const ua::Watch alive(session);
  const SipRefStringPtr asd = SipSmShareRefString(session.hdlAsd.get());
  SipSdu sdu = SipDsmMakeSdu(request.get(), asd.get());
  Input input = {isInvite ? Event::ReInviteApp : Event::UpdateApp, kStackRefreshTxnId, sdu};
  UA_TRY(session, isInvite ? SipUaSsm_Connected_Inv_App(session, input) : SipUaSsm_Update_App(session, input));
  // `sent` belongs to the caller and not to the session, so it may be written even when sending
  // has destroyed the session.
  sent = true;
  if (alive) Report(session).Send(notice, kStackRefreshTxnId);
  return kOk;
}

// Ends the refresh that the peer has left unanswered with a 500 of our own, which takes a response's usual road.
void SipUaSsmSessionPrepareRetran(SipUaSsmData& session) {
  SipUaObj& ua = session.Ua();
  const SipUaDlgCb* dialog = SipUaDlmFindDlgCb(ua, session.ulDialogCbIndex);
  if (dialog == nullptr) {
    UA_LOG_ERROR(ua, "ulDialogCbIndex = %u", session.ulDialogCbIndex);
    return;
  }
  const SipUaDlgTxnInfo* refresh =
      SipUaDlmFindTxnInfoByMethodAndType(*dialog, session.pstSessionTimerInfo->ucRefreshMethod, ua::TxnType::Client);
  // No open transaction means the last attempt has already finished or was not sent, so there is
  // nothing to end.
  if (refresh == nullptr) return;

  MsgRef response;
  const uint32_t created = SipDsmCreateRspFromReqMsg(kSipStatusServerInternalError, *refresh->pSipMsg, response.out());
  if (created != kOk) {
    UA_LOG_ERROR(ua, "enRetVal = %u", created);
    return;
  }
  SipUaUtilAddWarningHdr(ua, ua::Warning::NoResponseToRefresh, *response, dialog->hdlAsd.get(),
                         {kUnansweredRefreshSite});
  SipSdu sdu = SipDsmMakeSdu(response.get());
  SipUaMpmDlmRsp(ua, refresh->ulCurrIdx, refresh->stTxnId, sdu, TptNwInfo{});
}

void SipUaSsmSessionTimerExpiresTimeout(SipUaSsmData& session, Cause cause, ua::Reason reason) {
  session.pstSessionTimerInfo->bExpiresTimerOn = false;
  SipUaSsmSessionTimerEndSession(session, cause, reason);
}

void Refresh(SipUaSsmData& session) {
  SipUaSsmSessionTimerInfo& info = *session.pstSessionTimerInfo;
  const uint32_t retries = SipSoftConfigValue(SIP_SOFT_CONFIG_SSNTIMER_REFRESH_RETRIES);
  const bool endAfterRetries = SipSoftConfigValue(SIP_SOFT_CONFIG_SSNTIMER_END_AFTER_RETRIES) != 0;
  const uint32_t attempts = info.ucRefreshRetryCount;
  // With 2 retries and this option on, requests go out at counts 0, 1 and 2, and the next timeout
  // finds 3 and ends the session.
  if (endAfterRetries && attempts > retries) {
    info.bIntervalTimerOn = false;
    return SipUaSsmSessionTimerExpiresTimeout(session, Cause::RefreshRetriesExceeded,
                                              ua::Reason::SessionTimerRetriesExceeded);
  }

  const bool byUpdate = gSipUaFeatureFns.bUpdate && SipUaSsmUpdateMayRefresh(session);
  const ua::Watch alive(session);
  bool sent = false;
  const bool failed =
      SipUaSsmSendRefresh(session, byUpdate ? SipMethodType::Update : SipMethodType::Invite, sent) != kOk;
  // The application may also have switched the refreshing off.
  if (!alive || !info.bIntervalTimerOn) return;

  // With 2 retries and no ending option, a request sent at count 2 is the last: the timer is not
  // started again and the session runs on to its expiry. One that failed to go out is tried again
  // without raising the count.
  info.bIntervalTimerOn = attempts < retries || (attempts == retries && (failed || endAfterRetries));
  if (!info.bIntervalTimerOn) return;
  SipUaSsmSsnTimerStartTimer(session, Timer::SessionInterval, RetryLength(session.Ua()));
  if (!failed) ++info.ucRefreshRetryCount;
}

void SipUaSsmSessionTimerIntervalTimeout(SipUaSsmData& session) {
  const ua::Watch alive(session);
  // A count above zero means an earlier attempt has not been settled by a 2xx, which resets it.
  // RetryAfterGlare resets it too, so a retry after a 491 does not produce a 500 for a request
  // already answered.
  if (session.pstSessionTimerInfo->ucRefreshRetryCount != 0) SipUaSsmSessionPrepareRetran(session);
  if (!alive || !session.pstSessionTimerInfo->bIntervalTimerOn) return;
  if (session.enState == State::Connected) {
    Refresh(session);
  } else {
    // Another exchange is under way, so no refresh is sent now. Both timers start over: for 1800
    // s, the next try comes after 900 s and the expiry after a full 1800 s.
    RestartRefresherTimers(session);
  }
}

}  // namespace

void SipUaSsmSessionTimerEndSession(SipUaSsmData& session, Cause cause, ua::Reason reason) {
  // A session already on its way out through BYE must not be given a second one.
  if (IsAnyOf(session.enState, State::ByeCached, State::ByeSent, State::ByeRecvd, State::WaitByeReq)) {
    UA_LOG_WARNING(session, "BYE under process and session expire timeout state = %u", Number(session.enState));
    return;
  }
  SipUaSsm_PrepAndSendBye(session, reason, cause);
}

void SipUaSsmRefreshAgain(SipUaSsmData& session, SipMethodType method) {
  // The session may have moved on since the refusal, and a refresh is started only from Connected.
  if (!session.pstSessionTimerInfo || session.enState != State::Connected) return;
  bool sent = false;
  if (const uint32_t result = SipUaSsmSendRefresh(session, method, sent); result != kOk) {
    UA_LOG_ERROR(session, "enRetVal = %u", result);
  }
}

uint32_t SipUaSsmSendRefresh(SipUaSsmData& session, SipMethodType method, bool& sent) {
  SipUaSsmSessionTimerInfo& info = *session.pstSessionTimerInfo;
  // Noted before sending, because a response is matched to the refresh through these:
  // HandleUpdateResponse reads the flag, and SipUaSsmSessionPrepareRetran finds the transaction by
  // the method.
  info.ucRefreshMethod = method;
  info.bRefreshByUpdate = method == SipMethodType::Update;
  sent = false;
  const ua::Watch alive(session);
  const uint32_t result = PrepareAndSend(session, method, sent);
  if (result != kOk && alive) {
    // Left set after a failure, the flag would make the response to the application's next UPDATE
    // pass for that of a refresh.
    info.ucRefreshMethod = SipMethodType::None;
    info.bRefreshByUpdate = false;
  }
  return result;
}

void SipUaSsmSessionTimerTimeoutHdl(SipUaSsmData& session, Timer timer) {
  if (!session.pstSessionTimerInfo) {
    UA_LOG_ERROR(session, "bInUse = %u", session.bIsUsed);
  } else if (timer == Timer::SessionInterval) {
    SipUaSsmSessionTimerIntervalTimeout(session);
  } else if (timer == Timer::SessionExpires) {
    SipUaSsmSessionTimerExpiresTimeout(session, Cause::SessionTimerExpired, ua::Reason::SessionTimerExpired);
  }
}

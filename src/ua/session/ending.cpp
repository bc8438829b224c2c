/*
 * Ends sessions by sending CANCEL or BYE, or by destroying them at once, and reports the release
 * to the application. When the request leaves, AwaitAnswerAndReport moves the session to
 * CancelSent or ByeSent and reports; when it does not, most paths destroy the session and report
 * straight away. The flags bReleaseCalled and bReportReleaseResp carry over to the answer, where
 * SipUaSsmDestroySsmDisassociateAndRelComCfm reads the second to decide whether a confirmation is
 * still due.
 */
#include "ua/session/ending.h"

#include "base/soft_config.h"
#include "ua/session/indications.h"
#include "ua/session/log.h"
#include "ua/session/sending.h"

using namespace ua::ssm;
using ua::Reason;

namespace {

constexpr uint32_t kLogFileId = kHelpersFileId;
constexpr ua::Site kReleaseSite = {kHelpersFileId, 824};
constexpr ua::Site kInvalid2xxSite = {kHelpersFileId, 1558};
constexpr ua::Site kSessionTimerByeSite = {kHelpersFileId, 1729};

void SipUaSsmInformByeToApp(const Report& report) { report.Send(kByeSentInd, kByeNoticeTxnId); }

// The stack's own BYE or CANCEL has left.
void AwaitAnswerAndReport(SipUaSsmData& session, SipMethodType method, SipMsg* msg, const SipUaIndInfo& info) {
  const bool bye = method == SipMethodType::Bye;
  // Kept for the confirmation, which falls back on it when the answer brings no cause of its own.
  session.enEndCause = ua::ssm::Cause{info.ulRelCause};
  const Report report(session, msg, info);
  SipUaSsmSetState(session, bye ? State::ByeSent : State::CancelSent);
  if (bye && SipSoftConfigValue(SIP_SOFT_CONFIG_BYE_AUTHENTICATION) != 0) {
    // The BYE may be challenged, and only the application has the credentials.
    if (!session.bReleaseCalled) session.bReportReleaseResp = true;
    SipUaSsmInformByeToApp(report);
    return;
  }
  // The application hears of the release now, so the flag is cleared and the later answer destroys
  // the session silently.
  session.bReleaseCalled = true;
  session.bReportReleaseResp = false;
  report.SendReleaseComplete();
}

uint32_t SipUaSsmDlmNewMsgAndRelComInd(SipUaSsmData& session, SipMethodType method, Reason reason, ua::Site site,
                                       SipMsg* msg, const SipUaIndInfo& info) {
  const ua::Watch alive(session);
  const uint32_t result = SipUaSsmCreateMsgAndDlmReq(session, method, reason, site);
  if (result == kOk) {
    AwaitAnswerAndReport(session, method, msg, info);
  } else if (alive) {
    SipUaSsmDestroySsmDisassociateAndRelComInd(session, msg, info);
  }
  return result;
}

}  // namespace

void SipUaSsmDestroySsmDisassociateAndRelComInd(SipUaSsmData& session, SipMsg* msg, const SipUaIndInfo& info) {
  // An unused entry has already been released; going on would report its end a second time.
  if (!session.bIsUsed) return;
  // The report is built while the session still exists and sent after its destruction, so the
  // application is told only when the session is gone.
  const Report report(session, msg, info);
  SipUaSsmDestroySsmDisassociate(session);
  report.SendReleaseComplete();
}

void SipUaSsmDestroySsmDisassociateAndRelComCfm(SipUaSsmData& session, uint32_t txnId, SipMsg* msg,
                                                const SipUaIndInfo& info) {
  if (!session.bReportReleaseResp) return SipUaSsmDestroySsmDisassociate(session);
  SipUaIndInfo told = info;
  // For example, a BYE sent with some cause and answered with Cause::None is confirmed with the
  // cause stored in enEndCause.
  if (told.ulRelCause == Number(Cause::None)) told.ulRelCause = Number(session.enEndCause);
  const Report report(session, msg, told);
  SipUaSsmDestroySsmDisassociate(session);
  report.Send(kReleaseCfm, txnId);
}

uint32_t SipUaSsmPrepAndSendCancelNRelComInd(SipUaSsmData& session, SipMsg* msg, const SipUaIndInfo& info,
                                             Reason reason) {
  return SipUaSsmDlmNewMsgAndRelComInd(session, SipMethodType::Cancel, reason, kReleaseSite, msg, info);
}

uint32_t SipUaSsmPrepAndSendByeNRelComInd(SipUaSsmData& session, SipMsg* msg, const SipUaIndInfo& info, Reason reason) {
  return SipUaSsmDlmNewMsgAndRelComInd(session, SipMethodType::Bye, reason, kReleaseSite, msg, info);
}

uint32_t SipUaSsmPrepAndSendAckByeNRelComInd(SipUaSsmData& session, SipMsg* msg, const SipUaIndInfo& info,
                                             Reason reason) {
  SipUaSsmAcknowledge(session);
  return SipUaSsmPrepAndSendByeNRelComInd(session, msg, info, reason);
}

// The ACK goes first and, if it leaves, sets Connected; ByeSent then replaces that state. A failed
// ACK does not hold back the BYE.
uint32_t SipUaSsm_SendAckAndBye(SipUaSsmData& session) {
  SipUaSsmAcknowledge(session);
  const uint32_t result =
      SipUaSsmCreateMsgAndDlmReq(session, SipMethodType::Bye, Reason::Invite2xxInvalid, kInvalid2xxSite);
  SipUaSsmSetState(session, State::ByeSent);
  return result;
}

uint32_t SipUaSsm_PrepAndSendBye(SipUaSsmData& session, Reason reason, Cause cause) {
  return SipUaSsmDlmNewMsgAndRelComInd(session, SipMethodType::Bye, reason, kSessionTimerByeSite, nullptr,
                                       InfoWithCause(cause));
}

void SipUaSsmEndWithBye(SipUaSsmData& session, Reason reason, ua::Site site, const SipUaIndInfo& info) {
  if (SipUaSsmCreateMsgAndDlmReq(session, SipMethodType::Bye, reason, site) == kOk) {
    AwaitAnswerAndReport(session, SipMethodType::Bye, nullptr, info);
  } else {
    SipUaSsmDestroySsmDisassociateAndRelComInd(session, nullptr, InfoWithCause(Cause::ByeUnsent));
  }
}

// A CANCEL aims at the INVITE, which all its forks share, whereas a BYE ends just the one dialog.
// A cloned session therefore gets the BYE.
uint32_t SipUaSsmEndEarlyDialog(SipUaSsmData& session, SipMsg* msg, const SipUaIndInfo& info, Reason reason) {
  return session.bIsCloned ? SipUaSsmPrepAndSendByeNRelComInd(session, msg, info, reason)
                           : SipUaSsmPrepAndSendCancelNRelComInd(session, msg, info, reason);
}

void SipUaSsmSendCachedBye(SipUaSsmData& session, uint32_t txnId, Cause causeIfUnsent) {
  // Moved into a local, so the message outlasts the session if sending ends it. An empty cache
  // counts as kInvalidSession and takes the failure path.
  const ua::OwnedSdu bye = std::move(session.pstByeCache);
  const uint32_t result =
      bye ? SipUaSsmDlmMsgWithCommonHeader(session, txnId, SipMethodType::Bye, *bye) : kInvalidSession;
  if (result == kOk) return SipUaSsmSetState(session, State::ByeSent);
  UA_LOG(session, Error, LogId::CachedByeFailed, "enRetVal = %u", result);
  // Confirms under the transaction stored with the cached BYE, not under txnId, which served for
  // sending.
  SipUaSsmDestroySsmDisassociateAndRelComCfm(session, session.ulByeCacheTxn, nullptr, InfoWithCause(causeIfUnsent));
}

// Failure is only logged and leaves the state as it was; callers get no result and carry on with
// their BYE.
void SipUaSsmAcknowledge(SipUaSsmData& session) {
  const uint32_t result = SipUaSsmCreateMsgAndDlmReq(session, SipMethodType::Ack);
  if (result == kOk) return SipUaSsmSetState(session, State::Connected);
  UA_LOG(session, Error, LogId::AckFailed, "enRetVal = %u", result);
}

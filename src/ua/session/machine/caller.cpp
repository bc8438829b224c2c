// Setting up a session whose INVITE the application sent.
#include "ua/core/headers.h"
#include "ua/session/ending.h"
#include "ua/session/indications.h"
#include "ua/session/log.h"
#include "ua/session/machine/handlers.h"
#include "ua/session/sending.h"

using namespace ua::ssm;
using ua::Reason;

namespace {

constexpr uint32_t kLogFileId = kCallerFileId;
constexpr ua::Site kByeAfterCancelSite = {kCallerFileId, 1242};
constexpr ua::Site kByeAfterCancelAnsweredSite = {kCallerFileId, 1397};

// Stops at the first header that fails. Failures of Allow, Supported and norefersub all come back
// as kCapabilityHeaderFailed, with the original code in the log.
uint32_t CompleteInvite(const SipUaSsmData& session, SipMsg& invite) {
  const SipUaObj& ua = session.Ua();
  SIP_TRY(SipUaSsmAddAlternateHeaders(session, kCommonHeaders | kAgentHeaders, invite));
  SSM_TRY_AS(ua, HeaderFailed, kCapabilityHeaderFailed, SipUaUtilAddAllowHdr(ua, invite));
  SSM_TRY_AS(ua, HeaderFailed, kCapabilityHeaderFailed, SipUaUtilAddSupportedHdr(ua, invite));
  const uint32_t result = SipUaUtilAddNoReferSub(ua, invite);
  UA_REFUSE_IF(ua, result != kOk, kCapabilityHeaderFailed, "Adding 'norefersub' failed. enRetVal=%u", result);
  return kOk;
}

// For an ending the application did not ask for; ConfirmRelease instead answers a release it
// requested, under the transaction id of the event. Both destroy the session.
uint32_t ReportFailure(SipUaSsmData& session, const Input& input, Cause cause) {
  SipUaSsmDestroySsmDisassociateAndRelComInd(session, &input.Msg(), input.InfoWith(cause));
  return kOk;
}

uint32_t ConfirmRelease(SipUaSsmData& session, const Input& input, Cause cause) {
  SipUaSsmDestroySsmDisassociateAndRelComCfm(session, input.ulTxnId, &input.Msg(), input.InfoWith(cause));
  return kOk;
}

// The peer answered before our CANCEL reached it (RFC 3261, section 15).
uint32_t EndCancelledCall(SipUaSsmData& session, const Input& input, Reason reason, ua::Site site,
                          Cause causeIfUnsent) {
  // The ACK has to bear the number of the INVITE that the 2xx answers, so the number is stored
  // before the ACK is made.
  session.ulInviteCseqNo = input.CSeq();
  // The hook that completes the BYE may end this session, and even hand its block to a new one.
  const ua::Watch alive(session);
  SipUaSsmAcknowledge(session);
  if (!alive) return kOk;
  // The 2xx has set up a call nobody wants any more, so it is acknowledged and then ended with a
  // BYE. If the BYE cannot be sent, no response to it will come, and the release is confirmed
  // right away with causeIfUnsent.
  if (SipUaSsmCreateMsgAndDlmReq(session, SipMethodType::Bye, reason, site) != kOk) {
    return alive ? ConfirmRelease(session, input, causeIfUnsent) : kOk;
  }
  // The application's confirmation now waits for the response to the BYE or for the state timer.
  SipUaSsmSetState(session, State::ByeSent);
  return kOk;
}

}  // namespace

// State and flag change after the request has been accepted for sending, so a failure on the way
// leaves the session Idle.
uint32_t SipUaSsm_Idle_SetupReq_App(SipUaSsmData& session, Input& input) {
  SIP_TRY(CompleteInvite(session, input.Msg()));
  SipUaDlgUOpt options{.ulFlags = kDlgUFlagAddSubscription, .enRetryOption = ua::RetryOption::WhileTrying};
  uint32_t spTxnId = kSipNullU32;
  SSM_TRY(session, RequestFailed,
          SipDlgUDlgNewDialogReq(session.Ua(), session.User(), input.ulTxnId, input.stSdu, session.ulDialogCbIndex,
                                 spTxnId, &options));
  // Later re-INVITE handling relies on this to tell whether the stored CSeq number belongs to us
  // or to the peer.
  session.bIsInvFrmApp = true;
  SipUaSsmSetState(session, State::InviteSent);
  return kOk;
}

uint32_t SipUaSsm_InviteSent_1xxInv_Nw(SipUaSsmData& session, Input& input) {
  // A single response with a To tag is enough: after a 183 with a tag, a 180 without one leaves
  // the flag true.
  session.bIsPeer3261 |= input.HasToTag();
  session.ulInviteCseqNo = input.CSeq();
  SipUaSsmSetState(session, State::ProvisionalRecvd);
  SipUaSsmIndicate(session, kAlertingInd, input);
  return kOk;
}

uint32_t SipUaSsm_1xxRecvd_1xxInv_Nw(SipUaSsmData& session, Input& input) {
  session.bIsPeer3261 |= input.HasToTag();
  // A later 1xx that failed its check ends the early dialog and is not indicated as alerting.
  if (input.stSdu.bCheckFailed) {
    SipUaSsmEndEarlyDialog(session, &input.Msg(), input.InfoWith(Cause::ResponseCheckFailed), Reason::Invite1xxInvalid);
    return kOk;
  }
  if (input.IsReliable()) SipUaSsmNotifyEarlyBackup(session);
  SipUaSsmIndicate(session, kAlertingInd, input);
  return kOk;
}

// The state and the number are set before the indication, because the application may send its ACK
// from inside the callback and has to meet UserAckWaiting.
uint32_t SipUaSsmEarlyDlg2xxInvCommonProcess(SipUaSsmData& session, Input& input) {
  SipUaSsmSetState(session, State::UserAckWaiting);
  session.ulInviteCseqNo = input.CSeq();
  SipUaSsmIndicate(session, kConnectInd, input);
  return kOk;
}

uint32_t SipUaSsm_InviteSent_3xxInv_Nw(SipUaSsmData& session, Input& input) {
  return ReportFailure(session, input, Cause::InviteRejected);
}

uint32_t SipUaSsm_1xxRecvd_3xxInv_Nw(SipUaSsmData& session, Input& input) {
  return ReportFailure(session, input, Cause::InviteRejectedAfter1xx);
}

// If the ACK cannot be sent, the session stays in UserAckWaiting, where the application can try
// again until the state timer ends the call.
uint32_t SipUaSsm_UserAckWaiting_AckReq_App(SipUaSsmData& session, Input& input) {
  SIP_TRY(SipUaSsmDlmMsgWithCommonHeader(session, kStackAckTxnId, SipMethodType::Ack, input.stSdu));
  SipUaSsmSetState(session, State::Connected);
  return kOk;
}

// The 2xx and our CANCEL crossed on the way, and the CANCEL has not been answered yet.
uint32_t SipUaSsm_CancelSent_2xxInv_Nw(SipUaSsmData& session, Input& input) {
  UA_LOG(session, Warning, LogId::SuccessAfterCancel);
  return EndCancelledCall(session, input, Reason::Invite2xxAfterCancelSent, kByeAfterCancelSite, Cause::ByeUnsent);
}

uint32_t SipUaSsm_AwaitingFinalRespToInv_2xxInv_Nw(SipUaSsmData& session, Input& input) {
  UA_LOG(session, Warning, LogId::SuccessAfterCancelAnswered);
  return EndCancelledCall(session, input, Reason::Invite2xxAfterCancelAnswered, kByeAfterCancelAnsweredSite,
                          Cause::None);
}

// The refusal of the INVITE is what the CANCEL was meant to bring about, so the release is
// confirmed without a cause.
uint32_t SipUaSsm_CancelSent_3xxInv_Nw(SipUaSsmData& session, Input& input) {
  return ConfirmRelease(session, input, Cause::None);
}

uint32_t SipUaSsm_AwaitingFinalRespToInv_3xxInv_Nw(SipUaSsmData& session, Input& input) {
  return ConfirmRelease(session, input, Cause::EndedWhileCancelling);
}

uint32_t SipUaSsm_CancelSent_Bye_Nw(SipUaSsmData& session, Input& input) {
  // The 200 goes out while the session still exists; its result is kept aside because both
  // branches destroy the session.
  const uint32_t result = SipUaSsmDlmCreateAndSendResponse(session, input.ulTxnId, {kSipStatusOk, SipMethodType::Bye});
  if (session.bReportReleaseResp) {
    ReportFailure(session, input, Cause::EndedWhileCancelling);
  } else {
    SipUaSsmDestroySsmDisassociate(session);
  }
  return result;
}

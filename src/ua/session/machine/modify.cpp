// Re-INVITEs in an established session (RFC 3261, section 14). The answers to the peer's are in callee.cpp.
#include "ua/session/ending.h"
#include "ua/session/indications.h"
#include "ua/session/log.h"
#include "ua/session/machine/handlers.h"
#include "ua/session/sending.h"
#include "ua/session/timers.h"

using namespace ua::ssm;
using ua::Warning;

namespace {

constexpr uint32_t kLogFileId = kEstablishedFileId;
constexpr ua::Site kSecondReInviteSite = {kEstablishedFileId, 1205};
constexpr ua::Site kReInviteBeforeAckSite = {kEstablishedFileId, 1461};
constexpr ua::Site kGlareSite = {kEstablishedFileId, 2204};
constexpr ua::Site kInvalid1xxSite = {kEstablishedFileId, 2299};
constexpr ua::Site kCancelledSite = {kEstablishedFileId, 2427};

// Moves the owner of the latest INVITE into bIsPrevInvFrmApp. After our first INVITE, a re-INVITE
// of the peer gives previous true and latest false; one of ours after that gives previous false
// and latest true.
void NoteReInvite(SipUaSsmData& session, bool ours) {
  session.bIsPrevInvFrmApp = std::exchange(session.bIsInvFrmApp, ours);
}

// State and number are in place before kModifyCfm, because the application may acknowledge or send
// a new request from inside the callback.
uint32_t SipUaSsm_Common_ModifyInviteSent_InvRsp_Nw(SipUaSsmData& session, const Input& input, State next) {
  SipUaSsmSetState(session, next);
  session.ulInviteCseqNo = input.CSeq();
  SipUaSsmIndicate(session, kModifyCfm, input);
  return kOk;
}

// Answers a re-INVITE that came at the wrong time. The session's state and its stored CSeq number
// and transaction stay as they are, since they belong to the exchange already under way.
uint32_t RefuseReInvite(SipUaSsmData& session, const Input& input, int32_t status, Warning warning, ua::Site site,
                        uint8_t headers = 0) {
  return SipUaSsmDlmCreateAndSendResponse(session, input.ulTxnId,
                                          {.iStatus = status,
                                           .enMethod = SipMethodType::Invite,
                                           .enWarning = warning,
                                           .stSite = site,
                                           .ucHeaders = headers,
                                           .bMarkForDeletion = true});
}

}  // namespace

uint32_t SipUaSsm_Connected_Inv_App(SipUaSsmData& session, Input& input) {
  // If sending fails, the session stays Connected and the INVITE flags are unchanged.
  SIP_TRY(SipUaSsmSendRequest(session, input.ulTxnId, input.stSdu, kCommonHeaders | kAgentHeaders));
  // In this order: whether the kept ACK stays depends on whose the previous INVITE was.
  SipUaSsmSetState(session, State::ModifyInviteSent);
  NoteReInvite(session, true);
  return kOk;
}

uint32_t SipUaSsm_Connected_Inv_Nw(SipUaSsmData& session, Input& input) {
  SipUaSsmSetState(session, State::ModifyInviteRecvd);
  session.ulInviteCseqNo = input.CSeq();
  // The final response to a CANCEL is sent under this id, since the CANCEL arrives with its own.
  session.ulInviteRecvdTxn = input.ulTxnId;
  // Without a callback the application does not learn of the re-INVITE, and the flags go on
  // describing the INVITEs before it.
  if (kModifyInd.Registered() != nullptr) NoteReInvite(session, false);
  return SipUaSsmIndicate(session, kModifyInd, input) ? kOk : ua::kNoUserSlot;
}

// The peer repeats its 2xx, so our ACK was lost.
uint32_t SipUaSsm_Connected_2xxInv_Nw(SipUaSsmData& session, Input& input) {
  // Repeats only a kept ACK. If the storage time is over, or the kept text is our own 200, the
  // repeated 2xx is passed over without an error.
  if (!session.HasKeptText() || session.bIs200OKMsg) return kOk;
  SSM_TRY(session, AckResendFailed, SipUaSsmResendKeptText(session, session.AsdFor(input.stSdu)));
  return kOk;
}

uint32_t SipUaSsm_ModifyInviteSent_1xxInv_Nw(SipUaSsmData& session, Input& input) {
  SipUaSsmSetState(session, State::Modify1xxRecvd);
  // From now on the session holds the number of the re-INVITE, which changes how a later 2xx is
  // compared.
  session.ulInviteCseqNo = input.CSeq();
  if (!input.stSdu.bCheckFailed) {
    SipUaSsmIndicate(session, kModifyAlertingInd, input);
    return kOk;
  }
  const uint32_t result =
      SipUaSsmCreateMsgAndDlmReq(session, SipMethodType::Cancel, ua::Reason::ReInvite1xxInvalid, kInvalid1xxSite);
  SipUaSsmSetState(session, State::ModifyCancelSent);
  return result;
}

uint32_t SipUaSsm_ModifyInviteSent_2xxInv_Nw(SipUaSsmData& session, Input& input) {
  // The 2xx may belong to our previous INVITE, whose number the session holds until the re-INVITE gets a response.
  if (session.bIsPrevInvFrmApp && session.enState == State::ModifyInviteSent) {
    // Suppose our INVITE had number 1 and the re-INVITE has 2. Before any response to the
    // re-INVITE the session still holds 1, so a 2xx numbered 1 is a repetition and gets the old
    // ACK again, while one numbered 2 goes on below. If the previous INVITE was the peer's, the
    // stored number comes from its own count, and no comparison is made.
    if (input.CSeq() == session.ulInviteCseqNo) {
      SipUaSsm_Connected_2xxInv_Nw(session, input);
      return kOk;
    }
    // The re-INVITE has been answered, so the ACK kept for the previous INVITE is no longer needed
    // and its timer must not run on.
    SipUaSsmStopTimer(session, Timer::Storage);
    session.hdlEncoded200OrAckOKMsg.reset();
  } else if (session.bIsPrevInvFrmApp && input.CSeq() < session.ulInviteCseqNo) {
    // A 1xx has already moved the stored number to 2 in the example above, so a 2xx numbered 1 is
    // out of date and is refused.
    UA_LOG(session, Error, LogId::InvalidMessage, "cseq: %u vs %u pstSessionCb->bIsInvFrmApp=%d", input.CSeq(),
           session.ulInviteCseqNo, session.bIsInvFrmApp);
    return kInvalidMessage;
  }
  if (!input.stSdu.bCheckFailed) return SipUaSsm_ModifyCancelSent_2xxInv_Nw(session, input);

  // A 2xx that failed its check is not shown to the application as a success. It still has to be
  // acknowledged, so the stack sends the ACK itself, follows it with a BYE and reports the
  // release.
  SipUaSsmSetState(session, State::ModifyUserAckWaiting);
  session.ulInviteCseqNo = input.CSeq();
  SipUaSsmPrepAndSendAckByeNRelComInd(session, &input.Msg(), input.InfoWith(Cause::ResponseCheckFailed),
                                      ua::Reason::ReInvite2xxInvalid);
  return kOk;
}

// The peer accepted before the CANCEL took effect, so the re-INVITE counts as successful and the
// application owes an ACK.
uint32_t SipUaSsm_ModifyCancelSent_2xxInv_Nw(SipUaSsmData& session, Input& input) {
  return SipUaSsm_Common_ModifyInviteSent_InvRsp_Nw(session, input, State::ModifyUserAckWaiting);
}

// A refused re-INVITE changes nothing in the session, which goes on as before.
uint32_t SipUaSsm_ModifyInviteSent_3xxInv_Nw(SipUaSsmData& session, Input& input) {
  return SipUaSsm_Common_ModifyInviteSent_InvRsp_Nw(session, input, State::Connected);
}

// The re-INVITE still awaits its final response after this; a 2xx can yet arrive in
// ModifyCancelSent.
uint32_t SipUaSsm_ModifyInviteSent_ModifyCancel_App(SipUaSsmData& session, Input& input) {
  SIP_TRY(SipUaSsmDlmMsgWithCommonHeader(session, kStackCancelTxnId, SipMethodType::Cancel, input.stSdu));
  SipUaSsmSetState(session, State::ModifyCancelSent);
  return kOk;
}

uint32_t SipUaSsm_ModifyUserAckWaiting_ModifyAckReq_App(SipUaSsmData& session, Input& input) {
  SIP_TRY(SipUaSsmDlmMsgWithCommonHeader(session, input.ulTxnId, SipMethodType::Ack, input.stSdu));
  SipUaSsmSetState(session, State::Connected);
  return kOk;
}

// Both sides sent a re-INVITE at once. The 491 makes the peer try again after a while (RFC 3261,
// section 14.1).
uint32_t SipUaSsm_ModifyInviteSent_Inv_Nw(SipUaSsmData& session, Input& input) {
  return RefuseReInvite(session, input, kSipStatusRequestPending, Warning::InviteGlare, kGlareSite);
}

uint32_t SipUaSsm_ModifyUserAckWaiting_Inv_Nw(SipUaSsmData& session, Input& input) {
  return RefuseReInvite(session, input, kSipStatusServerInternalError, Warning::InviteWhileAwaitingUserAck,
                        kReInviteBeforeAckSite);
}

// The peer's earlier re-INVITE is still unanswered. The 500 therefore carries a Retry-After
// header, as RFC 3261, section 14.2 asks.
uint32_t SipUaSsm_ModifyInviteRecvd_Inv_Nw(SipUaSsmData& session, Input& input) {
  return RefuseReInvite(session, input, kSipStatusServerInternalError, Warning::InviteDuringReInvite,
                        kSecondReInviteSite, kRetryAfterHeader);
}

// Ends the peer's re-INVITE but not the session. The INVITE gets its 487 under the transaction
// kept from its arrival, while the application is told under that of the CANCEL.
uint32_t SipUaSsmModifyCancelNwCommonProcess(SipUaSsmData& session, Input& input) {
  const Report report(session, &input.Msg(), input.stInfo);
  SipUaSsmSetState(session, State::Connected);
  SipUaSsmDlmCreateAndSendResponse(session, session.ulInviteRecvdTxn,
                                   {.iStatus = kSipStatusRequestTerminated,
                                    .enMethod = SipMethodType::Invite,
                                    .enWarning = Warning::CancelOnReInvite,
                                    .stSite = kCancelledSite});
  // Comes last, because the application may do anything to the session inside the call; nothing
  // after it reads the session.
  report.Send(kModifyCancelInd, input.ulTxnId);
  return kOk;
}

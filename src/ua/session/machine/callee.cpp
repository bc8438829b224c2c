// Answering an INVITE or re-INVITE of the peer, up to its ACK.
#include "ua/core/headers.h"
#include "ua/session/ending.h"
#include "ua/session/indications.h"
#include "ua/session/log.h"
#include "ua/session/machine/handlers.h"
#include "ua/session/sending.h"
#include "ua/session/timers.h"

using namespace ua::ssm;
using ua::DialogEvent;
using ua::Warning;

namespace {

constexpr uint32_t kLogFileId = kCalleeFileId;
constexpr ua::Site kCancelledSite = {kCalleeFileId, 466};
constexpr ua::Site kCancelledAfter1xxSite = {kCalleeFileId, 921};
constexpr ua::Site kHeldReInviteCancelledSite = {kCalleeFileId, 1234};
constexpr ua::Site kHeldReInviteFailedSite = {kCalleeFileId, 1982};

// One header to add to a response: the function that adds it, the code that Respond returns if
// that fails, and the text for the log.
struct ResponseHeader {
  uint32_t (*pfnAdd)(const SipUaObj& ua, SipMsg& msg);
  uint32_t ulFailure;
  const char* pcFailure;
};

constexpr ResponseHeader kAllow = {SipUaUtilAddAllowHdr, kCapabilityHeaderFailed, "Add Allow header failed"};
constexpr ResponseHeader kSupported = {SipUaUtilAddSupportedHdr, kCapabilityHeaderFailed,
                                       "Add Supported header failed"};
constexpr ResponseHeader kNoReferSub = {SipUaUtilAddNoReferSub, kCapabilityHeaderFailed, "Adding 'norefersub' failed"};
constexpr ResponseHeader kAgent = {SipUaDlgUAddUserAgentAndOrgnizationHeaders, kAgentHeadersFailed,
                                   "Add UserAgent and Organization header failed"};
constexpr ResponseHeader kServer = {SipUaDlgUAddServerHeaders, kServerHeaderFailed, "Add Server header failed"};
// The first provisional response logs its failures in words of its own.
constexpr ResponseHeader kFirstAgent = {SipUaDlgUAddUserAgentAndOrgnizationHeaders, kAgentHeadersFailed,
                                        "Add UserAgent and Organization  header failed"};
constexpr ResponseHeader kFirstServer = {SipUaDlgUAddServerHeaders, kServerHeaderFailed, "Add  Server header failed"};

// Completes and sends the application's response. The text of a 2xx comes back, for the session to repeat it.
uint32_t Respond(SipUaSsmData& session, const Input& input, DialogEvent event,
                 std::initializer_list<ResponseHeader> headers) {
  // The first failure stops the response before anything is sent. The adding function's own code
  // goes to the log and the caller gets ulFailure instead.
  for (const ResponseHeader& header : headers) {
    if (const uint32_t result = header.pfnAdd(session.Ua(), input.Msg())) {
      UA_LOG(session, Error, LogId::HeaderFailed, "%s. enRetrnValue=%u", header.pcFailure, result);
      return header.ulFailure;
    }
  }
  // The encoded text is asked for under the session's index. It is what the retransmission timer
  // sends again until the ACK arrives, which is why 1xx responses and refusals go without it.
  const SipUaDlgUOpt reportText{.ulFlags = kDlgUFlagReportEncoded, .ulWaitResultId = session.ulIndex};
  return SipUaSsmSendResponse(session, input.ulTxnId, input.stSdu, event,
                              SipIsSuccess(input.Status()) ? &reportText : nullptr);
}

// Remembers the response so that the progress timer can repeat it. The reference and the state
// change come after a successful send, so a failure leaves the previous 1xx and the old state in
// place.
uint32_t SendProvisional(SipUaSsmData& session, const Input& input, DialogEvent event, State next,
                         std::initializer_list<ResponseHeader> headers = {kAllow, kAgent, kServer}) {
  SIP_TRY(Respond(session, input, event, headers));
  session.pstLast1xxUnreliableSent = SipUaDlgUAddMsgRef(input.stSdu);
  SipUaSsmSetState(session, next);
  return kOk;
}

// Ends the INVITE with a 487. spTxnId must be the transaction of the INVITE, because the CANCEL
// has one of its own.
void AnswerCancelledInvite(SipUaSsmData& session, uint32_t spTxnId, Warning warning, ua::Site site) {
  SipUaSsmDlmCreateAndSendResponse(
      session, spTxnId,
      {kSipStatusRequestTerminated, SipMethodType::Invite, DialogEvent::DlgCreateRejResp_App, warning, site});
}

// Destroys the session, so callers must return without touching it again.
uint32_t ReportCancel(SipUaSsmData& session, const Input& cancel) {
  SipUaSsmDestroySsmDisassociateAndRelComInd(session, &cancel.Msg(), cancel.InfoWith(Cause::CancelledByPeer));
  return kOk;
}

// Takes up the re-INVITE that overtook the ACK, if there is one.
void SipUaSsm_ModifyInviteCached_AckReq_Nw(SipUaSsmData& session) {
  // Moved out, because the application may end the session while it is indicated.
  const ua::OwnedSdu held = std::move(session.pstCachedReInvite);
  if (!held) return;
  const ua::Watch alive(session);
  // The transaction id is cleared together with the held message, so that neither is left behind
  // for a later ACK or CANCEL.
  Input input = NetworkInput(Event::InviteNw, std::exchange(session.ulReInviteCacheTxn, kSipNullU32), *held);
  SipUaSsmProcessAllowForUpdate(session, input.Msg(), false);
  // The state is Connected by now, so the held request takes the same way as a re-INVITE that
  // arrives after the ACK.
  const uint32_t result = SipUaSsmHandleMsgFromApmOrDlm(session, input);
  // A failure becomes a 500 here, because the caller's result speaks for the ACK alone. If the
  // session has gone, its members must not be read any more.
  if (result == kOk || !alive) return;
  UA_LOG(session, Warning, LogId::DispatchFailed, "Event:%u, Return Val=%u", Number(input.enEvent), result);
  SipUaSsmRefuseRequest(session, input, DialogEvent::ByPassResp_App,
                        {kSipStatusServerInternalError, Warning::CachedReInviteFailed,
                         DiagnosticAt(kHeldReInviteFailedSite, session, input.enEvent, result)});
}

// Serves the ACK of the first INVITE and that of a re-INVITE. An ACK carries the number of the
// INVITE it belongs to: with ulInviteCseqNo at 5, an ACK numbered 4 yields kInvalidMessage and the
// session goes on waiting for the right one.
uint32_t AcceptAck(SipUaSsmData& session, const Input& input, const AckIndication& indication) {
  if (input.CSeq() != session.ulInviteCseqNo) {
    UA_LOG(session, Error, LogId::InvalidMessage, "Compare: %u vs %u", input.CSeq(), session.ulInviteCseqNo);
    return kInvalidMessage;
  }
  // Must come before the indication and the held re-INVITE: the application may send requests from
  // inside the callback, and both need to find the session Connected.
  SipUaSsmSetState(session, State::Connected);
  const ua::Watch alive(session);
  Report(session, &input.Msg(), input.stInfo).Send(indication);
  // The application may have ended the session during the indication, and then there is no held
  // request left to look for.
  if (alive) SipUaSsm_ModifyInviteCached_AckReq_Nw(session);
  return kOk;
}

}  // namespace

uint32_t SipUaSsm_Idle_Invite_Nw(SipUaSsmData& session, Input& input) {
  session.bIsInvFrmApp = false;
  session.ulInviteCseqNo = input.CSeq();
  // Kept because later steps have to answer this INVITE without its event at hand: a CANCEL, a
  // rejection by the application or the repetition of a 1xx.
  session.ulInviteRecvdTxn = input.ulTxnId;
  // Set before the indication, since the application may answer from inside it and its response
  // has to meet InviteRecvd.
  SipUaSsmSetState(session, State::InviteRecvd);
  return Report(session, &input.Msg(), input.stInfo).Send(kSetupInd, input.ulTxnId) ? kOk : ua::kNoUserSlot;
}

uint32_t SipUaSsm_InviteRecvd_AlertingReq_App(SipUaSsmData& session, Input& input) {
  return SendProvisional(session, input, DialogEvent::DlgCreateProvResp_App, State::ProvisionalSent,
                         {kAllow, kFirstAgent, kFirstServer});
}

// Handles each further 1xx. SendProvisional has replaced the remembered response, so the progress
// timer started here repeats the newest one.
uint32_t SipUaSsm_1xxSent_AlertingReq_App(SipUaSsmData& session, Input& input) {
  SIP_TRY(SendProvisional(session, input, DialogEvent::DlgCreateProvResp_App, State::ProvisionalSent));
  SipUaSsmStartProgressTimer(session);
  if (input.IsReliable()) SipUaSsmNotifyEarlyBackup(session);
  return kOk;
}

// From PeerAckWaiting on, the timers repeat the 2xx until the ACK comes, or give up and end the
// session with a BYE. If a header or the send fails, the state stays as it was and the application
// can respond again.
uint32_t SipUaSsm_EarlyDlg_ConnectResp_App(SipUaSsmData& session, Input& input) {
  SIP_TRY(
      Respond(session, input, DialogEvent::DlgCreateCfmResp_App, {kAllow, kSupported, kNoReferSub, kAgent, kServer}));
  SipUaSsmSetState(session, State::PeerAckWaiting);
  return kOk;
}

uint32_t SipUaSsm_InviteRecvd_RelCom_App(SipUaSsmData& session, Input& input) {
  // The rejection goes out first because it needs the session. The session is then destroyed even
  // if sending failed, and the caller still learns the result.
  const uint32_t result =
      SipUaSsmSendResponse(session, session.ulInviteRecvdTxn, input.stSdu, DialogEvent::DlgCreateRejResp_App);
  SipUaSsmDestroySsmDisassociate(session);
  return result;
}

// Ends the session in the same way, but reports success even when the rejection could not be sent.
uint32_t SipUaSsm_1xxSent_RelCom_App(SipUaSsmData& session, Input& input) {
  SipUaSsm_InviteRecvd_RelCom_App(session, input);
  return kOk;
}

uint32_t SipUaSsm_InviteRecvd_Cancel_Nw(SipUaSsmData& session, Input& input) {
  AnswerCancelledInvite(session, session.ulInviteRecvdTxn, Warning::CancelOnInitialInvite, kCancelledSite);
  // The application could not tell which call is meant before it has named the session.
  if (session.bIsUsed && session.SuConId() == SipSuConId::None) session.pstCachedCancel = ua::CopySdu(input.stSdu);
  // With no copy held, the cancellation is reported and the session ended at once. Otherwise the
  // peer already has its 487 while the session lives on in CancelCached until
  // SipUaSsmReportCachedCancel runs.
  if (!session.pstCachedCancel) return ReportCancel(session, input);
  SipUaSsmSetState(session, State::CancelCached);
  return kOk;
}

// The application has already responded with a 1xx here, so the report is not held back for it to
// name the session.
uint32_t SipUaSsm_1xxSent_Cancel_Nw(SipUaSsmData& session, Input& input) {
  AnswerCancelledInvite(session, session.ulInviteRecvdTxn, Warning::CancelOnInitialInvite, kCancelledAfter1xxSite);
  return ReportCancel(session, input);
}

// The application's response is dropped, since the INVITE has had its 487. It serves only as the
// moment to deliver the held CANCEL.
uint32_t SipUaSsm_CancelCached_Resp_App(SipUaSsmData& session, Input&) { return SipUaSsmReportCachedCancel(session); }

uint32_t SipUaSsmReportCachedCancel(SipUaSsmData& session) {
  // Moved out of the session, which ReportCancel destroys while the message is still in use.
  // pstCachedCancel must be set, as it is dereferenced unchecked.
  const ua::OwnedSdu cancel = std::move(session.pstCachedCancel);
  return ReportCancel(session, NetworkInput(Event::CancelNw, kSipNullU32, *cancel));
}

uint32_t SipUaSsm_PeerAckWaiting_AckReq_Nw(SipUaSsmData& session, Input& input) {
  return AcceptAck(session, input, kConnectAckInd);
}

uint32_t SipUaSsm_ModifyPeerAckWaiting_Ack_Nw(SipUaSsmData& session, Input& input) {
  return AcceptAck(session, input, kModifyAckInd);
}

// After our 2xx, a CANCEL can only be meant for a re-INVITE that is held back.
uint32_t SipUaSsm_Common_PeerAckWaiting_CancelReq_Nw(SipUaSsmData& session, Input&) {
  if (!session.pstCachedReInvite) {
    UA_LOG(session, Error, LogId::InvalidMessage, "pstSessionCb->pstCachedReInvite=%p", nullptr);
    return kInvalidSession;
  }
  // With the held request gone, the ACK that is still due will find nothing to take up. The
  // session itself keeps its state and goes on waiting for that ACK.
  session.pstCachedReInvite.reset();
  AnswerCancelledInvite(session, std::exchange(session.ulReInviteCacheTxn, kSipNullU32),
                        Warning::CancelOnCachedReInvite, kHeldReInviteCancelledSite);
  return kOk;
}

uint32_t SipUaSsm_ModifyInviteRecvd_ModifyRsp_App(SipUaSsmData& session, Input& input) {
  constexpr DialogEvent kEvent = DialogEvent::ByPassResp_App;
  // The status picks the next state: a 180 leads to Modify1xxSent, a 200 to ModifyPeerAckWaiting,
  // and a 488 back to Connected, because a refused re-INVITE leaves the session as it was before.
  if (!SipIsFinal(input.Status())) return SendProvisional(session, input, kEvent, State::Modify1xxSent);
  const bool accepted = SipIsSuccess(input.Status());
  SIP_TRY(accepted ? Respond(session, input, kEvent, {kSupported, kAllow, kAgent, kServer})
                   : Respond(session, input, kEvent, {kAllow, kAgent, kServer}));
  SipUaSsmSetState(session, accepted ? State::ModifyPeerAckWaiting : State::Connected);
  return kOk;
}

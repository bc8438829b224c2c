// The requests and responses that arrive in a session's dialog, on their way to the dispatch.
#include "base/soft_config.h"
#include "ua/session/dialog_entries.h"
#include "ua/session/dispatch.h"
#include "ua/session/ending.h"
#include "ua/session/log.h"
#include "ua/session/sending.h"
#include "ua/session/statistics.h"

using namespace ua::ssm;
using ua::DialogEvent;
using ua::Warning;

namespace {

constexpr uint32_t kLogFileId = kEntriesFileId;
constexpr uint32_t kDimUnexpectedMessage = 5124;
constexpr uint32_t kBadHeader = 5406;
constexpr uint32_t kUnexpectedResponse = 7;
constexpr ua::Site kGoneRefreshSite = {kLogFileId, 3340};

// Why a request gets 500.
struct Refusal {
  Warning enWarning;
  uint32_t ulLocation;
  // A refusal that names no event of its own is sent as a bypass response. Of the constants below,
  // only kNotABye differs, because it answers what the dialog layer delivered as a BYE.
  DialogEvent enEvent = DialogEvent::ByPassResp_App;
};

constexpr Refusal kInviteInWrongState = {Warning::InvalidSessionState, 3146};
constexpr Refusal kNotABye = {Warning::BadRequest, 3165, DialogEvent::ByeResp_App};
constexpr Refusal kForeignMethod = {Warning::BadRequest, 3183};
constexpr Refusal kNotARequest = {Warning::InvalidStateOrEvent, 3198};
constexpr Refusal kUnexpected = {Warning::UnexpectedMessage, 3291};
constexpr Refusal kWrongState = {Warning::InvalidStateOrEvent, 3305};
constexpr Refusal kNoApplicationSlot = {Warning::FeatureNotSupportedByApp, 3316};
constexpr Refusal kInnerFailure = {Warning::InnerProcessFailed, 3327};

// Sorts the results of the dispatch into messages that do not fit, wrong arguments or states, and
// a callback the application lacks. A result that is not listed counts as an inner failure, so a
// new error code is reported that way until it is added here.
constexpr Refusal RefusalFor(uint32_t dispatchResult) {
  switch (dispatchResult) {
    case ua::kUnexpectedMessage:
    case kUnexpectedResponse:
    case kDimUnexpectedMessage:
    case kBadHeader:
    case ua::kDlmNoRemoteTarget:
    case ua::kDlmUnknownToTag:
    case kInvalidMessage:
    case kUnexpectedEvent: return kUnexpected;
    case kSipBadArgument:
    case ua::kWrongState:
    case kBadArgument: return kWrongState;
    case ua::kNoUserSlot: return kNoApplicationSlot;
    default: return kInnerFailure;
  }
}

// The methods that pass the state machine by.
constexpr bool IsOtherMethod(SipMethodType method) {
  using enum SipMethodType;
  return method == Extension || method == Options || method == Info || method == Notify || method == Message ||
         method == Publish;
}

// Absent for a method that is neither listed nor accepted by IsOtherMethod. SipUaDlmSsmReq refuses
// such a request before it reaches the state machine.
constexpr std::optional<Event> RequestEvent(SipMethodType method) {
  switch (method) {
    case SipMethodType::Invite: return Event::InviteNw;
    case SipMethodType::Ack: return Event::AckNw;
    case SipMethodType::Bye: return Event::ByeNw;
    case SipMethodType::Cancel: return Event::CancelNw;
    case SipMethodType::Prack: return Event::PrackNw;
    case SipMethodType::Update: return Event::UpdateNw;
    default: return IsOtherMethod(method) ? std::optional(Event::OtherRequestNw) : std::nullopt;
  }
}

Event InDialogResponseEvent(const SipMsg& response) {
  const int32_t status = response.iStatusCode;
  switch (const SipMethodType method = response.MethodType()) {
    case SipMethodType::Invite:
      // For an INVITE, 183 becomes InviteProvisionalNw, 200 InviteSuccessNw and 486
      // InviteFailureNw.
      if (!SipIsFinal(status)) return Event::InviteProvisionalNw;
      return SipIsSuccess(status) ? Event::InviteSuccessNw : Event::InviteFailureNw;
    case SipMethodType::Prack: return Event::PrackResponseNw;
    case SipMethodType::Update: return Event::UpdateResponseNw;
    default:
      if (IsOtherMethod(method)) return Event::OtherResponseNw;
      // Responses to BYE end here. A 200 gives ReleaseSuccessNw; everything else gives
      // ReleaseOtherNw, and that includes a provisional 100.
      return SipIsSuccess(status) ? Event::ReleaseSuccessNw : Event::ReleaseOtherNw;
  }
}

// For the three dialog-creating events the dialog layer has already judged the status, so it is
// not looked at again. Only the two in-dialog events need the method and the status of the
// message.
std::optional<Event> ResponseEvent(const SipUaDlgInd& ind) {
  switch (ind.enEvent) {
    case DialogEvent::DlgCreateProvResp_Nw: return Event::InviteProvisionalNw;
    case DialogEvent::DlgCreateCfmResp_Nw: return Event::InviteSuccessNw;
    case DialogEvent::DlgCreateRejResp_Nw: return Event::InviteFailureNw;
    case DialogEvent::ByPassResp_Nw:
    case DialogEvent::ByeResp_Nw: return InDialogResponseEvent(*ind.stSdu.pstSipMsg);
    default: return std::nullopt;
  }
}

// `event` is absent for a request that was refused before it had one.
uint32_t Refuse(SipUaSsmData& session, const SipUaDlgInd& ind, const Refusal& refusal,
                std::optional<Event> event = std::nullopt, uint32_t error = kOk) {
  Count(session, Statistic::RequestRefused);
  const ua::Site site = {kEntriesFileId, refusal.ulLocation};
  // With an event, the diagnostic also describes the session and the error. Without one it holds
  // only the place of the refusal, and OtherRequestNw stands in as the event of the input.
  const ua::Diagnostic diagnostic = event ? DiagnosticAt(site, session, *event, error) : ua::Diagnostic{site};
  return SipUaSsmRefuseRequest(session, {event.value_or(Event::OtherRequestNw), ind.ulSpTxnId, ind.stSdu},
                               refusal.enEvent, {kSipStatusServerInternalError, refusal.enWarning, diagnostic});
}

uint32_t DispatchRequest(SipUaSsmData& session, const SipUaDlgInd& ind, Event event) {
  const ua::Watch alive(session);
  Input input = NetworkInput(event, ind.ulSpTxnId, ind.stSdu);
  SipUaSsmProcessAllowForUpdate(session, input.Msg(), false);
  const uint32_t result = SipUaSsmHandleMsgFromApmOrDlm(session, input);
  // A session that has gone left no request unanswered.
  if (result == kOk || !alive) return kOk;
  UA_LOG(session, Error, LogId::DispatchFailed, "Event=%u Return Val=%u", Number(event), result);
  // ACK has no response in SIP, so no 500 can be sent for it. For both methods the error goes back
  // to the dialog layer instead.
  if (event == Event::AckNw || event == Event::CancelNw) return kUnexpectedEvent;
  return Refuse(session, ind, RefusalFor(result), event, result);
}

uint32_t ReceiveReInvite(SipUaSsmData& session, const SipUaDlgInd& ind) {
  const State state = session.enState;
  // Depends on the order of the enumerators: any state placed between Connected and
  // ModifyInviteRecvd also lets a re-INVITE through to the dispatch.
  if (state >= State::Connected && state <= State::ModifyInviteRecvd)
    return DispatchRequest(session, ind, Event::InviteNw);
  // Only one re-INVITE can wait. A second one that arrives while the first is still cached gets
  // 500, as does one in a state that is not waiting for an ACK.
  if (!IsAnyOf(state, State::PeerAckWaiting, State::ModifyPeerAckWaiting) || session.pstCachedReInvite) {
    return Refuse(session, ind, kInviteInWrongState);
  }
  // It has overtaken the ACK, and waits for it.
  session.pstCachedReInvite = ua::CopySdu(ind.stSdu);
  UA_REFUSE_IF(session, !session.pstCachedReInvite, kSipNoMemory, "enResult=%u", kSipNoMemory);
  // The transaction is not part of the SDU, so it is kept beside the copy for the time when the
  // re-INVITE is taken up again.
  session.ulReInviteCacheTxn = ind.ulSpTxnId;
  return kOk;
}

// The peer no longer knows the dialog (RFC 3261, section 12.2.1.2). To CANCEL and PRACK, 481 says less.
bool SaysDialogIsGone(const SipMsg& response) {
  const SipMethodType method = response.MethodType();
  // With the setting on, a 481 is treated like any other failure and reaches the state machine
  // through ResponseEvent.
  return response.iStatusCode == kSipStatusCallDoesNotExist && method != SipMethodType::Cancel &&
         method != SipMethodType::Prack && SipSoftConfigValue(SIP_SOFT_CONFIG_KEEP_DLG_ON_481) == 0;
}

void SipUaSsm481RspCommonHdl(SipUaSsmData& session, uint32_t suTxnId, SipSdu& sdu) {
  SipUaIndInfo info = SipUaUtilFillIndInfoFromSdu(sdu);
  // Tested first, because an application that has asked for the release expects a confirmation and
  // not an indication. This holds even when the 481 answers one of the stack's own refreshes.
  if (session.bReleaseCalled || session.bReportReleaseResp) {
    return SipUaSsmDestroySsmDisassociateAndRelComCfm(session, suTxnId, sdu.pstSipMsg, info);
  }
  // Set ahead of the branch below, so that the session ends with the same cause whether or not a
  // BYE is sent.
  info.ulRelCause = Number(Cause::Response481);
  // RFC 4028 section 10: a refresh answered 481 ends the session with BYE, as one answered 408 does.
  if (suTxnId == kStackRefreshTxnId) {
    SipUaSsmEndWithBye(session, ua::Reason::None, kGoneRefreshSite, info);
    return;
  }
  SipUaSsmDestroySsmDisassociateAndRelComInd(session, sdu.pstSipMsg, info);
}

bool WaitsOnlyForBye(const SipUaSsmData& session) {
  // In this state the other responses are ignored only if BYE authentication is on. In ByeSent and
  // ByeRecvd they are ignored regardless of the setting.
  if (session.enState == State::WaitByeReq) return SipSoftConfigValue(SIP_SOFT_CONFIG_BYE_AUTHENTICATION) != 0;
  return IsAnyOf(session.enState, State::ByeSent, State::ByeRecvd);
}

}  // namespace

// The index alone is not enough. If the slot now holds a session of a different dialog, the
// comparison yields null, and the message does not reach the wrong call.
SipUaSsmData* SipUaSsmFindSessionOfDialog(const SipUaObj& ua, uint32_t index, uint32_t dialog) {
  UA_TRACE_ENTRY(ua);
  SipUaSsmData* session = SipUaSsmFindSession(ua, index);
  UA_REFUSE_IF(ua, session == nullptr || session->ulDialogCbIndex != dialog, nullptr,
               "usUaCtxId = %u, ulSsmCbIndex = %u, ulDlgObjId = %u, pstSessionCb = %p", ua.usUaCxtId, index, dialog,
               ua::Ptr(session));
  return session;
}

uint32_t SipUaDlmSsmReq(SipUaObj& ua, std::span<const uint32_t> sessions, const SipUaDlgInd& ind) {
  // A request inside a dialog must belong to exactly one session. With none or several in the
  // list, the null index is looked up instead, and the request ends in kBadArgument.
  SipUaSsmData* session =
      SipUaSsmFindSessionOfDialog(ua, sessions.size() == 1 ? sessions[0] : kSipNullU32, ind.ulDlgObjId);
  if (session == nullptr) return kBadArgument;
  // Done before the request is dispatched or refused, so that the dialog layer has heard from this
  // user before any answer goes out. A request without a transaction skips the step.
  if (ind.ulSpTxnId != kSipNullU32) UA_TRY(ua, SipUaDlgUDlgReqAck(ua, session->User(), ind.ulDlgObjId, ind.ulSpTxnId));

  const std::optional<Event> event = RequestEvent(ind.stSdu.pstSipMsg->MethodType());
  switch (ind.enEvent) {
    // The session exists already, so a request that would otherwise create a dialog is handled as
    // a re-INVITE.
    case DialogEvent::DlgCreateReq_Nw: return ReceiveReInvite(*session, ind);
    case DialogEvent::ByPassReq_Nw:
      return event ? DispatchRequest(*session, ind, *event) : Refuse(*session, ind, kForeignMethod);
    case DialogEvent::ByeReq_Nw:
      // An absent event compares unequal to ByeNw, so a method without an event is refused here as
      // well, and the dereference is reached only with a value.
      return event == Event::ByeNw ? DispatchRequest(*session, ind, *event) : Refuse(*session, ind, kNotABye);
    default: return Refuse(*session, ind, kNotARequest);
  }
}

uint32_t SipUaDlmSsmRsp(SipUaObj& ua, uint32_t index, uint32_t suTxnId, const SipUaDlgInd& ind) {
  SipUaSsmData* session = SipUaSsmFindSessionOfDialog(ua, index, ind.ulDlgObjId);
  if (session == nullptr) return kBadArgument;
  const SipMsg& response = *ind.stSdu.pstSipMsg;
  // Has to come before the test for sessions that wait only for BYE. Otherwise a 481 to another
  // request would be ignored there, although it shows that the dialog is gone.
  if (SaysDialogIsGone(response)) {
    SipUaSsm481RspCommonHdl(*session, suTxnId, ind.stSdu);
    return kOk;
  }
  // Once the call is ending, late answers to other requests no longer matter. They return kOk and
  // are not counted as failed responses.
  if (WaitsOnlyForBye(*session) && response.MethodType() != SipMethodType::Bye) return kOk;

  const std::optional<Event> event = ResponseEvent(ind);
  if (!event) {
    Count(*session, Statistic::ResponseFailed);
    UA_LOG_WARNING(ua, "event=%u", Number(ind.enEvent));
    return kUnmappedEvent;
  }
  Input input = NetworkInput(*event, suTxnId, ind.stSdu);
  SipUaSsmProcessAllowForUpdate(*session, response, false);
  const uint32_t result = SipUaSsmHandleMsgFromApmOrDlm(*session, input);
  if (result != kOk) {
    Count(*session, Statistic::ResponseFailed);
    UA_LOG(ua, Warning, LogId::DispatchFailed, "Event=%u Return Val=%u", Number(*event), result);
  }
  return result;
}

/*
 * Receives the user agent's session events and passes them on to the calls. A handler finds its
 * call by suConId and info, lets the call follow or lose the session concerned, and then feeds an
 * event to the state machine or hands the message to the function for its method. An outgoing
 * INVITE may fork, so usUaCxtId and ulSpConId name the branch in use, and bAnswered records that a
 * 2xx has settled the choice. Requests that find no call are answered here.
 */
#include "app/call/indications.h"

#include "app/call/established/modification.h"
#include "app/call/established/release.h"
#include "app/call/established/update.h"
#include "app/call/incoming/callee.h"
#include "app/call/incoming/invite.h"
#include "app/call/info/info.h"
#include "app/call/machine/states.h"
#include "app/call/messages.h"
#include "app/call/outgoing/forks.h"
#include "app/call/outgoing/prack.h"
#include "app/call/outgoing/responses.h"
#include "app/call/reports/end_status.h"
#include "app/core/current_server.h"
#include "app/core/ua_adaptor.h"
#include "app/out_of_dialog/receiving.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "ua/api/connections.h"
#include "ua/api/sessions.h"

namespace {

using Info = const SipUaIndInfo&;

// The call that the session belongs to. A stray branch of a fork has the id of a call too, but is no part of it.
SipManager* CallOf(SipSuConId suConId, SipSpConId session, Info info) {
  SipManager* call = SipUaIndicatedManager(suConId, SipMngType::Call, info);
  return call != nullptr && SipDiaFollowSession(*call, session) ? call : nullptr;
}

// The same for a session that is ending; null also when the call lives on in other branches.
SipManager* CallEndingWith(SipSuConId suConId, SipSpConId session, Info info) {
  SipManager* call = SipUaIndicatedManager(suConId, SipMngType::Call, info);
  return call != nullptr && SipDiaLoseSession(*call, session) ? call : nullptr;
}

// Null in three cases: there is no call, it has left kSipCallerReq, or a 2xx has been accepted
// already. Callers treat all three alike, as a branch that came too late.
SipManager* UnansweredCall(SipSuConId suConId, Info info) {
  SipManager* call = SipUaIndicatedManager(suConId, SipMngType::Call, info);
  return call != nullptr && SipDiaIsIn(*call, kSipCallerReq) && !call->stDialogManager.bAnswered ? call : nullptr;
}

void PassResponse(SipManager& call, SipMsg& response) {
  // The work is done while the arguments are evaluated: SipDiaConnectionRspInd handles the
  // response, and SipUaLogIndication gets only its result.
  SipUaLogIndication("SipDiaConnectionRspInd", SipDiaConnectionRspInd(call, response), response);
}

void SipUaAlertingInd(uint16_t, SipSuConId suConId, SipSpConId session, uint32_t, SipMsg* response, Info info) {
  if (SipManager* call = CallOf(suConId, session, info)) PassResponse(*call, *response);
}

// The first 2xx wins.
void SipUaConnectInd(uint16_t context, SipSuConId suConId, SipSpConId session, uint32_t txnId, SipMsg* response,
                     Info info) {
  APP_LOG_DEBUG("UaConnectInd, suConId=%#x, spConId=%u, suTxnId=%u, ", Number(suConId), Number(session), txnId);
  SipManager* call = UnansweredCall(suConId, info);
  if (call == nullptr) {
    APP_LOG_DEBUG("SIPDIALOG id=0x%x, the call is connect already, delete the branch spid=%u!", Number(suConId),
                  Number(session));
    // Ends the late branch alone, by its own context and session. The call, which may be talking
    // on another branch, is not touched.
    SipDiaDeleteHalfConnectSsn(context, session, suConId);
    return;
  }
  // Set before the response is passed on, so that a further 2xx is recognised as late. If branches
  // 7 and 9 both answer and 9 is first, ulSpConId becomes 9 and the other branches are dropped;
  // the 2xx of 7 then finds no unanswered call and only its session is deleted.
  call->stDialogManager.bAnswered = true;
  call->usUaCxtId = context;
  call->ulSpConId = session;
  SipDiaDeleteCloneSsn(*call, session);
  APP_LOG_DEBUG("SipDiaConnectionRspInd");
  PassResponse(*call, *response);
}

// A response from a new branch brings both the branch and its first message, so the branch is
// entered in the call first and the response is then handled like one from a known branch.
void SipUaCloneSsnInd(uint16_t context, SipSpConId branch, SipSuConId suConId, SipSpConId source, SipMsg* response,
                      Info info) {
  APP_LOG_INFO("SipUaCloneSsnInd");
  SipManager* call = UnansweredCall(suConId, info);
  if (call != nullptr) {
    SipDiaAddCloneSsn(*call, source, branch);
    // The newest branch becomes the one in use. If the call was on session 4 and a 180 opens
    // session 5, ulSpConId is 5 until a further branch appears or a 2xx decides.
    call->usUaCxtId = context;
    call->ulSpConId = branch;
    APP_LOG_INFO("SIPDLAOG id=0x%x, clone statuscode=%d", call->ulId, response->iStatusCode);
  }
  // Success is tested before the missing call. A 2xx on a late branch must go through
  // SipUaConnectInd, which clears up a half-connected session, whereas the plain deletion below is
  // for branches that have not been answered. There is no transaction id to pass on, hence
  // kSipNullU32.
  if (SipIsSuccess(response->iStatusCode)) {
    SipUaConnectInd(context, suConId, branch, kSipNullU32, response, info);
  } else if (call != nullptr) {
    PassResponse(*call, *response);
  } else {
    SipUaDeleteConnection(context, branch, suConId);
  }
}

void SipUaConnectAckInd(uint16_t, SipSuConId suConId, SipSpConId session, SipMsg* ack, Info info) {
  if (SipManager* call = CallOf(suConId, session, info)) SipDiaConnectionAckInd(*call, *ack);
}

// With no call there is nothing to do: a timeout, unlike a request, expects no answer.
void SipUaSrvTxnTimeout(uint16_t, SipSuConId suConId, SipSpConId session, uint32_t, SipMsg*, Info info) {
  if (SipManager* call = CallOf(suConId, session, info)) EsmStateProc(*call, {SipDiaEvent::TimeoutInd});
}

// Every request must be answered, or its transaction stays.
void AnswerForNoCall(uint16_t context, SipSuConId suConId, SipSpConId session, uint32_t txnId, SipMethodType method) {
  // A BYE gets 200 even so, since the session that it wants to end is gone anyway; other requests
  // get 481. If no response can be made, nothing is sent.
  const SipAppMsgPtr response =
      SipMngNewResponse(method == SipMethodType::Bye ? kSipStatusOk : kSipStatusCallDoesNotExist);
  if (!response) return;
  // The user agent answers BYE and re-INVITE through functions of their own; the other methods
  // share one that is told the method.
  switch (method) {
    case SipMethodType::Bye: SipUaReleaseSsnRsp(context, session, suConId, txnId, *response); break;
    case SipMethodType::Invite: SipUaModifySsnRsp(context, session, suConId, txnId, *response); break;
    default: SipUaSsnRequestRsp(context, session, suConId, txnId, method, *response);
  }
}

void SipUaModifySsnInd(uint16_t context, SipSuConId suConId, SipSpConId session, uint32_t txnId, SipMsg* reInvite,
                       Info info) {
  APP_LOG_INFO("SipUaModifySsnInd 2:  uactxid :%u,spconid :%u,ulSuConId:%u,sptxnid:%u", context, Number(session),
               Number(suConId), txnId);
  SipManager* call = CallOf(suConId, session, info);
  if (call == nullptr) return AnswerForNoCall(context, suConId, session, txnId, SipMethodType::Invite);
  SipUaLogIndication("SipDiaModificationReqInd", SipDiaModificationReqInd(*call, txnId, *reInvite), *reInvite);
}

void SipUaModifySsnCfm(uint16_t, SipSuConId suConId, SipSpConId session, uint32_t txnId, SipMsg* response, Info info) {
  if (SipManager* call = CallOf(suConId, session, info)) {
    SipUaLogIndication("SipDiaModificationRspInd", SipDiaModificationRspInd(*call, txnId, *response), *response);
  }
}

void SipUaModifySsnCancelInd(uint16_t, SipSuConId suConId, SipSpConId session, uint32_t, SipMsg* cancel, Info info) {
  if (SipManager* call = CallOf(suConId, session, info)) EsmStateProc(*call, {SipDiaEvent::CancelInd, cancel});
}

void SipUaReleaseSsnInd(uint16_t context, SipSuConId suConId, SipSpConId session, uint32_t txnId, SipMsg* bye,
                        Info info) {
  SipManager* call = CallEndingWith(suConId, session, info);
  // Also reached when the BYE ends just one branch of a call that lives on in others. The peer
  // gets its 200, and the call hears nothing of it.
  if (call == nullptr) return AnswerForNoCall(context, suConId, session, txnId, SipMethodType::Bye);
  SipUaLogIndication("SipDiaByeReqInd", SipDiaByeReqInd(*call, txnId, *bye), *bye);
}

void SipUaReleaseSsnCfm(uint16_t, SipSuConId suConId, SipSpConId session, uint32_t, SipMsg* answer, Info info) {
  if (SipManager* call = CallEndingWith(suConId, session, info)) {
    // Cleared before the event is fed, so that whatever the event sets off does not find the ended
    // session in the call.
    call->ulSpConId = SipSpConId::None;
    // The stack's own BYE tells why it was sent.
    EsmStateProc(*call, {SipDiaEvent::ByeSuccInd, answer, SipDiaEndStatusOfCause(info.ulRelCause)});
  }
}

// A failure of the INVITE itself ends all its branches.
void SipUaRelComSsnInd(uint16_t, SipSpConId session, SipSuConId suConId, SipMsg* message, Info info) {
  SipManager* call = CallOf(suConId, session, info);
  if (call == nullptr) return;
  const bool isFailure = message != nullptr && message->IsResponse() && SipIsFailure(message->iStatusCode);
  // Tells a refusal of the INVITE itself, such as a 486, from a failed response to another
  // request, such as a PRACK. The first ends the whole call, the second possibly just one branch.
  // It is worked out before anything is removed, because it depends on the call's state.
  const bool setupFailed =
      isFailure && SipDiaIsIn(*call, kSipCallerReq) && message->MethodType() == SipMethodType::Invite;
  // The other branches have to go first. Otherwise SipDiaLoseSession could find the call still
  // alive in one of them, and the failure would never reach PassResponse.
  if (setupFailed) SipDiaDeleteCloneSsn(*call, session);
  if (!SipDiaLoseSession(*call, session)) return;
  call->ulSpConId = SipSpConId::None;

  if (setupFailed) {
    // While our side has not answered yet, a request that ends the session counts as the caller
    // giving up.
    PassResponse(*call, *message);
  } else if (message != nullptr && message->IsRequest() && SipDiaIsIn(*call, kSipCalleeReq)) {
    EsmStateProc(*call, {SipDiaEvent::CancelInd, message});
  } else {
    // A failed response supplies its own status, translated for the call's transport. Without one,
    // the stack's release cause has to tell why the call ended.
    const uint32_t status = isFailure ? SipMngGetTptFailStatusCode(call->Transport(), message->iStatusCode)
                                      : SipDiaEndStatusOfCause(info.ulRelCause);
    EsmStateProc(*call, {.ulEvent = SipDiaEvent::ByeSuccInd, .ulStatus = status});
  }
}

// The transaction id matters only for INFO, whose entry in the request queue is found by it.
// Responses to methods not listed are dropped without an error.
uint32_t PassInDialogResponse(SipManager& call, uint32_t txnId, const SipMsg& response) {
  switch (response.MethodType()) {
    case SipMethodType::Bye: return SipDiaByeRspInd(call, response);
    case SipMethodType::Info: return SipDiaInfoRspInd(call, txnId, response);
    case SipMethodType::Prack: return SipDiaPrackRspInd(call, response);
    case SipMethodType::Update:
    case SipMethodType::Options: return SipDiaUpdateRspInd(call, response);
    default: return kOk;
  }
}

void SipUaSsnRequestCfm(uint16_t, SipSuConId suConId, SipSpConId session, uint32_t txnId, SipMsg* response, Info info) {
  if (SipManager* call = CallOf(suConId, session, info)) {
    SipUaLogIndication("ERROR", PassInDialogResponse(*call, txnId, *response), *response);
  }
}

// A call that the host ended while the MESSAGE was read answers it as it ends its dialog.
uint32_t SipDiaMessageReqInd(SipManager& call, uint32_t txnId, const SipMsg& message) {
  const uint32_t id = call.ulId;
  // Unlike an INFO, which is answered before it is read, a MESSAGE has to be served first, because
  // serving it yields the status of the answer. That is why the id is compared afterwards.
  const uint32_t status = SipDimServeMessage(call, message);
  return call.ulId == id ? SipDiaAnswerRequest(call, txnId, SipMethodType::Message, status) : kOk;
}

uint32_t PassInDialogRequest(SipManager& call, uint32_t txnId, SipMsg& request) {
  switch (request.MethodType()) {
    case SipMethodType::Info: return SipDiaInfoReqInd(call, txnId, request);
    case SipMethodType::Message: return SipDiaMessageReqInd(call, txnId, request);
    case SipMethodType::Prack: return SipDiaPrackReqInd(call, txnId, request);
    case SipMethodType::Update: return SipDiaUpdateReqInd(call, txnId, request);
    // Methods without a function of their own, such as OPTIONS, are just answered with 200.
    default: return SipDiaAnswerRequest(call, txnId, request.MethodType(), kSipStatusOk);
  }
}

void SipUaSsnRequestInd(uint16_t context, SipSuConId suConId, SipSpConId session, uint32_t txnId, SipMsg* request,
                        Info info) {
  SipManager* call = CallOf(suConId, session, info);
  if (call == nullptr) return AnswerForNoCall(context, suConId, session, txnId, request->MethodType());
  APP_LOG_INFO("ulOldSpTxnId=%u,new ulSpTxnId=%u", call->ulSpTxnId, txnId);
  SipUaLogIndication("ERROR", PassInDialogRequest(*call, txnId, *request), *request);
}

// The stack refreshes sessions only for an application that listens.
void OnRefreshSent(uint16_t, SipSuConId, SipSpConId, uint32_t, Info) {}

}  // namespace

// Sets only the entries listed and leaves the rest of the table as the caller passed it.
void SipDiaFillIndications(SipUaHiFns& indications) {
  indications.pfnSipUaSetupSsnInd = SipUaSetupSsnInd;
  indications.pfnSipUaCloneSsnInd = SipUaCloneSsnInd;
  indications.pfnSipUaAlertingInd = SipUaAlertingInd;
  indications.pfnSipUaConnectInd = SipUaConnectInd;
  indications.pfnSipUaConnectAckInd = SipUaConnectAckInd;
  indications.pfnSipUaModifySsnInd = SipUaModifySsnInd;
  indications.pfnSipUaModifySsnCfm = SipUaModifySsnCfm;
  // Provisional and final responses to a re-INVITE share one handler, so SipDiaModificationRspInd
  // has to tell them apart by the status code.
  indications.pfnSipUaModifySsnAlertingInd = SipUaModifySsnCfm;
  indications.pfnSipUaModifySsnCancelInd = SipUaModifySsnCancelInd;
  // The ACK of a re-INVITE's 2xx takes the same way as that of the first INVITE.
  indications.pfnSipUaModifySsnAckInd = SipUaConnectAckInd;
  indications.pfnSipUaReleaseSsnInd = SipUaReleaseSsnInd;
  indications.pfnSipUaReleaseSsnCfm = SipUaReleaseSsnCfm;
  indications.pfnSipUaRelComSsnInd = SipUaRelComSsnInd;
  indications.pfnSipUaSrvTxnTimeout = SipUaSrvTxnTimeout;
  indications.pfnSipUaSsnRefreshInviteInd = OnRefreshSent;
  indications.pfnSipUaSsnRefreshUpdateInd = OnRefreshSent;
  indications.pfnSipUaSsnRequestCfm = SipUaSsnRequestCfm;
  indications.pfnSipUaSsnRequestInd = SipUaSsnRequestInd;
}

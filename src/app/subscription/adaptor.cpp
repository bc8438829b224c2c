/*
 * Connects the stack's subscription and REFER indications to the subscription managers. Each
 * handler finds its manager by connection and hands the message to the code that runs the
 * subscription; a new REFER gets a manager of its own first. Where no manager is found, a NOTIFY
 * or a refresh is refused with 481, while a confirmation is dropped. SipSubFillIndications must
 * put the handlers into the stack's table before any of them can run.
 */
#include "app/subscription/adaptor.h"

#include "app/core/engine.h"
#include "app/core/line_lookup.h"
#include "app/core/manager_pool.h"
#include "app/core/new_message.h"
#include "app/core/ua_adaptor.h"
#include "app/out_of_dialog/capabilities.h"
#include "app/subscription/connection.h"
#include "app/subscription/events.h"
#include "app/subscription/feeders.h"
#include "app/subscription/indications.h"
#include "app/subscription/refer/machine.h"
#include "app/subscription/refer/received.h"
#include "app/subscription/refer/requests.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "ua/api/connections.h"
#include "ua/api/subscriptions.h"

namespace {

SipManager* Indicated(SipSuConId suConId, const SipUaIndInfo& info) {
  return SipUaIndicatedManager(suConId, SipMngType::Subscription, info);
}

// The connection is released even when no response could be made, so a refused REFER does not
// leave it behind.
void RefuseRefer(uint16_t context, SipUaConnIds connection, uint32_t spTxnId, uint32_t status) {
  if (const SipAppMsgPtr response = SipMngNewResponse(status)) {
    SipUaSetupRefRsp(context, connection.ulSpConId, connection.ulSuConId, spTxnId, *response);
  }
  SipUaRelComSubCb(context, connection.ulSpConId, connection.ulSuConId);
}

const SipManager* CallOfDialog(const SipUaIndInfo& info) {
  // None must be ruled out before the search, or a call that has no connection yet would match it.
  if (info.pstRelatedConn == nullptr || info.pstRelatedConn->ulSpConId == SipSpConId::None) return nullptr;
  return SipMngFindIf(SipMngType::Call,
                      [&info](const SipManager& call) { return call.ulSpConId == info.pstRelatedConn->ulSpConId; });
}

bool AsksForCallback(const SipMsg& request) {
  // True only for a sip or similar Request-URI with the parameter m=ACB. The value is compared
  // exactly, so "acb" does not count.
  const SipUri* uri = SipDsmGetReqUriFromMsg(request)->AsSipUri();
  const SipNameValue* mode = uri != nullptr ? SipDsmGetGenericParamByName(uri->pUriParams, "m") : nullptr;
  return mode != nullptr && mode->strValue.View() == "ACB";
}

// Takes a REFER from the peer. The line comes from the call in whose dialog it arrived, or else is
// looked up from the request and the peer's address. Until a manager exists, a refusal names only
// the stack's own connection; after that it names both ids. The manager is made a REFER manager
// and given its connection before the request is handed on.
void SipUaSetupRefInd(uint16_t context, SipSpConId spConId, uint32_t spTxnId, SipMsg* request,
                      const SipUaIndInfo& info) {
  const SipManager* call = CallOfDialog(info);
  const std::optional<uint32_t> line = call != nullptr ? call->Line() : SipMngLookupLineId(*request, info.pstPeerAddr);
  if (!line) {
    APP_LOG_WARNING("line not found:%#08x<->%#08x!", Number(spConId), spTxnId);
    return RefuseRefer(context, {spConId}, spTxnId, kSipStatusNotFound);
  }
  SipManager* refer = SipMngAssignManager(*line, SipMngType::Subscription);
  if (refer == nullptr) {
    APP_LOG_ERROR("SipMngAssignManager fail, Error = %u", kFailed);
    return RefuseRefer(context, {spConId}, spTxnId, kSipStatusTemporarilyUnavailable);
  }

  SipSubMakeReferManager(*refer);
  refer->stSubscribeManager.bAutoCallback = AsksForCallback(*request);
  SipUaAdoptConnection(*refer, context, spConId, spTxnId, info);
  // A REFER inside a call joins that call and uses its Contact, while one outside any dialog keeps
  // the manager's own.
  if (call != nullptr) {
    SipSubJoinCall(*refer, *call);
    refer->stContactEnd = call->stContactEnd;
  }
  const SipSuConId id = refer->SuConId();
  // The stack learns our id before the request is processed, so whatever that sends can already go
  // by both ids.
  SipUaSetupAck(context, spConId, id);
  SipUaGiveAsd(*refer, id);

  const uint32_t status = SipSubReferReqInd(*refer, *request);
  // Processing may end the manager or leave it with another id. It is then no longer ours to
  // refuse or free, so both happen only if the id still matches.
  if (status == kOk || refer->SuConId() != id) return;
  APP_LOG_ERROR("SipSubReferReqInd fail, Error = %u", status);
  RefuseRefer(context, {spConId, id}, spTxnId, status);
  SipMngFreeManager(*refer);
}

void SipUaSetupRefCfm(uint16_t, SipSuConId suConId, SipSpConId, uint32_t, SipMsg* response, const SipUaIndInfo& info) {
  if (SipManager* refer = Indicated(suConId, info)) SipSubReferResponseInd(*refer, *response);
}

// The answer to a SUBSCRIBE that a later one has overtaken says nothing about the subscription any more.
void SipUaSetupSubCfm(uint16_t, SipSuConId suConId, SipSpConId, uint32_t suTxnId, SipMsg* response,
                      const SipUaIndInfo& info) {
  SipManager* subscription = Indicated(suConId, info);
  // For example, if SUBSCRIBE 7 was followed by 8, ulSuTxnId is 8 and a late answer to 7 is
  // dropped here.
  if (subscription == nullptr || suTxnId != subscription->ulSuTxnId) return;
  SipUaLogIndication("SipSubRspInd", SipSubRspInd(*subscription, *response), *response);
}

// The answer comes first, so nothing that the body or the host does can change it.
void SipUaNotifySubInd(uint16_t context, SipSuConId suConId, SipSpConId spConId, uint32_t spTxnId, SipMsg* notify,
                       const SipUaIndInfo& info) {
  SipManager* manager = Indicated(suConId, info);
  // A NOTIFY for a subscription that we no longer hold gets 481, which tells the notifier to stop
  // (RFC 6665), and the stack's connection is released as well.
  if (manager == nullptr) {
    if (const SipAppMsgPtr refusal = SipMngNewResponse(kSipStatusCallDoesNotExist)) {
      SipUaNotifySubRsp(context, spConId, suConId, spTxnId, *refusal);
    }
    SipUaRelComSubCb(context, spConId, suConId);
    return;
  }
  // If no response can be made, the NOTIFY is still processed; only the answer is left out.
  if (const SipAppMsgPtr response = SipSubCreateSsnRsp(*manager, kSipStatusOk)) {
    SipUaNotifySubRsp(context, spConId, suConId, spTxnId, *response);
  }
  // A state that only reads the body, and stays, counts as a refusal.
  const uint32_t result = SipSubNotifyReqInd(*manager, *notify, info.pstPeerAddr);
  if (result != SIP_E_ERR_WRONG_STATE) SipUaLogIndication("SipSubNotifyReqInd", result, *notify);
}

void SipUaNotifySubCfm(uint16_t, SipSuConId suConId, SipSpConId, uint32_t, SipMsg* response, const SipUaIndInfo& info) {
  if (SipManager* refer = Indicated(suConId, info)) {
    SipUaLogIndication("SipSubNotifyRspInd", SipSubNotifyRspInd(*refer, *response), *response);
  }
}

// Every refusal of a first SUBSCRIBE or REFER comes this way, a challenge too: the stack's subscription is gone.
void SipUaRelComSubInd(uint16_t, SipSuConId suConId, SipSpConId, SipMsg* message, const SipUaIndInfo& info) {
  SipManager* manager = Indicated(suConId, info);
  if (manager == nullptr) return;
  // The connection is forgotten before the events below run, so their steps do not find an id that
  // the stack has already released.
  manager->ulSpConId = SipSpConId::None;
  // With no message, with a request, or with a response that is no failure, there is no refusal to
  // read, and the machine gets a plain failure. A real refusal goes to the reader for its kind,
  // where a challenge can still be answered.
  if (message == nullptr || !message->IsResponse() || !SipIsFailure(message->iStatusCode)) {
    EsmStateProc(*manager, {SipSubEvent::Failure});
  } else if (manager->stSubscribeManager.ucSubOpType == SipSubOpType::Refer) {
    SipSubReferResponseInd(*manager, *message);
  } else {
    SipUaLogIndication("SipSubRspInd", SipSubRspInd(*manager, *message), *message);
  }
}

// Only the subscription of a REFER that we took has a notifier here.
void SipUaRefreshSubInd(uint16_t context, SipSuConId suConId, SipSpConId spConId, uint32_t spTxnId, SipMsg* request,
                        const SipUaIndInfo& info) {
  SipManager* refer = Indicated(suConId, info);
  // Our own subscriptions are refused here like unknown ones, since we are the subscriber in them
  // and have nothing to refresh for the peer.
  if (refer != nullptr && SipSubIsNotifier(*refer)) return SipSubRefreshReferInd(*refer, *request, spTxnId);
  if (const SipAppMsgPtr refusal = SipMngNewResponse(kSipStatusCallDoesNotExist)) {
    SipUaRefreshSubRsp(context, spConId, suConId, spTxnId, *refusal);
  }
}

// OPTIONS, INFO and their like in a subscription's dialog.
void SipUaSubRequestInd(uint16_t context, SipSuConId suConId, SipSpConId spConId, uint32_t spTxnId, SipMsg* request,
                        const SipUaIndInfo& info) {
  const SipManager* manager = Indicated(suConId, info);
  const SipAppMsgPtr response = SipMngNewResponse(kSipStatusOk);
  if (!response) return;
  // Capabilities are described from the manager, so they are added only when one was found and the
  // method is OPTIONS; the others get a bare 200.
  if (manager != nullptr && request->MethodType() == SipMethodType::Options) {
    SipMngAddOptionsCapabilities(*response, *manager);
  }
  SipUaSubRequestRsp(context, spConId, suConId, spTxnId, request->MethodType(), *response);
}

}  // namespace

// The answers to a first SUBSCRIBE, to a refresh and to another request in the dialog share one
// handler, so the test for an overtaken transaction covers all three. Handlers added here must
// keep the signature of their slot in the table.
void SipSubFillIndications(SipUaHiFns& indications) {
  indications.pfnSipUaSetupRefInd = SipUaSetupRefInd;
  indications.pfnSipUaSetupRefCfm = SipUaSetupRefCfm;
  indications.pfnSipUaSetupSubCfm = SipUaSetupSubCfm;
  indications.pfnSipUaRefreshSubInd = SipUaRefreshSubInd;
  indications.pfnSipUaRefreshSubCfm = SipUaSetupSubCfm;
  indications.pfnSipUaSubRequestCfm = SipUaSetupSubCfm;
  indications.pfnSipUaNotifySubInd = SipUaNotifySubInd;
  indications.pfnSipUaNotifySubCfm = SipUaNotifySubCfm;
  indications.pfnSipUaRelComSubInd = SipUaRelComSubInd;
  indications.pfnSipUaSubRequestInd = SipUaSubRequestInd;
}

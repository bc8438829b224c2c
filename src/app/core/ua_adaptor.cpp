/*
 * Connects the user agent's callbacks with the application's managers. SipUaRegUaExitFn fills a
 * table of indications, with the dialog and subscription code adding their own, and installs it
 * before the hooks. When a callback here runs, the stack's connection id serves as the manager id
 * for the lookup, and a manager that is gone ends the matter. The helpers at the end note on a
 * manager its connection and the link a message came on; SipUaGiveAsd later addresses the
 * connection by those ids.
 */
#include "app/core/ua_adaptor.h"

#include "app/call/indications.h"
#include "app/core/current_server.h"
#include "app/core/manager_pool.h"
#include "app/headers/digest.h"
#include "app/out_of_dialog/machine.h"
#include "app/out_of_dialog/receiving.h"
#include "app/registration/contact.h"
#include "app/registration/responses.h"
#include "app/subscription/adaptor.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "transport/link_manager/local_addresses.h"
#include "ua/api/connections.h"

namespace {

// One of our own requests has made a connection.
void SipUaAsdUpdateInd(uint16_t context, SipSpConId spConId, SipSuConId suConId) {
  // The manager may have ended since it sent the request, so a miss is no error.
  SipManager* manager = SipMngFind(Number(suConId));
  if (manager == nullptr) return;
  // Both ids must be stored before SipUaGiveAsd, which reads them from the manager.
  manager->usUaCxtId = context;
  manager->ulSpConId = spConId;
  SipUaGiveAsd(*manager, suConId);
}

// The stack is about to send a session refresh or a BYE of its own making.
void SipUaSsnTmrIntrlGenMsg(uint16_t context, SipSuConId suConId, SipSpConId spConId, SipMsg& request, bool*) {
  SipManager* manager = SipMngFind(Number(suConId));
  if (manager == nullptr) {
    APP_LOG_ERROR("can't get the sesssion!");
    return;
  }
  if (!SipAuthGoesWith(*manager)) return;
  // The digest covers the request URI, so it is taken from the very message that is about to go
  // out.
  const std::string uri = SipAuthRequestUri(SipDsmGetReqUriFromMsg(request), context, spConId);
  std::vector<SipAuthorHeader> headers;
  // There can be two headers, one for a server and one for a proxy. They go into the request only
  // after all have been made, so a failure here leaves it as the stack built it.
  if (!SipCreateAuthorHeaders(request.pMemCp, request.MethodType(), uri, *manager, headers)) {
    APP_LOG_ERROR("create auth header failed");
    return;
  }
  for (const SipAuthorHeader& header : headers) SipDsmSetHdrToMsg(header.enHeader, request, header.pstCredentials);
}

// The final response to a REGISTER or to another request outside any dialog.
void SipUaDimCfm(uint16_t, SipSuConId suConId, SipMsg* response, const SipUaIndInfo& info) {
  // The type can be read from the id alone, so a foreign id is turned away before any lookup.
  const SipMngType type = SipMngTypeOf(Number(suConId));
  if (type != SipMngType::Registration && type != SipMngType::OutOfDialog) {
    APP_LOG_WARNING("ulSuConId = %#08x", Number(suConId));
    return;
  }
  SipManager* manager = SipUaIndicatedManager(suConId, type, info);
  if (manager == nullptr) return;
  const uint32_t result = (type == SipMngType::Registration ? SipRegRspInd : SipDimRspInd)(*manager, *response);
  if (result != kOk) APP_LOG_WARNING("SipDimRspInd or SipRegRspInd = %#08x", result);
}

// Runs after SipUaRegUaHiFnInit, so a slot that nobody fills keeps the value from there.
void FillIndications(SipUaHiFns& indications) {
  indications.pfnSipUaAsdUpdateInd = SipUaAsdUpdateInd;
  indications.pfnSipUaDimCfm = SipUaDimCfm;
  indications.pfnSipUaDimInd = SipUaDimInd;
  SipDiaFillIndications(indications);
  SipSubFillIndications(indications);
}

}  // namespace

// Both tables are initialised before either is registered, so a failure at that stage leaves
// nothing installed.
uint32_t SipUaRegUaExitFn() {
  SipUaHiFns indications;
  SipUaHookFns hooks;
  if (SipUaRegUaHiFnInit(&indications) != kOk || SipUaRegHookFnInit(&hooks) != kOk) {
    APP_LOG_ERROR("SipStackCfgUaInstallCallbackFun:  SipUaRegUaHiFnInit  \n");
    return kFailed;
  }
  FillIndications(indications);
  if (SipUaRegUaHiFn(&indications) != kOk) {
    APP_LOG_ERROR("SipStackCfgUaInstallCallbackFun:  SipUaRegUaHiFn  \n");
    return kFailed;
  }
  hooks.pfnSipUaSsnTmrIntrlGenMsg = SipUaSsnTmrIntrlGenMsg;
  // A failure is only logged and the result stays 0. What is lost then is the credentials on
  // requests that the stack makes by itself.
  if (const uint32_t result = SipUaRegHookFn(&hooks); result != kOk) APP_LOG_ERROR("SipUaRegHookFn err[%u]", result);
  return kOk;
}

void SipMngUpdateSvrAddrFromNw(SipSvrLink& link, const SipUaIndInfo& info) {
  // A null id means that the indication names no link, and the one noted before stays.
  if (info.ulAppConnectId != kSipNullU32) SipMngUpdateSvrAddr(link, {info.ulAppConnectId, info.ulLinkTimeStamp});
}

// The link is noted during the lookup, so a handler that gets the manager already sees the link of
// the current message.
SipManager* SipUaIndicatedManager(SipSuConId suConId, SipMngType type, const SipUaIndInfo& info) {
  SipManager* manager = SipMngFind(Number(suConId), type);
  if (manager != nullptr) SipMngUpdateSvrAddrFromNw(manager->stSvrLink, info);
  return manager;
}

// The contact port changes only if the indication has a local address; the ids are overwritten in
// any case.
void SipUaAdoptConnection(SipManager& manager, uint16_t context, SipSpConId spConId, uint32_t spTxnId,
                          const SipUaIndInfo& info) {
  manager.usUaCxtId = context;
  manager.ulSpConId = spConId;
  manager.ulSpTxnId = spTxnId;
  SipMngUpdateSvrAddrFromNw(manager.stSvrLink, info);
  // A request that came on a link of our own came to its port, which is gone with the link.
  if (info.pstLocalAddr != nullptr) {
    SipMngUpdateContactPort(manager.ulId, static_cast<uint16_t>(SipHllmGetReachablePort(*info.pstLocalAddr)));
  }
}

// A manager without an ASD sends no update. The local reference keeps the text alive until the
// call has returned.
void SipUaGiveAsd(const SipManager& manager, SipSuConId suConId) {
  if (const SipRefStringPtr asd = SipMngCreateAsdInfo(manager)) {
    SipUaUpdateAsd(manager.usUaCxtId, manager.ulSpConId, suConId, asd.get());
  }
}

void SipUaLogIndication(const char* handler, uint32_t result, const SipMsg& message) {
  if (result != kOk) APP_LOG_ERROR("%s  %#08x Ind = %d", handler, result, SipDsmGetStatusCodeFromMsg(message));
}

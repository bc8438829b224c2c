#include "app/out_of_dialog/sending.h"

#include "app/core/manager_pool.h"
#include "app/core/new_message.h"
#include "app/headers/digest.h"
#include "app/headers/identity.h"
#include "app/headers/request_headers.h"
#include "app/headers/routing.h"
#include "app/out_of_dialog/capabilities.h"
#include "app/out_of_dialog/operations.h"
#include "app/out_of_dialog/publication.h"
#include "app/out_of_dialog/receiving.h"
#include "app/registration/instances.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "ua/api/out_of_dialog.h"

namespace {

uint32_t AddAddressing(SipAppMsg& request, SipManager& manager) {
  SIP_TRY(SipAddRequestUri(request, manager.stRemoteEnd));
  SIP_TRY(SipAddFrom(request, manager.stLocalEnd));
  SIP_TRY(SipAddTo(request, manager.stRemoteEnd));
  SipAddContact(request, manager.stContactEnd);
  SipAddServerAddr(request, manager);
  SIP_TRY(SipAddSipcInfoToMsg(request, manager));
  if (manager.aszCallId[0] != '\0') {
    SIP_TRY(SipAddCallID(request, manager.aszCallId));
  } else if (manager.stAccount.bKeepCallId == 0) {
    SIP_TRY(SipAddNewCallID(request));
  }
  return SipAddCSeq(request, ++manager.ulCseq, manager.stDimManager.enMethod);
}

uint32_t AddContent(SipAppMsg& request, SipManager& manager) {
  const SipDimManager& dim = manager.stDimManager;
  if (dim.enMethod == SipMethodType::Publish) return SipDimAddPublication(request, manager);
  if (SipDimIsServerConfOp(dim.ulDimOpType)) SIP_TRY(SipAddSubject(request, "CTC/CTD"));
  return SipAddBody(request, sipDimGetBodyContentType(dim.ulDimOpType), dim.pcBody);
}

}  // namespace

uint32_t sipSendDimReqMsg(SipManager& manager) {
  const uint32_t id = manager.ulId;
  const SipMethodType method = manager.stDimManager.enMethod;
  const SipAppMsgPtr request = SipMngNewRequest(method);
  if (!request) {
    APP_LOG_ERROR("sipSendDimReqMsg: SipApiCreateSipAppReqMsg1 return null!");
    return SIP_E_ERR_ADD_HEADER;
  }
  SIP_TRY(AddAddressing(*request, manager));
  SIP_TRY(AddContent(*request, manager));

  SIP_TRY(SipAddAuthInfo(*request, method, manager));
  if (manager.ulId != id) return SIP_E_ERR_NO_CONNECTION;
  if (const uint32_t result = SipUaDimReq(manager.usUaCxtId, manager.SuConId(), method, *request); result != kOk) {
    APP_LOG_ERROR("SipUaDimReq ret: %u\n", result);
    return kFailed;
  }
  return kOk;
}

uint32_t sipSendDimRspMsg(const SipManager& manager, uint32_t status) {
  const SipAppMsgPtr response = SipMngNewResponse(status);
  if (!response) return SIP_E_ERR_ADD_HEADER;
  SipAddContact(*response, manager.stContactEnd);
  if (status == static_cast<uint32_t>(kSipStatusUnsupportedMediaType))
    SIP_TRY(SipDimAddReadable(*response, manager.stDimManager.enMethod));
  if (manager.stDimManager.enMethod == SipMethodType::Options && SipIsSuccess(static_cast<int32_t>(status))) {
    SIP_TRY(SipMngAddOptionsCapabilities(*response, manager));
  }
  if (SipUaDimRsp(manager.usUaCxtId, manager.ulSpConId, manager.stDimManager.enMethod, *response) != kOk) {
    APP_LOG_ERROR("sipSendDimRspMsg: SipUaDimRsp fail!");
    return kFailed;
  }
  return kOk;
}

const SipManager* SipDimRegistrationOf(uint32_t line) {
  const SipManager* registration = SipMngFind(SipGetLinePriorityRegInstance(line));
  if (registration == nullptr) APP_LOG_ERROR("null reg instance!");
  return registration;
}

SipManager* SipDimNewRequest(const SipManager& registration, SipMethodType method, SipDimOpType operation,
                             std::string body) {
  SipManager* manager = SipMngAssignManager(registration.Line(), SipMngType::OutOfDialog);
  if (manager == nullptr) {
    APP_LOG_ERROR("SipMngAssignManager FAIL \n");
    return nullptr;
  }
  manager->stLocalEnd = registration.stLocalEnd;
  manager->stContactEnd = registration.stContactEnd;
  manager->stRemoteEnd = registration.stRemoteEnd;
  manager->stDimManager = {.enMethod = method, .ulDimOpType = operation, .pcBody = std::move(body)};
  return manager;
}

// The exports that send INFO requests.

#include "app/call/info/info.h"

#include <ucsip/call.h>
#include <ucsip/subscription.h>

#include <string_view>

#include "app/call/api/entry.h"
#include "app/call/info/media_control.h"
#include "app/command/encoders.h"
#include "app/core/manager_pool.h"
#include "app/core/uri_text.h"
#include "app/out_of_dialog/machine.h"
#include "app/registration/instances.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

constexpr XmlCmdFields kUserInfoQuery = {.name = "queryuserInfo", .version = "1.0"};

// The events that application/dtmf-relay and RFC 4733 section 3.2 name.
constexpr std::string_view kDtmfDigits = "0123456789*#ABCD";

uint32_t SipRecord(SipManager& call, uint32_t aim) {
  if (aim != SIP_E_RECORD_START && aim != SIP_E_RECORD_STOP) {
    APP_LOG_ERROR("Unknown enAim, enAim = %u", aim);
    return SIP_E_ERR_PARAM;
  }
  return SipDiaSendInfo(call, aim == SIP_E_RECORD_START ? SipDiaTxnKind::RecordOn : SipDiaTxnKind::RecordOff);
}

uint32_t SipMngSendDialogInfo(SipManager& call, const SipInfoContent* content) {
  if (content == nullptr) return SIP_E_ERR_PARAM;
  const SipContentType type = {TextOf(content->stContentType.aszType), TextOf(content->stContentType.aszSubType)};
  return SipDiaSendInfo(call, SipDiaTxnKind::HostDefined, TextOrEmpty(content->pcBody), &type);
}

uint32_t SipSendINFODTMF(SipManager& call, uint32_t durationMs, char digit) {
  if (kDtmfDigits.find(digit) == std::string_view::npos) {
    APP_LOG_ERROR("not a DTMF digit: %#x", static_cast<uint32_t>(static_cast<unsigned char>(digit)));
    return SIP_E_ERR_PARAM;
  }
  return SipDiaSendINFODTMF(call, durationMs, digit);
}

void AddressLike(SipManager& request, const SipManager& registration) {
  request.stLocalEnd = registration.stLocalEnd;
  request.stRemoteEnd = request.stRequestEnd = registration.stRemoteEnd;
  request.stContactEnd = registration.stContactEnd;
  CopyText(request.stLocalEnd.aszDisplayName, TextOf(request.stAccount.aszDisplayName));
  CopyText(request.stRemoteEnd.aszDisplayName, TextOf(request.stAccount.aszDisplayName));
}

void MakeUserInfoQuery(SipManager& request) {
  const std::string target =
      "sip:conference@" + SipMngUriHost(TextOf(request.stAccount.astServer[request.ucSvrIndex].szDomain));
  CopyText(request.stRemoteEnd.aszURI, target);
  CopyText(request.stRequestEnd.aszURI, target);
  request.stDimManager.ulDimOpType = SipDimOpType::InfoEvent;
  request.stDimManager.pcBody = XmlEncodeCmdAttr(XmlCmdType::NamedCommand, kUserInfoQuery);
}

uint32_t SipSendINFOEvent(uint32_t line, uint32_t eventType) {
  const SipManager* registration = line < SIP_D_MAX_LINE ? SipMngFind(SipGetLinePriorityRegInstance(line)) : nullptr;
  if (registration == nullptr) {
    APP_LOG_ERROR("No registed line=%u", line);
    return SIP_E_ERR_NO_REG_INSTANCE;
  }
  SipManager* request = SipMngAssignManager(line, SipMngType::OutOfDialog);
  if (request == nullptr) {
    APP_LOG_ERROR("SipMngAssignManager fail, Error = %u", kFailed);
    return SIP_E_ERR_NO_MEMORY;
  }
  request->stDimManager.enMethod = SipMethodType::Info;
  AddressLike(*request, *registration);
  if (eventType == SIP_E_EVENT_TYPE_NET_ADDRESS) MakeUserInfoQuery(*request);

  const uint32_t id = request->ulId;
  const uint32_t result = SipDimRequest(*request);
  if (result == kOk) return kOk;
  if (request->ulId == id) SipMngFreeManager(*request);
  APP_LOG_ERROR("SipDimRequest fail, Error = %u", result);
  return result;
}

}  // namespace

uint32_t SIP_SendINFODTMF(uint32_t ulConnectionId, uint32_t ulDuration, const char* pcSignal) {
  if (TextOrEmpty(pcSignal).empty()) {
    APP_LOG_ERROR("QEM_NULL_PTR == pcSignal");
    return SIP_E_ERR_PARAM;
  }
  return SipDiaActOnCall(ulConnectionId,
                         [&](SipManager& call) { return SipSendINFODTMF(call, ulDuration, *pcSignal); });
}

uint32_t SIP_Record(uint32_t ulConnectionId, uint32_t enAim) {
  return SipDiaActOnCall(ulConnectionId, [&](SipManager& call) { return SipRecord(call, enAim); });
}

uint32_t SIP_SendMicMuteState(uint32_t ulConnectionId, uint32_t bMute) {
  return SipDiaActOnCall<SipDiaDeadId::BySlot>(
      ulConnectionId, [&](SipManager& call) { return SipMngSendMicMuteState(call, bMute != 0); });
}

uint32_t SIP_SendDialogInfo(uint32_t ulConnectionId, const SipInfoContent* pstContent) {
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  return SipDiaActOnCall(ulConnectionId, [&](SipManager& call) { return SipMngSendDialogInfo(call, pstContent); });
}

uint32_t SIP_SendINFOEvent(uint32_t ulLineId, uint32_t enEventType, const void* /*pvReserved*/) try {
  APP_ENTRY;
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  return SipSendINFOEvent(ulLineId, enEventType);
}
HOST_CATCH

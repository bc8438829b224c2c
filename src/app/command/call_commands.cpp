// The small control messages that a host sends to the peer of a call.

#include <ucsip/commands.h>
#include <ucsip/conference.h>

#include "app/call/api/entry.h"
#include "app/call/info/info.h"
#include "app/command/encoders.h"
#include "app/core/life_cycle.h"
#include "app/core/manager_pool.h"
#include "host/log.h"
#include "media/channel/channel.h"
#include "platform/util/result.h"

namespace {

uint32_t SendInCall(uint32_t id, SipDiaTxnKind kind, std::string_view body) {
  SipManager* call = SipDiaFindCall(id);
  if (call == nullptr) {
    APP_LOG_ERROR("ulconnection id invalid[0x%x]", id);
    return SIP_E_ERR_NO_CONNECTION;
  }
  const uint32_t result = SipDiaSendInfo(*call, kind, body);
  if (result != kOk) APP_LOG_ERROR("send info failed[%u]", result);
  return result;
}

}  // namespace

uint32_t SIP_SendQosInfo(uint32_t ulConnectionId, const char* pcText) try {
  APP_ENTRY;
  if (pcText == nullptr) return SIP_E_ERR_PARAM;
  return SendInCall(ulConnectionId, SipDiaTxnKind::QosReport, pcText);
}
HOST_CATCH

uint32_t SIP_SendIdrReqInfo(uint32_t ulConnectionId, uint32_t ulStreamKind) try {
  APP_ENTRY;
  const SipManager* call = SipDiaFindCall(ulConnectionId);
  const uint32_t streamId = call != nullptr ? SipChanGetStreamId(call->stDialogManager.ulChanSession, ulStreamKind) : 0;
  return SendInCall(ulConnectionId, SipDiaTxnKind::KeyFrameRequest, XmlEncodePictureFastUpdate(streamId));
}
HOST_CATCH

uint32_t SIP_SendUeCtrlReq(uint32_t ulConnectionId) try {
  APP_ENTRY;
  return SendInCall(ulConnectionId, SipDiaTxnKind::UeControl, XmlEncodeCmdAttr(XmlCmdType::LoginQuery, {}));
}
HOST_CATCH

uint32_t SIP_ReportTermConfCap(uint32_t ulConnectionId, uint32_t bEnableData) try {
  APP_ENTRY;
  const std::string body =
      XmlEncodeCmdAttr(XmlCmdType::InformCapability, {.value = bEnableData != 0 ? "true" : "false"});
  return SendInCall(ulConnectionId, SipDiaTxnKind::ConferenceCaps, body);
}
HOST_CATCH

uint32_t SIP_ServerConfSendJoinInfo(uint32_t ulConnectionId, const char* pcIp, const char* pcAccount) try {
  APP_ENTRY;
  if (pcIp == nullptr || pcAccount == nullptr) return kFailed;
  const std::string body = XmlEncodeCmdAttr(XmlCmdType::JoinInfo, {.account = pcAccount, .ip = pcIp});
  return SendInCall(ulConnectionId, SipDiaTxnKind::ConferenceJoin, body);
}
HOST_CATCH

uint32_t SIP_StartDataConf(uint32_t ulConnectionId) try {
  APP_ENTRY;
  return SendInCall(ulConnectionId, SipDiaTxnKind::DataConference,
                    XmlEncodeCmdAttr(XmlCmdType::StartDataConference, {.value = "1"}));
}
HOST_CATCH

#include "media/bfcp/floor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/entry.h"
#include "host/post.h"
#include "media/bfcp/module.h"
#include "media/bfcp/negotiation.h"
#include "media/channel/logic_channels.h"
#include "media/log_failure.h"

using media::CallBfcp;
using media::ChanFlag;
using media::FindSession;
using media::FloorHolder;

namespace {

constexpr uint32_t kUnusedArgument = 255;

SipcIpAddr AddressOf(const KivBfcpAddr& moduleAddr) {
  SipcIpAddr addr{SIP_E_MEDIA_IP_NONE};
  if (moduleAddr.enKind == KIV_BFCP_ADDR_IPV4) {
    addr.enVersion = SIP_E_MEDIA_IPV4;
    std::copy_n(moduleAddr.aucAddr, sizeof(uint32_t), addr.aucAddr);
  } else if (moduleAddr.enKind == KIV_BFCP_ADDR_IPV6) {
    addr.enVersion = SIP_E_MEDIA_IPV6;
    std::ranges::copy(moduleAddr.aucAddr, addr.aucAddr);
  }
  return addr;
}

KivBfcpSession OpenRecord(const SipChanSession& session) {
  const SipBfcpCfg& cfg = media::Context().stBfcpCfg;
  const bool ipv6 = session.stLocalCap.stSessionInfo.stAddr.enVersion == SIP_E_MEDIA_IPV6;
  KivBfcpSession record{session.ulChanId, {ipv6 ? KIV_BFCP_ADDR_IPV6 : KIV_BFCP_ADDR_IPV4}};
  record.enType = media::BfcpTypeOfTransport(sipchanGetBfcpTransType(session));
  record.enRole = media::DecidedRole(cfg.ulFloorCtrl);
  record.enSetup = cfg.ulSetup == SIP_E_SETUP_ACTPASS ? cfg.ulSetup : media::DecidedSetup(cfg.ulSetup);
  APP_LOG_DEBUG("Init stBfcpOpenParam [trans:%u][floor:%u][setup:%u]!", record.enType, record.enRole, record.enSetup);
  return record;
}

// Calls an entry point that takes the channel id first.
template <typename Entry, typename... Arguments>
uint32_t CallForChannel(const char* name, Entry entry, uint32_t chanId, Arguments... arguments) {
  const uint32_t result = CallBfcp(SIP_E_ERR_BFCP, entry, chanId, arguments...);
  if (result != kOk) APP_LOG_ERROR("%s(0x%x) Error=0x%x", name, chanId, result);
  return result;
}

// The module names a call by its channel id alone. So an event goes behind the latest session serial, and a session
// with a later one cannot be meant.
uint32_t PostEvent(HostMsgId id, uint32_t chanId, uint32_t param, std::string_view text = {}) {
  const uint64_t serial = media::LatestSessionSerial();
  std::string data(reinterpret_cast<const char*>(&serial), sizeof serial);
  return HostPost(id, chanId, param, std::as_bytes(std::span(data.append(text))));
}

struct PostedEvent {
  uint64_t ulSerial = UINT64_MAX;  // For a host that hands back no data.
  std::string_view text;
};

PostedEvent EventOf(const SipPostedMsg& message) {
  PostedEvent event;
  if (message.ulDataLen < sizeof event.ulSerial) return event;
  const std::string_view data(static_cast<const char*>(message.pvData), message.ulDataLen);
  std::memcpy(&event.ulSerial, data.data(), sizeof event.ulSerial);
  event.text = data.substr(sizeof event.ulSerial);
  return event;
}

void OnRequestResult(SipChanSession& session, uint32_t result) {
  if (result == SIP_E_FLOOR_GRANTED) {
    media::CloseAuxChannel(session, SIP_E_CHAN_DIR_RX);
    session.enTkState = FloorHolder::Local;
  }
  session.TellHost(&SipCallFnS::pfnFloorRequestResult, result, kUnusedArgument, kUnusedArgument);
}

void OnRemoteRequest(const SipChanSession& session) {
  if (session.enTkState == FloorHolder::Remote) {
    APP_LOG_DEBUG("remote have bfcp tk already!");
    return;
  }
  session.TellHost(&SipCallFnS::pfnFloorState, true, 0, true);
}

void OnReleased(SipChanSession& session, uint32_t reason) {
  media::CloseAuxChannel(session, SIP_E_CHAN_DIR_RX);
  session.enTkState = FloorHolder::Nobody;
  session.TellHost(&SipCallFnS::pfnFloorState, false, reason, false);
}

}  // namespace

uint32_t SipChanCreateBFCPSession(uint32_t chanId) {
  const auto session = FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  if (session->Has(ChanFlag::BfcpSession)) return kOk;

  const KivBfcpSession record = OpenRecord(*session);
  KivBfcpAddr localAddr{};
  SIP_TRY(LOG_IF_FAILED("KIV_BFCP_Open Error=0x%x", CallBfcp(SIP_E_ERR_BFCP, &KivBfcpFns::pfnOpen, &record,
                                                             &session->usLocalBfcpPort, &localAddr)));
  session->stBfcpLocalAddr = AddressOf(localAddr);
  APP_LOG_DEBUG("open bfcp success chan[%u] port[%u]!", chanId, session->usLocalBfcpPort);
  session->Set(ChanFlag::BfcpSession);
  return kOk;
}

void SipChanDestroyBFCPSession(uint32_t chanId) {
  const auto session = FindSession(chanId);
  if (!session || !session->Has(ChanFlag::BfcpSession)) return;
  const uint32_t result = CallBfcp(kOk, &KivBfcpFns::pfnClose, chanId);
  APP_LOG_DEBUG("close bfcp! chan[%u] closeret=%u", chanId, result);
  session->Set(ChanFlag::BfcpSession, false);
}

uint32_t SipChanRequestAuxToken(uint32_t chanId) {
  const auto session = FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  APP_LOG_INFO("request aux tk req:%u", chanId);
  uint32_t result = SIP_E_ERR_BFCP;
  if (sipchanIsBfcpCapUsable(session->stCommonCap.stMediaCaps.pstBfcp)) {
    result = CallForChannel("KIV_BFCP_Start", &KivBfcpFns::pfnStart, chanId);
  }
  if (result != kOk) PostEvent(HostMsgId::FloorRequestResult, chanId, SIP_E_FLOOR_NOT_REQUESTED);
  return result;
}

uint32_t SipChanReleaseAuxToken(uint32_t chanId) {
  const auto session = FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  APP_LOG_INFO("release aux tk req:%u", chanId);
  if (CallForChannel("KIV_BFCP_Stop", &KivBfcpFns::pfnStop, chanId) != kOk) return SIP_E_ERR_BFCP;
  session->enTkState = FloorHolder::Nobody;
  return kOk;
}

uint32_t SipChanSendAuxTokenRsp(uint32_t chanId, uint32_t granted) {
  const auto session = FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  APP_LOG_INFO("granted aux tk req:%u %u", chanId, granted);
  if (CallForChannel("KIV_BFCP_Response", &KivBfcpFns::pfnResponse, chanId, granted) != kOk) return SIP_E_ERR_BFCP;
  if (granted) {
    media::CloseAuxChannel(*session, SIP_E_CHAN_DIR_TX);
    media::OpenAuxChannel(*session, SIP_E_CHAN_DIR_RX);
    session->enTkState = FloorHolder::Remote;
  }
  return kOk;
}

uint32_t SipChanSendBfcpConfCtrlMsg(uint32_t chanId, const char* message, uint32_t length) {
  if (!media::PeekSession(chanId)) {
    APP_LOG_ERROR("param is invalid");
    return SIP_E_ERR_PARAM;
  }
  const uint32_t result =
      CallForChannel("KIV_BFCP_SendConfCtrlMsg", &KivBfcpFns::pfnSendConfCtrlMsg, chanId, message, length);
  return result == kOk ? SIP_E_OK : SIP_E_ERR_BFCP;
}

uint32_t SipChanOnBFCPCallBack(uint32_t chanId, uint32_t event, uint32_t param, const void* data) try {
  if (event == KIV_BFCP_EVENT_CONF_CTRL) {
    return PostEvent(HostMsgId::BfcpConfCtrl, chanId, 0, {static_cast<const char*>(data), data ? param : 0});
  }
  APP_LOG_INFO("session-id:%u, event:%u, param:%u", chanId, event, param);
  switch (event) {
    case KIV_BFCP_EVENT_REQUEST_RESULT: return PostEvent(HostMsgId::FloorRequestResult, chanId, param);
    case KIV_BFCP_EVENT_RELEASED: return PostEvent(HostMsgId::FloorReleased, chanId, param);
    case KIV_BFCP_EVENT_FLOOR_STATUS: return PostEvent(HostMsgId::FloorStatus, chanId, 0);
    case KIV_BFCP_EVENT_REMOTE_REQUEST: return PostEvent(HostMsgId::FloorRemoteRequest, chanId, param);
    default: APP_LOG_ERROR("unknown message"); return kFailed;
  }
}
HOST_CATCH

void SipChanHandleMsg(const SipPostedMsg& message) {
  const auto session = FindSession(message.ulParam1);
  const PostedEvent event = EventOf(message);
  if (!session || session->ulSerial > event.ulSerial) return;
  switch (static_cast<HostMsgId>(message.ulMsgId)) {
    case HostMsgId::FloorRequestResult: return OnRequestResult(*session, message.ulParam2);
    case HostMsgId::FloorRemoteRequest: return OnRemoteRequest(*session);
    case HostMsgId::FloorReleased: return OnReleased(*session, message.ulParam2);
    case HostMsgId::FloorStatus: return session->TellHost(&SipCallFnS::pfnFloorState, true, 0, false);
    case HostMsgId::BfcpConfCtrl:
      return session->TellHost(&SipCallFnS::pfnBfcpConfCtrlMsg, event.text.data(),
                               static_cast<uint32_t>(event.text.size()));
    default: APP_LOG_WARNING("unknown msg id[%u]", message.ulMsgId);
  }
}

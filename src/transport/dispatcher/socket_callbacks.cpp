#include "transport/dispatcher/socket_callbacks.h"

#include <string>

#include "platform/util/number.h"
#include "platform/util/result.h"
#include "transport/dispatcher/event_handling.h"
#include "transport/dispatcher/framing.h"
#include "transport/dispatcher/glue.h"
#include "transport/dispatcher/link_access.h"
#include "transport/dispatcher/log.h"
#include "transport/dispatcher/registry.h"
#include "transport/dispatcher/servers.h"
#include "transport/link_manager/links.h"

namespace {

using tptd::StreamState;
using zant::Protocol;

constexpr uint32_t kSendNodes = 1000;
constexpr uint8_t kLinkThresholdPercent = 80;
constexpr uint32_t kSocketBufferSize = 196605;  // Rounded up, it holds kTptDMaxStreamMessage and two terminators.
constexpr uint8_t kOn = 1;
constexpr uint32_t kMaxDatagram = 65535;  // RFC 3261 section 18.1.1
constexpr uint8_t kSigCompMark = 0xF8;    // RFC 3320 section 7

uint8_t gDatagram[kMaxDatagram];  // The tick thread's own.

bool IsSigComp(std::string_view data) { return (static_cast<uint8_t>(data.front()) & kSigCompMark) == kSigCompMark; }

// Fills in the event's addresses from the socket component's end points.
uint32_t ConvertAddresses(const ZantSockAddr* local, const ZantSockAddr* remote, TptDConnEvent& event) {
  if (local == nullptr || remote == nullptr) return kSipFailure;
  SIP_TRY(TptDConvertZantAddrtoTptDAddr(*local, event.ulProtocolType, event.stLink, event.stLocalAddr));
  return TptDConvertZantAddrtoTptDAddr(*remote, event.ulProtocolType, event.stLink, event.stRemoteAddr);
}

void RestartIdleTimer(const TptDLink& link) {
  TPTD_LOG_DEBUG("SipTptDHllmUpdateConnectPersistentTimer : %u", link.ulAppConnectId);
  tptd::LinkManager().pfnUpdateConnectPersistentTimer(link.ulAppConnectId);
}

uint32_t SetOption(const TptDLink& link, zant::OptName name, uint32_t value) {
  return tptd::ControlLink(link, zant::LinkRequest::SocketOption,
                           ZantSockOpt{zant::OptLevel::Socket, name, {value}, sizeof value});
}

// Closing a link lingers in the system, so that what we sent last still reaches the peer.
uint32_t SetConnectionOptions(const TptDLink& link, Protocol protocol) {
  if (protocol == Protocol::Sctp) {
    SIP_TRY(tptd::ControlLink(link, zant::LinkRequest::RecvReportMode, zant::RecvMode::DataIndication));
  } else {
    SIP_TRY(SetOption(link, zant::OptName::RecvBuffer, kSocketBufferSize));
  }
  SIP_TRY(SetOption(link, zant::OptName::ReuseAddr, kOn));
  return SetOption(link, zant::OptName::SendBuffer, kSocketBufferSize);
}

uint32_t TptPSetLinkPara(uint32_t appConnId, uint32_t linkId, uint32_t linkTimeStamp, uint8_t serverFlag,
                         Protocol protocol, void* /*vrf*/) {
  const TptDLink link = {appConnId, linkId, linkTimeStamp};
  uint32_t result = kSipOk;
  if (protocol == Protocol::Udp) {
    result = SetOption(link, zant::OptName::RecvBuffer, kSocketBufferSize);
  } else if (serverFlag == ZANT_LINK_CONFIG_SERVER) {
    result = SetOption(link, zant::OptName::ReuseAddr, kOn);
  } else if (serverFlag == ZANT_LINK_CONFIG_CLIENT) {
    result = SetConnectionOptions(link, protocol);
  } else {
    return kSipFailure;
  }
  if (result == kSipOk) return kSipOk;
  tptd::DeleteConnect(link);
  return kSipFailure;
}

uint32_t TptPConnectEventInd(uint32_t appConnId, uint32_t linkId, uint32_t linkTimeStamp, const ZantSockAddr* local,
                             const ZantSockAddr* remote, Protocol protocol, zant::LinkEvent code, uint32_t cause,
                             void* /*vrf*/) {
  TPTD_LOG_INFO("event: %u [%s]", Number(code), tptd::EventName(code));
  TPTD_LOG_INFO("ulAppConnectId=%u,ulLinkId=%u,ulLinkTimeStamp=%u,ulProtocolType=%u", appConnId, linkId, linkTimeStamp,
                Number(protocol));
  if (code > zant::LinkEvent::TlsUnestablish) {
    TPTD_LOG_ERROR("the param is invalid! uc event==butt");
    return kSipFailure;
  }
  // The TLS library keeps its last error for each thread, so it must be read here.
  const bool hasTlsCause = code == zant::LinkEvent::TlsFailure || code == zant::LinkEvent::TlsPeerClose ||
                           code == zant::LinkEvent::TlsUnestablish;
  TptDConnEvent event = {.stLink = {appConnId, linkId, linkTimeStamp},
                         .ulProtocolType = protocol,
                         .ucEvent = code,
                         .ulCause = hasTlsCause ? Number(TptDGetTlsFailCause()) : cause};
  SIP_TRY(ConvertAddresses(local, remote, event));
  TptDLinkReportConnEvent(event);
  TPTD_LOG_DEBUG(" function return .....!");
  return kSipOk;
}

// Reads past keep-alives. `text` stays empty when there is nothing else.
uint32_t PullDatagram(TptDConnEvent& origin, std::string_view& text) {
  const TptDLink& link = origin.stLink;
  ZantSockAddr local;
  ZantSockAddr remote;
  do {
    text = {};
    uint8_t* buffer = gDatagram;
    uint32_t length = sizeof gDatagram;
    uint32_t arrival = 0;
    const uint32_t result = SS_ZantRecvData(link.ulAppConnectId, link.ulLinkId, link.ulLinkTimeStamp, &local, &remote,
                                            &origin.ulProtocolType, &arrival, &length, &buffer);
    if (result == zant::kPullNothing) return kSipOk;
    if (result != zant::kPullDone) {
      TPTD_LOG_ERROR("@SS_ZantRecvData err[%u]!!", result);
      return result;
    }
    if (length == 0) {
      TPTD_LOG_ERROR("@SS_ZantRecvData recv 0 data!");
      return kSipOk;
    }
    text = {reinterpret_cast<const char*>(buffer), length};
  } while (text == "\r\n");

  const uint32_t result = ConvertAddresses(&local, &remote, origin);
  if (result != kSipOk) TPTD_LOG_ERROR("@covert addr error[%u]!", result);
  return result;
}

uint32_t TptPRecvDataInd(uint32_t appConnId, uint32_t linkId, uint32_t linkTimeStamp, const ZantSockAddr* local,
                         const ZantSockAddr* remote, Protocol protocol, uint32_t /*arrival*/, uint32_t /*length*/,
                         uint8_t* /*data*/, void* /*vrf*/) {
  TPTD_LOG_DEBUG("enter");
  if (local == nullptr || remote == nullptr) {
    TPTD_LOG_ERROR("@TptPRecvDataInd param invalid!!");
    return kSipFailure;
  }
  if (protocol != Protocol::Udp && protocol != Protocol::Sctp) {
    TPTD_LOG_ERROR("@TptPRecvDataInd prototype error!!");
    return kSipOk;
  }
  if (!tptd::TakesTraffic()) return kSipOk;  // The datagram stays in the socket until start-up is complete.

  TptDConnEvent origin = {.stLink = {appConnId, linkId, linkTimeStamp}, .ulProtocolType = protocol};
  std::string_view text;
  SIP_TRY(PullDatagram(origin, text));
  if (text.empty()) return kSipOk;
  if (IsSigComp(text)) {
    TPTD_LOG_ERROR("@TPTD_COMPRSD_MSG  but we dont open sigcomp!");
    return kSipOk;
  }
  if (protocol == Protocol::Sctp) RestartIdleTimer(origin.stLink);
  tptd::DeliverUp(text, origin.stLocalAddr, origin.stRemoteAddr, origin.stLink);
  TPTD_LOG_DEBUG("sip message data rcv success !");
  return kSipOk;
}

uint32_t PrepareAcceptedLink(const TptDConnEvent& event) {
  SIP_TRY(SetConnectionOptions(event.stLink, event.ulProtocolType));
  SIP_TRY(tptd::ControlLink(event.stLink, zant::LinkRequest::SigCompState, StreamState::Unknown));
  if (event.stLocalAddr.enProtocol != SipTransportType::Tls) return kSipOk;
  TPTD_LOG_INFO("its tls link , set direct tls now!");
  return tptd::ControlLink(event.stLink, zant::LinkRequest::TlsAtOnce, kOn);
}

// The socket component closes a link that is refused.
uint32_t TptPNewConnectPending(uint32_t listenerConnId, uint32_t listenerLinkId, uint32_t listenerTimeStamp,
                               Protocol protocol, uint32_t linkId, uint32_t linkTimeStamp, const ZantSockAddr* local,
                               const ZantSockAddr* remote, uint32_t* appConnId, void* /*vrf*/) {
  TptDConnEvent event = {.stLink = {kSipNullU32, linkId, linkTimeStamp}, .ulProtocolType = protocol};
  if (appConnId == nullptr || !tptd::TakesTraffic()) return kSipFailure;
  SIP_TRY(ConvertAddresses(local, remote, event));
  TPTD_LOG_INFO("New link ind! LinkId=%u, Timestamp=%u, AppConnId=0x%x, LocalPort=%u, RemotePort=%u", listenerLinkId,
                listenerTimeStamp, listenerConnId, local->usPort, remote->usPort);
  if (protocol == Protocol::Tcp) {
    event.stLocalAddr.enProtocol = tptd::ListenerTransport(listenerConnId);
    event.stRemoteAddr.enProtocol = event.stLocalAddr.enProtocol;
  }
  SIP_TRY(PrepareAcceptedLink(event));
  if (const uint32_t result = tptd::LinkManager().pfnConnectEventInd(event, SipHllmEvent::LinkAccepted);
      result != kSipOk) {
    TPTD_LOG_ERROR("report to hllm failed ulret = %u", result);
    return kSipFailure;
  }
  *appConnId = event.stLink.ulAppConnectId;
  return kSipOk;
}

uint32_t TptPSendDataResultInd(uint32_t appConnId, uint32_t /*linkId*/, uint32_t linkTimeStamp, uint32_t contextWord,
                               uint32_t objId, uint32_t timeStamp, const ZantSockAddr* /*local*/,
                               const ZantSockAddr* /*remote*/, zant::SendOutcome outcome, uint32_t /*sent*/,
                               uint32_t /*length*/, void* /*packet*/, void* /*vrf*/) {
  TPTD_LOG_DEBUG("@@@@@@@@@@@@=%u", Number(outcome));
  const bool isKeepAlive = contextWord == kSipNullU32 && objId == kSipNullU32;
  if (isKeepAlive) return kSipOk;
  const TptDSendTicket ticket = TptDSendTicket::From(contextWord, objId, timeStamp);
  if (outcome == zant::SendOutcome::Sent) {
    TptDSendSuccResult(ticket, appConnId, linkTimeStamp);
  } else {
    TptDSendFailResult(ticket, kTptFailSend, TptDFailClass::Datagram);
  }
  return kSipOk;
}

// Nothing more is taken from the link, so that the rest of a body can never pass for a message.
TptDStreamProgress AbandonStream(const TptDConnEvent& origin, std::string_view data) {
  TPTD_LOG_ERROR("stream cannot be framed, del linkid:%u", origin.stLink.ulLinkId);
  tptd::ControlLink(origin.stLink, zant::LinkRequest::SigCompState, StreamState::Abandoned);
  TptDLinkReportConnEvent(origin);
  return {.ulConsumed = static_cast<uint32_t>(data.size())};
}

// What the stream brought is still answered on the link, which then closes, so that the peer opens a new one; the rest
// is never read. Its idle timer closes it should the host not hear of that.
TptDStreamProgress EndStreamAfterAnswers(const TptDConnEvent& origin, std::string_view data) {
  tptd::ControlLink(origin.stLink, zant::LinkRequest::SigCompState, StreamState::Abandoned);
  SipHllmAbandonLink(origin.stLink);
  TptDStreamLost(origin.stLink);
  return {.ulConsumed = static_cast<uint32_t>(data.size())};
}

TptDStreamProgress CloseStreamSoon(const TptDConnEvent& origin, std::string_view data) {
  TPTD_LOG_ERROR("stream has no usable Content-Length, closing linkid:%u", origin.stLink.ulLinkId);
  return EndStreamAfterAnswers(origin, data);
}

// The whole header lines that the link holds of a message that can never fit, ended as a header section; empty when
// not one line came whole.
std::string HeadOfTooLarge(std::string_view message) {
  constexpr std::string_view kLineEnd = "\r\n";
  constexpr std::string_view kSectionEnd = "\r\n\r\n";
  if (const size_t end = message.find(kSectionEnd); end != std::string_view::npos) {
    return std::string(message.substr(0, end + kSectionEnd.size()));
  }
  const size_t lastLineEnd = message.rfind(kLineEnd);
  if (lastLineEnd == std::string_view::npos) return {};
  return std::string(message.substr(0, lastLineEnd + kLineEnd.size())).append(kLineEnd);
}

// A request too large for the link is still answered 513 (RFC 3261 section 21.5.7), from the head that the link holds,
// and the link then closes.
TptDStreamProgress RefuseTooLarge(const TptDConnEvent& origin, StreamState state, std::string_view data,
                                  uint32_t messageStart) {
  const std::string head = state == StreamState::Plain ? HeadOfTooLarge(data.substr(messageStart)) : std::string();
  if (head.empty()) return AbandonStream(origin, data);
  TPTD_LOG_ERROR("message too large for its link, closing linkid:%u", origin.stLink.ulLinkId);
  tptd::DeliverUp(head, origin.stLocalAddr, origin.stRemoteAddr, origin.stLink, SipTptDArrival::HeadOfTooLarge);
  return EndStreamAfterAnswers(origin, data);
}

TptDStreamProgress FrameStream(const TptDConnEvent& origin, StreamState state, std::string_view data) {
  const TptDLink& link = origin.stLink;
  const auto keepAlives = static_cast<uint32_t>(TptDCountLeadingLineEnds(data));
  if (keepAlives == data.size()) {
    RestartIdleTimer(link);
    return {.ulConsumed = keepAlives};
  }
  // Set before anything goes up, since the answers look at it.
  if (state == StreamState::Unknown) {
    state = IsSigComp(data.substr(keepAlives)) ? StreamState::Compressed : StreamState::Plain;
    tptd::ControlLink(link, zant::LinkRequest::SigCompState, state);
  }

  TptDStreamProgress progress = {.ulConsumed = keepAlives, .bTooLarge = data.size() >= kTptDMaxStreamMessage};
  if (state == StreamState::Plain) {
    progress = TptDPreparseHndl(data, [&](std::string_view message) {
      SipHllmLinkCarriedMessage(link);
      tptd::DeliverUp(message, origin.stLocalAddr, origin.stRemoteAddr, link);
    });
  }
  if (progress.bTooLarge) return RefuseTooLarge(origin, state, data, progress.ulConsumed);
  if (progress.bDiscarded) return CloseStreamSoon(origin, data);
  return progress;
}

uint32_t TptPStreamConvertandDataRecv(uint32_t appConnId, uint32_t linkId, uint32_t linkTimeStamp,
                                      const ZantSockAddr* local, const ZantSockAddr* remote, uint32_t length,
                                      uint8_t* bytes, uint32_t* consumed, uint32_t* needed, void* /*vrf*/) {
  if (bytes == nullptr || consumed == nullptr || needed == nullptr) return kSipFailure;
  *consumed = 0;
  *needed = 0;
  TptDConnEvent origin = {.stLink = {appConnId, linkId, linkTimeStamp}, .ulProtocolType = Protocol::Tcp};
  SIP_TRY(ConvertAddresses(local, remote, origin));
  const auto state = tptd::ReadLink<StreamState>(origin.stLink, zant::LinkInfo::SigCompState);
  if (!state) return kSipFailure;
  if (*state == StreamState::Abandoned) {
    *consumed = length;
    return kSipOk;
  }

  // A peer can talk before the dispatcher has started TLS on a link that it opened.
  const bool lacksTls = origin.stLocalAddr.enProtocol != SipTransportType::Tls &&
                        SipHllmGetLinkTransport(origin.stLink) == SipTransportType::Tls;
  const std::string_view data(reinterpret_cast<const char*>(bytes), length);
  const TptDStreamProgress progress = lacksTls ? AbandonStream(origin, data) : FrameStream(origin, *state, data);
  *consumed = progress.ulConsumed;
  *needed = progress.ulNeeded;
  return kSipOk;
}

uint32_t TptPDatagramRefused(uint32_t appConnId, uint32_t linkId, const ZantSockAddr* /*local*/,
                             const ZantSockAddr* remote, int32_t error, const uint8_t* quote, uint32_t quoted) {
  TptAddr destination{};
  if (remote == nullptr || (quote == nullptr && quoted != 0) ||
      TptDConvertZantAddrtoTptDAddr(*remote, Protocol::Udp, {appConnId, linkId, kSipNullU32}, destination) != kSipOk) {
    return kSipFailure;
  }
  TPTD_LOG_INFO("a datagram to port %d was refused, error %d", destination.iPort, error);
  TptDDestinationRefused(destination, {quote, quoted});
  return kSipOk;
}

constexpr ZantSuCallBackFunc kOwnCallbacks = {
    .pfZantConnectEventIndCallBackFunc = TptPConnectEventInd,
    .pfZantRecvDataIndCallBackFunc = TptPRecvDataInd,
    .pfZantNewConnectPendingCallBackFunc = TptPNewConnectPending,
    .pfZantSendDataResultCallBackFunc = TptPSendDataResultInd,
    .pfZantStreamConvertAndDataRecvCallBackFunc = TptPStreamConvertandDataRecv,
    .pfZantSetConnOptAfterCreateSockCallBackFunc = TptPSetLinkPara,
    .pfZantSuiGetDataFromPacketCallBackFunc = SS_GetRefStrDataAndLen,
    .pfZantSuiPacketDataCopyCallBackFunc = SS_CopyRefStr,
    .pfZantSuiPacketDataFreeCallBackFunc = SS_ReleaseRefStr,
    .pfZantDatagramRefusedCallBackFunc = TptPDatagramRefused,
};

ZantSuCallBackFunc gCallbacks = kOwnCallbacks;

bool IsComplete(const ZantSuCallBackFunc& table) {
  return table.pfZantConnectEventIndCallBackFunc && table.pfZantRecvDataIndCallBackFunc &&
         table.pfZantNewConnectPendingCallBackFunc && table.pfZantSendDataResultCallBackFunc &&
         table.pfZantStreamConvertAndDataRecvCallBackFunc && table.pfZantSetConnOptAfterCreateSockCallBackFunc &&
         table.pfZantSuiGetDataFromPacketCallBackFunc && table.pfZantSuiPacketDataCopyCallBackFunc &&
         table.pfZantSuiPacketDataFreeCallBackFunc;
}

}  // namespace

uint32_t SipTptDRegZantInf(const ZantSuCallBackFunc& table) {
  gCallbacks = IsComplete(table) ? table : kOwnCallbacks;
  gCallbacks.pfZantStreamConvertCallBackFunc = nullptr;  // It would exclude the framing callback.
  return kSipOk;
}

uint32_t tptd::RegisterSocketUser(uint32_t& userId) {
  SIP_TRY(SS_ZantRegisterAppUser(&gCallbacks, nullptr, &userId));
  SS_ZantSetAppUserPara(userId, zant::UserRequest::DynamicNodeNum, &kSendNodes);
  SS_ZantSetAppUserPara(userId, zant::UserRequest::LinkThreshold, &kLinkThresholdPercent);
  SS_ZantSetAppUserPara(userId, zant::UserRequest::RecvBufferSize, &kSocketBufferSize);
  SS_ZantSetAppUserPara(userId, zant::UserRequest::SupportTls, &kOn);
  return kSipOk;
}

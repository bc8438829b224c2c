#include "ua/core/addresses.h"

#include "message/model/header_operations.h"
#include "transport/link_manager/local_addresses.h"
#include "ua/core/interfaces.h"
#include "ua/core/log.h"
#include "ua/core/result.h"

namespace {

constexpr uint32_t kLogFileId = 167;
constexpr auto kAnyTransport = SipTransportType{0x0FFFFFFF};
constexpr int32_t kPlainPort = 5060;
constexpr int32_t kTlsPort = 5061;

uint32_t AskForLocalHost(const SipUaObj& ua, SipMsg& msg, SipRefString* asd, SipHostPort*& host) {
  if (const auto ask = gSipUaHookFns.pfnSipUaGetLocalHost) {
    UA_REFUSE_IF(ua, ask(ua.usUaCxtId, msg, asd, host) != kOk || host == nullptr, ua::kHookRefused);
  } else {
    UA_TRY_AS(ua, kFailed, SipHllmGetLocalHost(msg.pMemCp, asd, host));
  }
  return kOk;
}

}  // namespace

uint32_t SipUaGetLocalHost(const SipUaObj& ua, SipMsg& msg, SipRefString* asd, SipString*& host) {
  host = nullptr;
  SipHostPort* local = nullptr;
  SIP_TRY(AskForLocalHost(ua, msg, asd, local));
  if (local->stHost.iHostType == SipHostType::Name) {
    return SipSmCloneString(msg.pMemCp, SipSmView(local->stHost.pstrHostName), host);
  }
  return SipDsmIpAddrToString(msg.pMemCp, local->stHost, host);
}

uint32_t SipUaUtilGetLocalAddr(const SipUaObj&, SipRefString* asd, TptNwInfo& network) {
  return SipHllmGetLocalAddr(asd, kAnyTransport, network.stSrcAddr);
}

uint32_t SipUtilGetSrcNwInfo(const SipUaObj& ua, TptNwInfo& network, SipRefString* asd) {
  UA_TRY(ua, SipHllmGetLocalAddr(asd, network.stDstAddr.enProtocol, network.stSrcAddr));
  return kOk;
}

uint32_t SipUaUtilGetTptAddrFromUri(const SipVia& via, TptAddr& out) {
  const SipHostPort& host = via.pReceivedIP4IP6 != nullptr ? *via.pReceivedIP4IP6 : via.stSentBy;
  if (SipDsmCopyHostPortToTptAddr(host, out) != kOk) return ua::kNotAnIpAddress;
  out.enProtocol = via.transport.iTransportType;
  out.iPort = via.iRport > 0 ? via.iRport : via.stSentBy.iPort;
  if (out.iPort > 0) return kOk;
  if (out.enProtocol != SipTransportType::Udp && !SipIsLinkOriented(out.enProtocol)) return ua::kUnknownTransport;
  out.iPort = out.enProtocol == SipTransportType::Tls ? kTlsPort : kPlainPort;
  return kOk;
}

uint32_t SipUaUtilCreateUriFromTptAddr(SipMemCp* memCp, const TptAddr& address, SipContact*& out) {
  out = nullptr;
  SipUri uri{.usTtl = kSipNullU16};
  SIP_TRY(SipDsmCopyTptAddrToHostPort(address, uri.stHostPort));
  const SipContact contact{.uri = {SipUriScheme::Sip, &uri}, .ulExpires = kSipNullU32, .stQValue = kSipNoQValue};
  return SipDsmCloneHdrItem(SipHdrId::Contact, memCp, &contact, out);
}

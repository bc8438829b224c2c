/*
 * Translates addresses between the dispatcher's form and those of the socket component and the
 * socket calls, and reads or changes single settings of a link. Nothing about a link is kept here:
 * its index, id and time stamp name it on each call, and the socket component holds the values.
 * When a setting cannot be read, the helpers fall back to a default or an empty value instead of
 * reporting an error.
 */
#include "transport/dispatcher/link_access.h"

#include <cstring>

#include "platform/util/number.h"
#include "transport/dispatcher/log.h"
#include "transport/dispatcher/service_marks.h"

uint32_t TptDConvertTptDAddrtoZantAddr(const TptAddr& address, ZantSockAddr& out) {
  // An address that yields no IP bytes fails here, before `out` is touched.
  const std::span<const uint8_t> bytes = SipDsmIpBytes(address);
  if (bytes.empty()) {
    TPTD_LOG_ERROR("TptDConvertTptDAddrtoZantAddr: pstTptdAddr->enAddressType=%d", Number(address.enAddressType));
    return kSipFailure;
  }
  out = {.usPort = static_cast<uint16_t>(address.iPort), .ucIpAddrNum = 1};
  // The empty braces zero the address field, so the four bytes of an IPv4 address are followed by
  // zeros.
  out.sIpAddr[0] = {address.enAddressType == SipHostType::Ipv6 ? zant::kAddrTypeIpV6 : zant::kAddrTypeIpV4, {}};
  std::memcpy(out.sIpAddr[0].ulIpV6Addr, bytes.data(), bytes.size());
  return kSipOk;
}

uint32_t TptDConvertZantAddrtoTptDAddr(const ZantSockAddr& endPoint, zant::Protocol protocol, const TptDLink& link,
                                       TptAddr& out) {
  out = {.iPort = endPoint.usPort};
  switch (protocol) {
    case zant::Protocol::Tcp:
      // The protocol is the same for both, so the link itself has to be asked. One that cannot be
      // read counts as plain TCP.
      out.enProtocol = tptd::RunsTls(link) ? SipTransportType::Tls : SipTransportType::Tcp;
      break;
    case zant::Protocol::Udp: out.enProtocol = SipTransportType::Udp; break;
    case zant::Protocol::Sctp: out.enProtocol = SipTransportType::Sctp; break;
    case zant::Protocol::None: return kSipFailure;
  }
  const ZantIpAddr& first = endPoint.sIpAddr[0];
  if (first.ulAddrType != zant::kAddrTypeIpV4 && first.ulAddrType != zant::kAddrTypeIpV6) return kSipFailure;
  // The type must be set before the copy, because SipDsmIpBytes takes the length from it: four
  // bytes for IPv4, sixteen for IPv6.
  out.enAddressType = first.ulAddrType == zant::kAddrTypeIpV6 ? SipHostType::Ipv6 : SipHostType::Ipv4;
  std::memcpy(out.aucIpAddr, first.ulIpV6Addr, SipDsmIpBytes(out).size());
  return kSipOk;
}

namespace tptd {

bool RunsTls(const TptDLink& link) { return ReadLink<uint8_t>(link, zant::LinkInfo::TlsFlag).value_or(0) != 0; }

std::optional<uint16_t> LocalPortOf(const TptDLink& link) {
  const auto local = ReadLink<ZantSockAddr>(link, zant::LinkInfo::LocalAddr);
  return local ? std::optional(local->usPort) : std::nullopt;
}

uint32_t SetTypeOfService(uint32_t linkId, uint32_t typeOfService) {
  return SS_ZantSetSockOpt(linkId, net::kLevelIp, net::kOptTypeOfService, &typeOfService,
                           int32_t{sizeof typeOfService});
}

uint32_t DeleteConnect(const TptDLink& link) {
  const uint32_t result = SS_ZantDeleteConnect(link.ulAppConnectId, link.ulLinkId, link.ulLinkTimeStamp);
  ForgetServiceMarks();  // A socket made after it may take its place and stamp.
  return result;
}

net::SockAddr ToSocketAddress(const TptAddr& address) {
  // Sockets take the port in network byte order: 5060, which is 0x13C4, lies in memory as 13 C4.
  net::SockAddr out{address.enAddressType == SipHostType::Ipv6 ? net::kFamilyIpv6 : net::kFamilyIpv4,
                    net::SwapPort(static_cast<uint16_t>(address.iPort))};
  std::memcpy(out.aulAddress.data(), address.aucIpAddr, SipDsmIpBytes(address).size());
  return out;
}

}  // namespace tptd

bool TptDCheckLinkIsEstablished(const TptDLink& link) {
  // A link that can no longer be read counts as Free, so the answer for it is false. Only the
  // transport's state is looked at, not a TLS handshake on top of it.
  const auto state = tptd::ReadLink<zant::LinkState>(link, zant::LinkInfo::State).value_or(zant::LinkState::Free);
  TPTD_LOG_DEBUG("appid=%u, linkid=%u, timestamp=%u,tcp link state = %u", link.ulAppConnectId, link.ulLinkId,
                 link.ulLinkTimeStamp, Number(state));
  return state == zant::LinkState::Connected;
}

uint32_t TptPSetAppConnectId(const TptDLink& link) {
  // The index goes in twice, as part of the link's name and as the value to store, so it must have
  // been assigned before this call.
  return tptd::ControlLink(link, zant::LinkRequest::AppConnectId, link.ulAppConnectId) == zant::kSuccess ? kSipOk
                                                                                                         : kSipFailure;
}

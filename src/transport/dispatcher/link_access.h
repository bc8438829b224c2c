// The dispatcher's view of the socket component: its addresses, and single settings of a link. From any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "transport/dispatcher/link_event.h"
#include "transport/dispatcher/socket_porting.h"

// The four arguments of a dotted IPv4 address in a log record.
#define TPTD_IPV4_ARGS(address) \
  (address).aucIpAddr[0], (address).aucIpAddr[1], (address).aucIpAddr[2], (address).aucIpAddr[3]

uint32_t TptDConvertTptDAddrtoZantAddr(const TptAddr& address, ZantSockAddr& out);
// A TCP end point gets the transport TLS when the link runs it.
uint32_t TptDConvertZantAddrtoTptDAddr(const ZantSockAddr& endPoint, zant::Protocol protocol, const TptDLink& link,
                                       TptAddr& out);

namespace tptd {

constexpr uint8_t kNonBlocking = 0;  // The mode of every socket that we create.
constexpr uint32_t kDscpShift = 2;   // A DSCP value is the upper six bits of the type of service.

// What a link's bytes are; the socket component keeps it for us.
enum class StreamState : uint8_t {
  Unknown = 0,  // An accepted link that has brought nothing yet.
  Plain = 1,
  Compressed = 2,
  Abandoned = 3,  // The framing was lost, and the link is about to be deleted.
};

constexpr bool IsLinkOriented(SipTransportType transport) {
  return transport == SipTransportType::Tcp || transport == SipTransportType::Tls ||
         transport == SipTransportType::Sctp;
}

// `Value` is the type that the item has in socket/info/link_info.h.
template <typename Value>
std::optional<Value> ReadLink(const TptDLink& link, zant::LinkInfo item) {
  Value value{};
  const uint32_t result = SS_ZantGetConnectInfo(link.ulAppConnectId, link.ulLinkId, link.ulLinkTimeStamp, item, &value);
  return result == zant::kSuccess ? std::optional(value) : std::nullopt;
}

template <typename Value>
uint32_t ControlLink(const TptDLink& link, zant::LinkRequest request, Value value) {
  return SS_ZantSetConnectControl(link.ulAppConnectId, link.ulLinkId, link.ulLinkTimeStamp, request, &value);
}

bool RunsTls(const TptDLink& link);
std::optional<uint16_t> LocalPortOf(const TptDLink& link);
uint32_t SetTypeOfService(uint32_t linkId, uint32_t typeOfService);
// At once, without the link manager's knowledge. A TLS link sends its close notification first.
uint32_t DeleteConnect(const TptDLink& link);

net::SockAddr ToSocketAddress(const TptAddr& address);

}  // namespace tptd

bool TptDCheckLinkIsEstablished(const TptDLink& link);
uint32_t TptPSetAppConnectId(const TptDLink& link);

/*
 * Translates addresses and transports between the application's form and the stack's, and picks
 * the local address to use towards a peer. One table serves the transport conversions in both
 * directions. For an IP peer the choice starts from the configured address and is then corrected
 * by what the listening server reports; for a named peer the configuration alone decides.
 */
#include "app/core/local_address.h"

#include <algorithm>

#include "app/core/global.h"
#include "host/log.h"
#include "platform/os/address.h"
#include "platform/util/result.h"
#include "transport/dispatcher/servers.h"

namespace {

struct Transport {
  uint32_t enKind;
  SipTransportType enProtocol;
  const char* pcName;
};

constexpr Transport kTransports[] = {
    {SIP_E_TRANSPORT_UDP, SipTransportType::Udp, "UDP"},
    {SIP_E_TRANSPORT_TCP, SipTransportType::Tcp, "TCP"},
    {SIP_E_TRANSPORT_TLS, SipTransportType::Tls, "TLS"},
};
// It has a name as well, so SipGetTptTypeStr returns a printable string for any value.
constexpr Transport kUnknownTransport = {SIP_E_TRANSPORT_UDP, SipTransportType::None, "UDP"};

// The member pointer chooses the column to search, so the same loop finds a row by enKind or by
// enProtocol. The rows are constants, and the returned reference stays valid.
template <typename Field>
const Transport& FindTransport(Field Transport::*field, Field value) {
  for (const Transport& transport : kTransports) {
    if (transport.*field == value) return transport;
  }
  return kUnknownTransport;
}

SipcAddr ConfiguredAddress(uint32_t family, uint16_t port) {
  const SipLocalAddrCfg& config = SipMngConfig().stLocalAddrCfg;
  SipcAddr address{.enType = family, .usPort = port};
  if (family == SIP_E_ADDR_IPV4) {
    // The bytes are taken as they lie in memory, without a swap, so ulIpv4Addr must already hold
    // them in the order that aucAddr uses.
    std::copy_n(reinterpret_cast<const uint8_t*>(&config.ulIpv4Addr), kIpv4Size, address.aucAddr);
  } else {
    std::copy_n(config.aucIpv6Addr, kIpv6Size, address.aucAddr);
  }
  return address;
}

// The server that really listens may have moved to another port, or listen on every address.
SipcAddr ListeningAddress(uint32_t family, uint32_t transport) {
  SipcAddr address = ConfiguredAddress(family, SipChooseLocalPort(transport));
  TptAddr server = SipConvertToTptDAddr(address, transport);
  // The call gets the configured address in server and overwrites it with the real one. If it
  // fails, the configured address and port stand.
  if (SipTptDGetLocalSrvAddr(server) != kOk) return address;

  const std::span<const uint8_t> bytes = SipDsmIpBytes(server);
  // All zero bytes mean that the server listens on every address, which no peer could be told, so
  // the configured address stays. The port is taken either way: with 5060 configured and the
  // server on 5062, the result is the configured address with 5062.
  if (std::any_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte != 0; }))
    SipConvertToSipcAddr(server, address);
  address.usPort = static_cast<uint16_t>(server.iPort);
  return address;
}

}  // namespace

SipTransportType SipConvertToTptDTptType(uint32_t transport) {
  return FindTransport(&Transport::enKind, transport).enProtocol;
}

uint32_t SipConvertFromTptDTptType(SipTransportType protocol) {
  return FindTransport(&Transport::enProtocol, protocol).enKind;
}

const char* SipGetTptTypeStr(uint32_t transport) { return FindTransport(&Transport::enKind, transport).pcName; }

TptAddr SipConvertToTptDAddr(const SipcAddr& address, uint32_t transport) {
  const bool isIpv4 = address.enType == SIP_E_ADDR_IPV4;
  TptAddr converted{.enAddressType = isIpv4 ? SipHostType::Ipv4 : SipHostType::Ipv6,
                    .iPort = address.usPort,
                    .enProtocol = SipConvertToTptDTptType(transport)};
  std::copy_n(address.aucAddr, isIpv4 ? kIpv4Size : kIpv6Size, converted.aucIpAddr);
  return converted;
}

uint32_t SipConvertToSipcAddr(const TptAddr& address, SipcAddr& out) {
  const std::span<const uint8_t> bytes = SipDsmIpBytes(address);
  if (bytes.empty()) return kFailed;
  // Assigning the whole structure also clears aucAddr, so no bytes of an earlier IPv6 address
  // remain behind an IPv4 one.
  out = {.enType = bytes.size() == kIpv4Size ? SIP_E_ADDR_IPV4 : SIP_E_ADDR_IPV6,
         .usPort = static_cast<uint16_t>(address.iPort)};
  std::copy(bytes.begin(), bytes.end(), out.aucAddr);
  return kOk;
}

SipcIpAddr SipAddrWithoutPort(const SipcAddr& address) {
  SipcIpAddr bare = {.enVersion = address.enType == SIP_E_ADDR_IPV6 ? SIP_E_MEDIA_IPV6 : SIP_E_MEDIA_IPV4};
  std::ranges::copy(address.aucAddr, bare.aucAddr);
  return bare;
}

std::string SipAddrText(const SipcAddr& address) {
  return ZELM_Inet_Ntop(address.enType == SIP_E_ADDR_IPV4 ? OsIpFamily::V4 : OsIpFamily::V6, address.aucAddr);
}

uint32_t SipChooseLocalAddr(uint32_t hostType, uint32_t transport, SipcAddr& local) {
  const SipLocalAddrCfg& config = SipMngConfig().stLocalAddrCfg;
  switch (hostType) {
    case SIP_E_HOST_IPV4:
      if (config.bIpv4Enabled == 0) {
        APP_LOG_ERROR("Not support ipv4");
        return kFailed;
      }
      local = ListeningAddress(SIP_E_ADDR_IPV4, transport);
      return kOk;
    case SIP_E_HOST_IPV6:
      if (config.bIpv6Enabled == 0) {
        APP_LOG_ERROR("Not support ipv6");
        return kFailed;
      }
      local = ListeningAddress(SIP_E_ADDR_IPV6, transport);
      return kOk;
    // A name does not tell the family, so this takes the configured IPv4 address without looking
    // at bIpv4Enabled or the listener. The caller must have set local.usPort, which is read before
    // local is overwritten.
    case SIP_E_HOST_DOMAIN: local = ConfiguredAddress(SIP_E_ADDR_IPV4, local.usPort); return kOk;
    default: APP_LOG_ERROR("Unspport hosttype[%u]", hostType); return kFailed;
  }
}

uint16_t SipChooseLocalPort(uint32_t transport) {
  // The transport kind is itself the index into ausPort, hence the bound check; a kind beyond it
  // gives port 0.
  if (transport < SIP_E_TRANSPORT_BUTT) return SipMngConfig().stLocalAddrCfg.ausPort[transport];
  APP_LOG_ERROR("param is null");
  return 0;
}

/*
 * Works out which local address and port the stack shows to others, and counts how often each port
 * of a configured range is in use. The configuration and the range share one mutex. Look-ups
 * prefer the address held by the caller's `asd` and fall back on the configured IPv4 server,
 * corrected to the port its listener got. The link table marks a port when a link that we opened
 * is recorded and releases it when that record is freed.
 */
#include "transport/link_manager/local_addresses.h"

#include <ucsip/config.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "host/log.h"
#include "transport/dispatcher/link_access.h"
#include "transport/dispatcher/servers.h"
#include "transport/dispatcher/tls_settings.h"
#include "transport/link_manager/links.h"

namespace {

constexpr uint32_t kMaxRangePorts = 64;

struct PortRange {
  uint16_t usFirst = 0;  // 0: there is no range.
  uint16_t usLast = 0;
  uint8_t aucUseCount[kMaxRangePorts] = {};

  // Null outside the range, which also ends the search in SipHllmAllocLocalPort. With a range of
  // 5000 to 5063, port 5063 gives index 63 and port 5064 gives null.
  uint8_t* UseCountOf(int32_t port) {
    return usFirst != 0 && port >= usFirst && port <= usLast ? &aucUseCount[port - usFirst] : nullptr;
  }
};

std::mutex gMutex;  // Guards both.
SipLocalAddrCfg gLocal;
PortRange gRange;

// Needs the lock.
bool HasFamily(SipHostType family) {
  return (family == SipHostType::Ipv4 && gLocal.bIpv4Enabled != 0) ||
         (family == SipHostType::Ipv6 && gLocal.bIpv6Enabled != 0);
}

// All zero when there is none.
TptAddr ConfiguredServer(SipHostType family, SipTransportType protocol) {
  const std::lock_guard lock(gMutex);
  if (!HasFamily(family)) return {};
  TptAddr server = {.enAddressType = family, .enProtocol = protocol};
  switch (protocol) {
    case SipTransportType::Udp: server.iPort = gLocal.ausPort[SIP_E_TRANSPORT_UDP]; break;
    case SipTransportType::Tcp: server.iPort = gLocal.ausPort[SIP_E_TRANSPORT_TCP]; break;
    case SipTransportType::Tls: server.iPort = gLocal.ausPort[SIP_E_TRANSPORT_TLS]; break;
    // Drops the family set above, so that FindLocalServer sees None and reports no server.
    default: return {};
  }
  if (family == SipHostType::Ipv4) {
    std::memcpy(server.aucIpAddr, &gLocal.ulIpv4Addr, kSipIpv4Length);
  } else {
    std::memcpy(server.aucIpAddr, gLocal.aucIpv6Addr, kSipIpv6Length);
  }
  return server;
}

}  // namespace

// Always succeeds: with neither an `asd` address nor a server, `out` is a blank IPv4 address.
uint32_t SipHllmGetLocalAddr(SipRefString* asd, SipTransportType protocol, TptAddr& out) {
  if (const SipAsdInfo* info = SipDsmGetAsdInfo(asd)) {
    out = info->stLocalAddr;
  } else if (!hllm::FindLocalServer(SipHostType::Ipv4, protocol, out)) {
    out = {.enAddressType = SipHostType::Ipv4};
  }
  if (tptd::IsLinkOriented(protocol)) out.iPort = 0;
  out.enProtocol = protocol;
  return kSipOk;
}

// With no address to be found, `out` is still allocated and filled from an all-zero address, and
// the result is kSipOk.
uint32_t SipHllmGetLocalHost(SipMemCp* memCp, SipRefString* asd, SipHostPort*& out) {
  out = SipMmNew<SipHostPort>(memCp);
  if (out == nullptr) {
    ADPT_LOG_ERROR("gSipSystemMemCp.fnAlloc fail!");
    return kSipNoMemory;
  }
  TptAddr local{};
  if (const SipAsdInfo* info = SipDsmGetAsdInfo(asd)) {
    local = info->stLocalAddr;
  } else {
    hllm::FindLocalServer(SipHostType::Ipv4, SipTransportType::Udp, local);
  }
  SipDsmCopyTptAddrToHostPort(local, *out);
  return kSipOk;
}

uint32_t SipHllmGetLocalTarget(SipMemCp* memCp, SipRefString* asd, SipAddrSpec*& out) {
  out = nullptr;
  const SipAsdInfo* info = SipDsmGetAsdInfo(asd);
  if (info == nullptr) return kSipNoMemory;
  SipUri uri = {.usTtl = kSipNullU16};
  SipDsmCopyTptAddrToHostPort(info->stLocalAddr, uri.stHostPort);
  // Must follow the copy, which fills the same structure.
  uri.stHostPort.iPort = kSipNoPort;
  return SipDsmCloneUri(memCp, {SipUriScheme::Sip, &uri}, out) == kSipOk ? kSipOk : kSipNoMemory;
}

// A peer's connection comes from a port on which it need not listen. With our TCP listener open on
// 5060, a source port of 49152 becomes 5060; with none open it stays 49152.
int32_t SipHllmGetReachablePort(const TptAddr& source) {
  if (!tptd::IsLinkOriented(source.enProtocol)) return source.iPort;
  // Only a listener that is open takes connections: the configured port of a transport that is off names nobody.
  TptAddr listener = {.enAddressType = source.enAddressType, .enProtocol = source.enProtocol};
  const bool listens = SipTptDGetLocalSrvAddr(listener) == kSipOk && listener.iPort > 0 &&
                       (source.enProtocol != SipTransportType::Tls || SipTptDHasTlsServerIdentity());
  return listens ? listener.iPort : source.iPort;
}

TptAddr SipHllmGetReachableAddr(const TptAddr& source) {
  TptAddr reachable = source;
  reachable.iPort = SipHllmGetReachablePort(source);
  return reachable;
}

void SipHllmResetLocalServer(const SipLocalAddrCfg& config) {
  {
    const std::lock_guard lock(gMutex);
    gLocal = config;
  }
  // Called without the lock, since freeing a link's record comes back to ReleaseLocalPort, which
  // takes it. The new range follows, so these releases cannot touch its counts.
  SipHllmDelLinkAll();
  const uint16_t first = config.usFirstLocalPort;
  if (first >= config.usLastLocalPort) return;
  const std::lock_guard lock(gMutex);
  // All counts start at zero. A range of 10000 to 10100 is cut to 10000 to 10063. The sum is made
  // in 32 bits, so a range near 65535 does not wrap.
  gRange = {first, static_cast<uint16_t>(std::min<uint32_t>(config.usLastLocalPort, first + kMaxRangePorts - 1))};
}

uint32_t SipHllmAllocLocalPort(uint16_t& port) {
  const std::lock_guard lock(gMutex);
  // The candidate is wider than a port, so that a range ending at 65535 still ends the loop at
  // 65536.
  for (int32_t candidate = gRange.usFirst; uint8_t* uses = gRange.UseCountOf(candidate); ++candidate) {
    if (*uses != 0) continue;
    ++*uses;
    port = static_cast<uint16_t>(candidate);
    return kSipOk;
  }
  return kSipFailure;
}

namespace hllm {

void SetLocalServers(const SipLocalAddrCfg& config) {
  const std::lock_guard lock(gMutex);
  gLocal = config;
  gRange = {};
}

bool HasLocalAddress(SipHostType family) {
  const std::lock_guard lock(gMutex);
  return HasFamily(family);
}

void MarkLocalPort(int32_t port) {
  const std::lock_guard lock(gMutex);
  if (uint8_t* uses = gRange.UseCountOf(port)) ++*uses;
}

// A count of zero stays zero; wrapped to 255, it would make the port look taken.
void ReleaseLocalPort(int32_t port) {
  const std::lock_guard lock(gMutex);
  if (uint8_t* uses = gRange.UseCountOf(port); uses != nullptr && *uses != 0) --*uses;
}

// The address is the configured one, since the server may listen on every address; the port is the one it got.
bool FindLocalServer(SipHostType family, SipTransportType protocol, TptAddr& out) {
  TptAddr server = ConfiguredServer(family, protocol);
  if (server.enAddressType == SipHostType::None) return false;
  // Asked on a copy, from which only the port is taken; if the query fails, the configured port
  // stands.
  if (TptAddr listening = server; SipTptDGetLocalSrvAddr(listening) == kSipOk) server.iPort = listening.iPort;
  out = server;
  return true;
}

}  // namespace hllm

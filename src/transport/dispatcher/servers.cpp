/*
 * Opens, finds and closes the stack's own server sockets, held in a UDP table and a table that TCP
 * and TLS share. A configuration call first deletes the servers that are no longer wanted and then
 * opens each missing address in a free entry, trying higher ports if allowed. A new server is
 * built in a local variable and stored under the mutex once its socket is open, and lookups return
 * copies, so other threads never see one half made. CreateServerTables must run first, since it
 * alone gives the tables their entries.
 */
#include "transport/dispatcher/servers.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/os/address.h"
#include "platform/util/immortal.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/scope_guard.h"
#include "transport/dispatcher/link_access.h"
#include "transport/dispatcher/log.h"
#include "transport/dispatcher/qos.h"
#include "transport/dispatcher/registry.h"
#include "transport/dispatcher/traversal.h"
#include "transport/link_manager/links.h"

namespace {

constexpr uint32_t kBindAttempts = 10;
constexpr int32_t kPortStep = 2;
constexpr int32_t kHighestPort = UINT16_MAX;
constexpr uint32_t kDeleteAttempts = 3;

// A server's connection id: all ones, then a nibble each for family and transport, then the entry's index.
constexpr uint32_t kServerIdMark = 0xFFFF0000;
constexpr uint32_t kFamilyShift = 12;
constexpr uint32_t kTransportShift = 8;
constexpr uint32_t kNibble = 0xF;

// bForce closes servers that already match as well, bAnyAddr binds to the zero address in place of
// the given one, and bNextPort tries higher ports when one is taken.
struct Options {
  bool bForce;
  bool bAnyAddr;
  bool bNextPort;
};

// Only the host's thread writes the entries, so it alone may read them without the lock.
struct ServerTable {
  std::vector<TptDServer> astEntries;
  zant::Protocol enProtocol = zant::Protocol::None;

  bool IsUdp() const { return enProtocol == zant::Protocol::Udp; }
  const char* Name() const { return IsUdp() ? "UDP" : "TCP"; }
};

std::mutex gMutex;  // Never held across a call.
Immortal<ServerTable> gUdp;
Immortal<ServerTable> gTcp;
std::atomic<uint32_t> gTypeOfService;
std::atomic<bool> gUseTunnel;

// The first match in table order wins and is returned as a copy, which stays valid after the lock
// is released. The matcher runs under the mutex, which is not recursive, so it must not call Find
// or Store.
template <typename Matches>
std::optional<TptDServer> Find(const ServerTable& table, Matches matches) {
  const std::lock_guard lock(gMutex);
  const auto server = std::ranges::find_if(
      table.astEntries, [&](const TptDServer& entry) { return entry.bUsed && matches(entry.stAddr); });
  return server != table.astEntries.end() ? std::optional(*server) : std::nullopt;
}

// Storing an empty value frees the entry.
void Store(TptDServer& entry, const TptDServer& value) {
  const std::lock_guard lock(gMutex);
  entry = value;
}

TptAddr AnyAddressLike(TptAddr address) {
  std::ranges::fill(address.aucIpAddr, 0);
  return address;
}

// A listener stays, and keeps its port, while it has accepted links; a peer can add one at any moment.
uint32_t DeleteListener(const TptDServer& server) {
  uint32_t result = kSipFailure;
  // A link accepted between the two calls can make the delete fail, so the pair is repeated, three
  // times at most. The result starts as a failure so that the first round runs.
  for (uint32_t attempt = 0; attempt < kDeleteAttempts && result != kSipOk; ++attempt) {
    SipHllmDelAcceptedLinks(server.stAddr);
    result = tptd::DeleteConnect(server.stLink);
  }
  return result;
}

// An empty list of kept addresses deletes every server in the table.
void DeleteServersExcept(ServerTable& table, std::span<const TptAddr> kept) {
  for (TptDServer& entry : table.astEntries) {
    const auto isEntry = [&](const TptAddr& address) { return SipDsmIsTptAddrEqual(address, entry.stAddr); };
    if (!entry.bUsed || std::ranges::any_of(kept, isEntry)) continue;
    if ((table.IsUdp() ? tptd::DeleteConnect(entry.stLink) : DeleteListener(entry)) != kSipOk) {
      TPTD_LOG_ERROR("SS_ZantDeleteConnect %s fail, ip=%d.%d.%d.%d:%d", table.Name(), TPTD_IPV4_ARGS(entry.stAddr),
                     entry.stAddr.iPort);
    }
    // The entry is freed even when the delete failed and was logged.
    Store(entry, {});
  }
}

// Opens a server only where its port is free both on its own address and on every address.
uint32_t ZantCreatConnectDetectPort(zant::Protocol protocol, bool anyAddress, TptDServer& server) {
  const TptAddr everywhere = AnyAddressLike(server.stAddr);
  const int32_t port = server.stAddr.iPort;
  if (!SipTptDCheckAddrCanBind(everywhere)) {
    TPTD_LOG_ERROR("try to band port(all zero) failed, port: %d", port);
    return kSipFailure;
  }
  ZantSockAddr local;
  SIP_TRY(TptDConvertTptDAddrtoZantAddr(anyAddress ? everywhere : server.stAddr, local));
  TptDLink& link = server.stLink;
  // The server will bind to the zero address in this mode, so the given address needs a probe of
  // its own. Otherwise creating the server on that address is itself the second test.
  uint32_t result = anyAddress && !SipTptDCheckAddrCanBind(server.stAddr) ? kSipFailure : kSipOk;
  if (result == kSipOk) {
    result = SS_ZantCreatConnect(tptd::SocketUser(), link.ulAppConnectId, ZANT_LINK_CONFIG_SERVER, protocol,
                                 tptd::kNonBlocking, &local, nullptr, nullptr, &link.ulLinkId, &link.ulLinkTimeStamp);
  }
  if (result != kSipOk) TPTD_LOG_ERROR("try to band port(local ip) failed, port: %d", port);
  return result;
}

uint32_t BindServer(const ServerTable& table, const Options& options, TptDServer& server) {
  // A reference into the server, so each step changes the address that the next attempt binds and
  // that the caller stores.
  int32_t& port = server.stAddr.iPort;
  for (uint32_t attempt = 1;; ++attempt) {
    const uint32_t result = ZantCreatConnectDetectPort(table.enProtocol, options.bAnyAddr, server);
    if (result == kSipOk) return kSipOk;
    if (!options.bNextPort) {
      TPTD_LOG_ERROR("bind port failed port = %u", static_cast<uint32_t>(port));
      return kSipFailure;
    }
    // Ten attempts in steps of 2 reach 18 above the first port: from 5060 the last one tried is
    // 5078. Near the top the range ends the search: 65533 may still move to 65535, but 65534 may
    // not move on.
    if (attempt == kBindAttempts || port + kPortStep > kHighestPort) {
      if (table.IsUdp()) TPTD_LOG_ERROR("UDP, SS_ZantCreatConnect fail,error =%#x", result);
      return kSipFailure;
    }
    port += kPortStep;
    if (table.IsUdp()) {
      TPTD_LOG_ERROR("Create UDP failed=%u, try to add port: %d", result, port);
    } else {
      TPTD_LOG_ERROR("try to add port, port: %d", port);
    }
  }
}

uint32_t OpenServer(ServerTable& table, const TptAddr& address, const Options& options, TptDServer& entry) {
  if (SipDsmIpBytes(address).empty()) {
    TPTD_LOG_ERROR("%s, TptDConvertTptDAddrtoZantAddr fail", table.Name());
    return kSipFailure;
  }
  TptDServer server = {.stAddr = address, .bUsed = true};
  // For example, family value 1, transport value 2 and entry 3 give 0xFFFF1203. ListenerTransport
  // reads the transport back from this id.
  server.stLink.ulAppConnectId = kServerIdMark | Number(address.enAddressType) << kFamilyShift |
                                 Number(address.enProtocol) << kTransportShift |
                                 static_cast<uint8_t>(&entry - table.astEntries.data());
  SIP_TRY(BindServer(table, options, server));
  // The entry keeps the address that was really bound. A search for a specific source address then
  // misses it, and PrepareUdpSource finds it on its second try with zeros.
  if (options.bAnyAddr) server.stAddr = AnyAddressLike(server.stAddr);
  // The system picks the port when 0 was asked for, so the real one is read from the socket. If
  // that fails, the requested port stays.
  server.stAddr.iPort = tptd::LocalPortOf(server.stLink).value_or(server.stAddr.iPort);
  TPTD_LOG_INFO("%s Create success, port: %d", table.Name(), server.stAddr.iPort);
  Store(entry, server);
  return kSipOk;
}

// Only IPv4 servers are marked. A successful marking replaces the one before it, so among several
// servers the last one marked keeps it. The result is not used: a server works without its
// marking.
void MarkUdpServer(const TptAddr& address) {
  if (address.enAddressType != SipHostType::Ipv4) return;
  win32SetQos(zant::Protocol::Udp, QosHostType::Source, ZELM_Inet_Ntop(OsIpFamily::V4, address.aucIpAddr),
              static_cast<uint32_t>(address.iPort), gTypeOfService >> tptd::kDscpShift);
}

uint32_t ConfigureServers(ServerTable& table, std::span<const TptAddr> addresses, const Options& options) {
  // Without force, servers that match a wanted address stay open along with their links. With
  // force the kept list is empty, so all are closed and opened anew.
  DeleteServersExcept(table, options.bForce ? std::span<const TptAddr>() : addresses);
  for (uint32_t index = 0; index < addresses.size(); ++index) {
    const TptAddr& address = addresses[index];
    // Servers kept above are skipped, as is a repeated address whose first opening got the port it
    // asked for.
    if (Find(table, [&](const TptAddr& open) { return SipDsmIsTptAddrEqual(open, address); })) continue;
    const auto entry = std::ranges::find(table.astEntries, false, &TptDServer::bUsed);
    if (entry == table.astEntries.end()) {
      TPTD_LOG_ERROR("no free server addr space now");
      return kSipOk;
    }
    // A failure ends the pass, but the servers opened before it stay open.
    SIP_TRY(OpenServer(table, address, options, *entry));
    if (!table.IsUdp()) continue;
    const TptAddr bound = entry->stAddr;
    MarkUdpServer(bound);
    // The index is the position in the caller's list, not the table entry, so the receiver can
    // match it to the address it asked for.
    if (bound.iPort != address.iPort) tptd::NotifyPortChanged(index, static_cast<uint16_t>(bound.iPort));
  }
  return kSipOk;
}

}  // namespace

uint32_t SipTptDCfgSrvEx(const SipTptDOptCfg& addresses, bool force, bool anyAddress, bool nextPort) {
  if (!addresses.Fits(SipTptDGetMandCfg())) {
    TPTD_LOG_ERROR("invalid param!");
    return kSipBadArgument;
  }
  // With the tunnel in use no server is opened or closed here, and that counts as success.
  if (gUseTunnel) return kSipOk;
  const Options options = {force, anyAddress, nextPort};
  // UDP goes first; if it fails, the TCP table is left as it was.
  SIP_TRY(ConfigureServers(*gUdp, addresses.pstUdpSrvAddr, options));
  return ConfigureServers(*gTcp, addresses.pstTcpSrvAddr, options);
}

uint32_t SipTptDCfgSrv(const SipTptDOptCfg& addresses) { return SipTptDCfgSrvEx(addresses, false, false, true); }

uint32_t SipTptDGetLocalSrvAddr(TptAddr& address) {
  if (SipTransferIsFirewallMode()) return SipTransferGetLocalAddr(address);
  // The caller's address is both question and answer: only its family and transport are compared,
  // and the server's full address then overwrites it. If no server matches, it is unchanged.
  const std::optional<TptDServer> server =
      Find(address.enProtocol == SipTransportType::Udp ? *gUdp : *gTcp, [&](const TptAddr& open) {
        return open.enAddressType == address.enAddressType && open.enProtocol == address.enProtocol;
      });
  if (!server) return kSipFailure;
  address = server->stAddr;
  return kSipOk;
}

// Not through the socket component: asked for a listener that it has already, that would hand out our own.
bool SipTptDCheckAddrCanBind(const TptAddr& address) {
  if (SipDsmIpBytes(address).empty()) return false;
  const bool isStream = address.enProtocol == SipTransportType::Tcp || address.enProtocol == SipTransportType::Tls;
  const net::SockAddr local = tptd::ToSocketAddress(address);
  net::Socket probe = net::kNoSocket;
  if (SS_Socket(local.usFamily, isStream ? net::kStream : net::kDatagram,
                isStream ? net::kProtocolTcp : net::kProtocolUdp, probe) != 0) {
    return false;
  }
  // Set up only once the socket exists, this closes it on every way out, so the port is free again
  // for the real server.
  const ScopeGuard closer([probe] { SS_CloseSocket(probe); });
  const int32_t reuse = isStream;  // As the server would.
  net::SetOption(probe, net::kLevelSocket, net::kOptReuseAddress, &reuse, sizeof reuse);
  return SS_Bind(probe, local) == 0;
}

uint32_t SipTptDSetDscpValue(uint32_t dscp) {
  // Kept in its shifted form, as the sockets take it; MarkUdpServer shifts it back. Servers that
  // are already open are not marked again from here.
  gTypeOfService = dscp << tptd::kDscpShift;
  return kSipOk;
}

void SipTptDSetUseQub(uint32_t useTunnel) {
  // Only the value 1 turns the tunnel on; any other number turns it off.
  gUseTunnel = useTunnel == 1;
  TPTD_LOG_DEBUG("busequb:%u", useTunnel);
}

namespace tptd {

// Replaces both tables without closing a socket, so earlier servers must be deleted first, as
// DestroyServerTables does.
void CreateServerTables(const SipTptDMandCfg& sizes) {
  const std::lock_guard lock(gMutex);
  *gUdp = {std::vector<TptDServer>(sizes.ulUdpSrvAddrNum), zant::Protocol::Udp};
  *gTcp = {std::vector<TptDServer>(sizes.ulTcpSrvAddrNum), zant::Protocol::Tcp};
}

void DeleteUdpServers() {
  if (!gUseTunnel) DeleteServersExcept(*gUdp, {});
}

void DestroyServerTables() {
  DeleteServersExcept(*gUdp, {});
  DeleteServersExcept(*gTcp, {});
  CreateServerTables({});
}

std::optional<TptDServer> FindUdpServer(const TptAddr& ipAddress) {
  return Find(*gUdp, [&](const TptAddr& open) { return SipDsmIsIpAddrEqual(open, ipAddress); });
}

// Undoes the packing in OpenServer: 0xFFFF1203 shifted right by 8 and masked with 0xF gives
// transport value 2. Whatever is not TLS counts as TCP.
SipTransportType ListenerTransport(uint32_t listenerConnId) {
  const bool isTls =
      static_cast<SipTransportType>(listenerConnId >> kTransportShift & kNibble) == SipTransportType::Tls;
  return isTls ? SipTransportType::Tls : SipTransportType::Tcp;
}

uint32_t TypeOfService() { return gTypeOfService; }

}  // namespace tptd

/*
 * Holds the configured servers of each line and tells whether an address or a host is among them.
 * An account is parsed into a fresh set of lists, which then replaces the line's old set under
 * gMutex. Questions about one line work on a copy, so the DNS cache can be consulted with the lock
 * released. Questions about all lines compare under the lock, and so collect the cached names
 * beforehand. The index of the server in use is one atomic value for the whole program, not one
 * for each line.
 */
#include "transport/link_manager/account_hosts.h"

#include <ucsip/config.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "host/log.h"
#include "message/decoder/decoder.h"
#include "platform/os/address.h"
#include "platform/util/immortal.h"
#include "platform/util/number.h"
#include "platform/util/scope_guard.h"
#include "platform/util/text.h"
#include "transport/link_manager/dns_cache.h"

namespace {

using hllm::Host;
using HostList = std::array<std::optional<Host>, SIP_D_MAX_SERVER>;

// The same index in both lists belongs together: an alternate stands in for the primary in its
// slot. An empty slot was not configured or could not be read.
struct LineHosts {
  HostList astPrimary;
  HostList astAlternate;
};

std::mutex gMutex;  // Never held across a call.
Immortal<std::array<LineHosts, SIP_D_MAX_LINE>> gLines;
std::atomic<uint32_t> gCurrentHostIdx;

// Returns a copy, so callers compare without the lock. A line id beyond the table gives empty
// lists, which match nothing.
LineHosts HostsOf(uint32_t lineId) {
  const std::lock_guard lock(gMutex);
  return lineId < SIP_D_MAX_LINE ? (*gLines)[lineId] : LineHosts();
}

template <typename Matches>
bool HasHost(const LineHosts& line, Matches matches) {
  const auto isMatch = [&](const std::optional<Host>& host) { return host && matches(*host); };
  return std::ranges::any_of(line.astPrimary, isMatch) || std::ranges::any_of(line.astAlternate, isMatch);
}

std::optional<Host> SipHllmParseHostPort(std::string_view server) {
  uint8_t ipv6[kIpv6Size];
  std::string text(server);
  // A bare IPv6 address is put in brackets, as its colons could otherwise be taken for the one
  // before a port.
  if (ZELM_Inet_Pton(OsIpFamily::V6, server, ipv6)) text = "[" + text + "]";
  text.append(kSipParseTerminatorLength, '\0');

  SipHostPort parsed{};
  SipParseDetail detail{};
  // Set up before the parse, so that what the parser allocated is freed on failure too. Host::From
  // copies the name into its own string before this runs.
  const ScopeGuard cleanUp([&parsed] { SipDsmFreeHostPortContent(&gSipSystemMemCp, parsed); });
  const uint32_t result = SipParseHostPort(&gSipSystemMemCp, text, parsed, detail);
  if (result != kSipOk || parsed.stHost.iHostType == SipHostType::None) return std::nullopt;
  return Host::From(parsed);
}

// False for an entry that is set but names no host.
bool ReadServer(const SipServerEntry& entry, std::optional<Host>& host) {
  const std::string_view server = TextOf(entry.szDomain);
  // An unset entry counts as success with the host left empty, so the caller still reads the
  // alternate of that slot.
  if (server.empty()) return true;
  host = SipHllmParseHostPort(server);
  if (!host) {
    ADPT_LOG_ERROR("invalid server:%.*s", TEXT_ARGS(server));
    return false;
  }
  // The port comes from the entry's own field and replaces one written in the server text:
  // "host:5070" with usPort 5062 gives 5062.
  host->stAddr.iPort = entry.usPort;
  return true;
}

LineHosts SipHllmCreateAccountHostList(const SipAccount& account) {
  LineHosts line;
  for (uint32_t index = 0; index < SIP_D_MAX_SERVER; ++index) {
    // A primary that is set but unreadable also drops its alternate, while the other slots are
    // still read. An unreadable alternate only stays empty.
    if (ReadServer(account.astServer[index], line.astPrimary[index])) {
      ReadServer(account.astAlternate[index], line.astAlternate[index]);
    }
  }
  return line;
}

bool IsAddressOf(const Host& host, const TptAddr& address) {
  if (host.IsName()) {
    ADPT_LOG_INFO("The server addr is a domain!");
    // Nothing is queried here: a name without cached addresses matches no address.
    return std::ranges::any_of(hllm::AllCachedAddresses(host.strName, host.stAddr.iPort),
                               [&](const TptAddr& resolved) { return SipDsmIsTptAddrEqual(resolved, address); });
  }
  // A different address family is only logged; the comparison below decides.
  if (host.stAddr.enAddressType != address.enAddressType) {
    ADPT_LOG_ERROR("The server addr is error! Type is %d", Number(host.stAddr.enAddressType));
  }
  return SipDsmIsIpAddrEqual(host.stAddr, address);
}

const char* FamilyName(const TptAddr& address) { return address.enAddressType == SipHostType::Ipv4 ? "IPV4" : "IPV6"; }

}  // namespace

void SipSetHllmServerHost(uint32_t lineId, const SipAccount& account) {
  if (lineId >= SIP_D_MAX_LINE) {
    ADPT_LOG_ERROR("param is invalid!!");
    return;
  }
  // Parsed before the lock is taken, which then covers just the move. The whole line is replaced,
  // so servers absent from the new account are gone.
  LineHosts line = SipHllmCreateAccountHostList(account);
  const std::lock_guard lock(gMutex);
  (*gLines)[lineId] = std::move(line);
}

void SipHllmDestoryAccountHostList() {
  const std::lock_guard lock(gMutex);
  gLines->fill({});
}

uint32_t SipHllmSwitchHostIdx(uint32_t serverIndex) {
  // Only the range is checked; the chosen slot may be empty, and then CurrentServerOfFirstLine
  // returns nothing.
  if (serverIndex >= SIP_D_MAX_SERVER) {
    ADPT_LOG_ERROR("Invalid hostIdx");
    return kSipFailure;
  }
  gCurrentHostIdx = serverIndex;
  return kSipOk;
}

bool SipHllmCheckHostIsValid(uint32_t lineId, const TptAddr& address) {
  // Turns away an address without IP bytes, such as a name. FamilyName depends on this, as it
  // calls everything but IPv4 "IPV6".
  if (SipDsmIpBytes(address).empty()) {
    ADPT_LOG_ERROR("Sorry!  The IP host Not Found!!");
    return false;
  }
  const bool found = HasHost(HostsOf(lineId), [&](const Host& host) { return IsAddressOf(host, address); });
  if (!found) ADPT_LOG_WARNING("Sorry!  The %s host Not Found!!", FamilyName(address));
  return found;
}

bool SipHllmIsIPAddrEqual(const TptAddr& address, const SipHostPort& host) {
  if (SipDsmIpBytes(address).empty()) {
    ADPT_LOG_ERROR("IP Addr not Equal");
    return false;
  }
  if (!IsAddressOf(Host::From(host), address)) {
    ADPT_LOG_WARNING("IP Addr not Equal");
    return false;
  }
  ADPT_LOG_INFO("Find The %s host!!", FamilyName(address));
  return true;
}

namespace hllm {
namespace {

// Runs under gMutex, so callers must fetch names from the DNS cache before they call it.
bool AnyLineHasOneOf(const std::vector<Host>& identities) {
  const auto isPeer = [&](const Host& server) {
    return std::ranges::any_of(identities, [&](const Host& identity) { return identity.IsSameHost(server); });
  };
  const std::lock_guard lock(gMutex);
  return std::ranges::any_of(*gLines, [&](const LineHosts& line) { return HasHost(line, isPeer); });
}

}  // namespace

Host Host::From(const SipHostPort& hostPort) {
  Host host = {.stAddr = {.enAddressType = hostPort.stHost.iHostType, .iPort = hostPort.iPort}};
  if (host.IsName()) host.strName = SipSmView(hostPort.stHost.pstrHostName);
  std::ranges::copy(SipDsmIpBytes(hostPort.stHost), host.stAddr.aucIpAddr);
  return host;
}

bool Host::IsSameHost(const Host& other) const {
  // Ports play no part. The kind of this host picks the comparison, and a name cannot equal a
  // literal server, whose strName is empty.
  return IsName() ? EqualsNoCase(strName, other.strName) : SipDsmIsIpAddrEqual(stAddr, other.stAddr);
}

std::optional<Host> FindLineServer(uint32_t lineId, uint32_t serverIndex) {
  if (serverIndex >= SIP_D_MAX_SERVER) return std::nullopt;
  const LineHosts line = HostsOf(lineId);
  // An unknown line or an empty slot yields no host here.
  return line.astAlternate[serverIndex] ? line.astAlternate[serverIndex] : line.astPrimary[serverIndex];
}

std::optional<Host> CurrentServerOfFirstLine() { return FindLineServer(0, gCurrentHostIdx); }

std::optional<int32_t> FindPortOnFirstLine(const Host& host) {
  const LineHosts line = HostsOf(0);
  // Searches all alternates before any primary. If the host is alternate 3 with port 5070 and
  // primary 0 with port 5062, the answer is 5070. Entries without a positive port are passed over.
  for (const HostList* list : {&line.astAlternate, &line.astPrimary}) {
    for (const std::optional<Host>& server : *list) {
      if (server && server->stAddr.iPort > 0 && server->IsSameHost(host)) return server->stAddr.iPort;
    }
  }
  return std::nullopt;
}

bool IsServerOfAnyLine(const TptAddr& peer) {
  // The peer counts as its own address and as every name the cache links to it, so a server
  // configured either way is found.
  std::vector<Host> identities = {{.stAddr = peer}};
  for (std::string& name : CachedNamesOf(peer)) identities.push_back({std::move(name), {SipHostType::Name}});
  return AnyLineHasOneOf(identities);
}

bool IsLiteralServerOfAnyLine(const TptAddr& peer) { return AnyLineHasOneOf({{.stAddr = peer}}); }

std::vector<std::string> ServerNamesOf(const TptAddr& peer) {
  std::vector<std::string> names = CachedNamesOf(peer);
  // Asked name by name, because AnyLineHasOneOf tells only that something matched, not which. The
  // lock is taken anew for each name.
  std::erase_if(names, [](const std::string& name) { return !AnyLineHasOneOf({{name, {SipHostType::Name}}}); });
  return names;
}

}  // namespace hllm

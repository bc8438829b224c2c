/*
 * Puts the routing elements on an outgoing request: the ASD, the source address and the
 * destination address. SipAddServerAddr works out the manager's current server, either from a
 * literal address or from the DNS cache, and writes it as the destination. On TCP and TLS it then
 * has the link opened, because the source port to be written is not known before that. UseLinkPort
 * carries this port back into the manager and its Contact, so the manager is changed along with
 * the message.
 */
#include "app/headers/routing.h"

#include <algorithm>
#include <optional>

#include "app/bringup/local_servers.h"
#include "app/core/current_server.h"
#include "app/core/global.h"
#include "app/core/local_address.h"
#include "app/headers/builder.h"
#include "app/registration/contact.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "transport/link_manager/dns_cache.h"
#include "transport/link_manager/local_addresses.h"

namespace {

uint32_t AddAddress(SipAppMsg& message, SipIeId id, const TptAddr& address) {
  // The element holds a pointer, so the address is first copied into the message's own memory. A
  // pointer to the parameter would dangle, since callers pass temporaries.
  SipValueBuilder builder(message.pstMemcp);
  TptAddr& copy = builder.New<TptAddr>() = address;
  return SipAddBuiltElement(message, builder, {.enIeId = id, .pValue = &copy});
}

// The manager's index picks one of the cached addresses and wraps around: index 4 with three
// addresses gives the second one, 4 % 3 = 1. The test for an empty list must come before the
// modulo, which would otherwise divide by zero.
std::optional<SipcAddr> ResolvedAddress(const SipManager& manager, const char* name, uint16_t port) {
  std::vector<TptAddr> cached;
  SipcAddr address{};
  if (SipHllmCacheCheckup(name, cached, SipConvertToTptDTptType(manager.Transport()), port) != kOk || cached.empty() ||
      SipConvertToSipcAddr(cached[manager.ulDomainAddrIdx % cached.size()], address) != kOk) {
    APP_LOG_WARNING("Not found in cache %s", name);
    return std::nullopt;
  }
  return address;
}

std::optional<SipcAddr> ServerAddress(const SipManager& manager) {
  SipHostPortCtx host{};
  if (SipMngGetCurrentHost(manager, host) != kOk) {
    APP_LOG_ERROR("server is null!!!!!");
    return std::nullopt;
  }
  // The port comes from the account's server entry for a domain as well as for a literal address;
  // `host` supplies the address alone.
  const uint16_t port = SipMngEffectiveServer(manager.stAccount, SipMngGetRegServerIndex(manager)).usPort;
  // The domain branch must return before the copy below, because `unHost` then holds a name and
  // not address bytes.
  if (host.enType == SIP_E_HOST_DOMAIN) return ResolvedAddress(manager, host.unHost.aszDomain, port);
  SipcAddr address = {.enType = host.enType == SIP_E_HOST_IPV4 ? SIP_E_ADDR_IPV4 : SIP_E_ADDR_IPV6, .usPort = port};
  std::copy_n(host.unHost.aucAddr, sizeof address.aucAddr, address.aucAddr);
  return address;
}

// The request leaves from the link's own port; its Contact names where we listen, so that the server can open a link
// of its own once this one is gone.
void UseLinkPort(SipManager& manager, SipcAddr& local, const SipcAddr& server) {
  // The manager's last port goes in as the starting value, and what SipCreateTCPLocalPort leaves
  // in `local` is kept for the next request. The caller reads the same `local` afterwards to write
  // the source address.
  local.usPort = manager.usLocalPort;
  SipSvrLink link;
  SipCreateTCPLocalPort(local, server, manager.Transport(), link);
  manager.usLocalPort = local.usPort;
  SipMngUpdateSvrAddr(manager.stSvrLink, link);
  const int32_t reachable = SipHllmGetReachablePort(SipConvertToTptDAddr(local, manager.Transport()));
  SipMngUpdateContactPort(manager.ulId, static_cast<uint16_t>(reachable));
}

}  // namespace

uint32_t SipAddSipcInfoToMsg(SipAppMsg& message, const SipManager& manager) {
  const SipRefStringPtr asd = SipMngCreateAsdInfo(manager);
  if (!asd) return SIP_E_ERR_NO_MEMORY;
  return SipApiAddIeToSipAppMsg(message, {.enIeId = SipIeId::Asd, .pValue = asd.get()});
}

uint32_t SipAddSrcAddr(SipAppMsg& message, const TptAddr& address) {
  return AddAddress(message, SipIeId::SrcAddr, address);
}

uint32_t SipAddDestAddr(SipAppMsg& message, uint32_t transport, const SipcAddr& address) {
  return AddAddress(message, SipIeId::DstAddr, SipConvertToTptDAddr(address, transport));
}

void SipAddServerAddr(SipAppMsg& message, SipManager& manager) {
  const std::optional<SipcAddr> server = ServerAddress(manager);
  // The caller is not told: the message then simply carries neither address.
  if (!server) return;
  const uint32_t transport = manager.Transport();
  SipAddDestAddr(message, transport, *server);

  // A copy, so that a link's port never gets into stLocalAddr. On other transports the source
  // keeps the port of stLocalAddr.
  SipcAddr local = manager.stLocalAddr;
  // Must run before the source address is added, as it may change `local.usPort`.
  if (transport == SIP_E_TRANSPORT_TCP || transport == SIP_E_TRANSPORT_TLS) UseLinkPort(manager, local, *server);
  SipAddSrcAddr(message, SipConvertToTptDAddr(local, transport));
  APP_LOG_DEBUG("SipId=%#x, usLocalPort[%u] usRemotePort[%u]", manager.ulId, local.usPort, server->usPort);
}

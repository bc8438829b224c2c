/*
 * Turns the host's address configuration into lists of UDP and TCP server addresses, then tests or
 * opens them. Both SipCfgCheckPortCanBind and SipCfgReConfigLocalServer take their lists from
 * sipcfgGetTptdSrvList, so a test covers the addresses that a reconfiguration would open. A
 * reconfiguration hands its list to either the firewall traversal server or the ordinary ones.
 * SipCreateTCPLocalPort works apart from the lists, on a single link to a server.
 */
#include "app/bringup/local_servers.h"

#include <algorithm>
#include <cstring>

#include "app/core/local_address.h"
#include "app/core/manager.h"
#include "host/entry.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "transport/dispatcher/link_lookup.h"
#include "transport/dispatcher/servers.h"
#include "transport/dispatcher/traversal.h"

namespace {

// `address` is a copy whose port is rewritten for each transport. UDP needs no flag, and TLS
// shares the TCP list: with both flags set, one address gives one UDP entry and two TCP entries.
void AddServers(const SipLocalAddrCfg& config, SipcAddr address, SipTptDOptCfg& list) {
  const auto serverFor = [&](uint32_t transport) {
    address.usPort = config.ausPort[transport];
    return SipConvertToTptDAddr(address, transport);
  };
  list.pstUdpSrvAddr.push_back(serverFor(SIP_E_TRANSPORT_UDP));
  if (config.bTcpEnabled != 0) list.pstTcpSrvAddr.push_back(serverFor(SIP_E_TRANSPORT_TCP));
  if (config.bTlsEnabled != 0) list.pstTcpSrvAddr.push_back(serverFor(SIP_E_TRANSPORT_TLS));
}

bool SipCfgCheckPortCanBind(const SipLocalAddrCfg& config) {
  const SipTptDOptCfg list = sipcfgGetTptdSrvList(config);
  return std::ranges::all_of(list.pstUdpSrvAddr, SipTptDCheckAddrCanBind) &&
         std::ranges::all_of(list.pstTcpSrvAddr, SipTptDCheckAddrCanBind);
}

}  // namespace

SipTptDOptCfg sipcfgGetTptdSrvList(const SipLocalAddrCfg& config) {
  SipTptDOptCfg list;
  if (config.bIpv4Enabled != 0) {
    SipcAddr address = {.enType = SIP_E_ADDR_IPV4};
    // With bAnyAddr the address stays zero, the IPv4 wildcard, and the IPv6 branch below is
    // skipped.
    if (config.bAnyAddr == 0) std::memcpy(address.aucAddr, &config.ulIpv4Addr, sizeof config.ulIpv4Addr);
    AddServers(config, address, list);
  }
  if (config.bIpv6Enabled != 0 && config.bAnyAddr == 0) {
    SipcAddr address = {.enType = SIP_E_ADDR_IPV6};
    std::ranges::copy(config.aucIpv6Addr, address.aucAddr);
    AddServers(config, address, list);
  }
  return list;
}

uint32_t SipCfgReConfigLocalServer(const SipLocalAddrCfg& config, bool force) {
  const SipTptDOptCfg list = sipcfgGetTptdSrvList(config);
  // Comes first, so that refused options end the call before the firewall mode or a server is
  // touched.
  if (const uint32_t result = SipTptDCfgOptParam(list); result != kOk) {
    ADPT_LOG_ERROR("SipTptDCfgOptParam fail, Error = %u", result);
    return kFailed;
  }
  SipTransferSetFirewallMode(config.enFirewallMode);
  // Without a UDP address, even firewall mode goes on to the ordinary servers.
  if (SipTransferIsFirewallMode() && !list.pstUdpSrvAddr.empty()) return SipTransferStartServer(list, force);

  SipTransferStopServer();
  const uint32_t result = SipTptDCfgSrvEx(list, force, config.bAnyAddr != 0, config.bNextPort != 0);
  if (result == kOk) return kOk;
  ADPT_LOG_ERROR("SipTptDCfgSrv fail, Error = %u", result);
  return kFailed;
}

uint32_t SipCreateTCPLocalPort(SipcAddr& local, const SipcAddr& server, uint32_t transport, SipSvrLink& link) {
  TptAddr source = SipConvertToTptDAddr(local, transport);
  TptDLink found;
  if (const uint32_t result =
          SipTptDGetTCPLocalPort(source, SipConvertToTptDAddr(server, transport), &found, {.bVerify = true});
      result != kOk) {
    ADPT_LOG_ERROR("Create TcpLocalPort error!");
    return result;
  }
  // `source` now holds the link's port. After a failure, `local` and `link` are left unchanged.
  local.usPort = static_cast<uint16_t>(source.iPort);
  link = {found.ulAppConnectId, found.ulLinkTimeStamp};
  ADPT_LOG_DEBUG("Get The Port[%u] Link[%u %u]", local.usPort, link.ulTptConId, link.ulLinkTimeStamp);
  return kOk;
}

uint32_t SIP_CheckPortCanBind(const SipLocalAddrCfg* pstLocalAddrCfg) try {
  // NULL gives 0, the same answer as a port that cannot be bound.
  if (pstLocalAddrCfg != nullptr) return SipCfgCheckPortCanBind(*pstLocalAddrCfg);
  ADPT_LOG_ERROR("sipcfgGetTptdSrvList: Input param PTR is NULL!");
  return false;
}
HOST_CATCH_WITH(false)

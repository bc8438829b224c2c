// The export that tells the host the IP addresses of a line's server.

#include <ucsip/uri.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "app/core/global.h"
#include "app/core/life_cycle.h"
#include "app/core/local_address.h"
#include "app/registration/instances.h"
#include "host/log.h"
#include "platform/os/address.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "transport/link_manager/dns_cache.h"

// The host reads these records as an array, so their layout is fixed: 16 bytes from offset 4 to 20
// hold an address of either family, and the port follows.
static_assert(sizeof(SipcAddr) == 24 && offsetof(SipcAddr, aucAddr) == 4 && offsetof(SipcAddr, usPort) == 20);

namespace {

// An IPv4 literal may carry a port, but it is the entry's own port that counts.
bool ReadLiteral(const SipServerEntry& server, SipcAddr& address) {
  const std::string_view text = TextOf(server.szDomain);
  address = {.enType = SIP_E_ADDR_IPV4, .usPort = server.usPort};
  if (ZELM_Inet_Pton(OsIpFamily::V4, text.substr(0, text.find(':')), address.aucAddr)) return true;
  address.enType = SIP_E_ADDR_IPV6;
  return ZELM_Inet_Pton(OsIpFamily::V6, text, address.aucAddr);
}

std::vector<SipcAddr> AddressesOf(const SipServerEntry& server, uint32_t transport) {
  // A literal gives exactly one address and never reaches the DNS cache. For a name, an empty list
  // is the only sign of failure that the caller gets.
  if (SipcAddr literal; ReadLiteral(server, literal)) return {literal};
  std::vector<TptAddr> resolved;
  SipHllmCacheCheckup(TextOf(server.szDomain), resolved, SipConvertToTptDTptType(transport), server.usPort);
  std::vector<SipcAddr> addresses;
  for (const TptAddr& address : resolved) SipConvertToSipcAddr(address, addresses.emplace_back());
  return addresses;
}

}  // namespace

// *pulCount is the room in pastAddrs on entry and the number written on success. With room for 2
// and 3 addresses found, the first 2 are copied and it stays 2; with room for 8 it becomes 3. A
// failure leaves it unchanged.
uint32_t SIP_GetIpAddrsByLineId(uint32_t ulLineId, SipcAddr* pastAddrs, uint32_t* pulCount) try {
  APP_ENTRY;
  if (pastAddrs == nullptr || pulCount == nullptr || *pulCount == 0) return kFailed;
  SipServerEntry server{};
  if (const uint32_t result = SipGetLineCurrentServer(ulLineId, server); result != kOk) {
    ADPT_LOG_ERROR("SIP_GetLineCurrentServer fail, Error = %u", result);
    return kFailed;
  }
  const std::vector<SipcAddr> addresses = AddressesOf(server, SipMngConfig().astSrvMnr[ulLineId].enTransport);
  if (addresses.empty()) {
    ADPT_LOG_ERROR("SipHllmCacheCheckup fail!");
    return kFailed;
  }
  *pulCount = std::min(*pulCount, static_cast<uint32_t>(addresses.size()));
  std::copy_n(addresses.begin(), *pulCount, pastAddrs);
  return kOk;
}
HOST_CATCH

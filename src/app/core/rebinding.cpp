/*
 * Applies new local addresses to the SIP server and the BFCP service. When the server cannot be
 * set up, a periodic timer posts PortRebind each second, and SipRetryToBindLocalAddr tries again
 * on the host's thread. The retries read the addresses from the global configuration, so
 * SIP_SetLocalAddr has to store them before it applies them.
 */
#include "app/core/rebinding.h"

#include "app/bringup/local_servers.h"
#include "app/core/global.h"
#include "app/core/life_cycle.h"
#include "host/log.h"
#include "host/post.h"
#include "media/bfcp/service.h"
#include "platform/os/timer.h"
#include "platform/util/immortal.h"
#include "platform/util/result.h"
#include "transport/link_manager/local_addresses.h"

namespace {

constexpr uint32_t kRetryIntervalMs = 1000;
constexpr uint32_t kMostRetries = 100;

Immortal<OsTimerPtr> retryTimer;  // Exists while a rebind is pending.
// Ticks handled since the timer was last stopped.
uint32_t retries = 0;

void SipPortReBindTimeoutFunc(uintptr_t) { HostPost(HostMsgId::PortRebind, 0, 0); }

void SipMngStartPortRetryTmr() {
  *retryTimer = ZELM_CreateRelTimerM(OsTimerMode::Periodic, SipPortReBindTimeoutFunc);
  if (*retryTimer == nullptr) {
    APP_LOG_ERROR("create timer failed");
    return;
  }
  ZELM_StartRelTimer(**retryTimer, kRetryIntervalMs, 0);
}

void MoveBfcpService(const SipLocalAddrCfg& config, bool force) {
  // A firewall mode that cannot be set is logged, and the move goes on.
  if (const uint32_t result = SipChanSetBfcpFireWallMode(config.enFirewallMode); result != kOk) {
    APP_LOG_ERROR("Set bfcp fire wall error: %u", result);
  }
  // A forced restart needs at least one IP family enabled; otherwise only the address is set.
  const bool restart = force && (config.bIpv4Enabled != 0 || config.bIpv6Enabled != 0);
  if (const uint32_t result = restart ? SipChanReStartBFCPService() : SipChanSetBFCPServiceAddr(&config);
      result != kOk) {
    APP_LOG_ERROR("Set bfcp addr error [%u] %d", result, force);
  }
}

void SipMngSetLocalAddr(const SipLocalAddrCfg& config, bool force) {
  SipHllmResetLocalServer(config);
  for (uint32_t line = 0; line < SIP_D_MAX_LINE; ++line) {
    // By reference, so a port that the allocator changes stays changed in the line's record.
    for (uint16_t& port : SipMngLine(line).ausReservedPort) SipHllmAllocLocalPort(port);
  }
  // Ends a retry left over from earlier addresses and zeroes the count, so that the new ones get
  // their full number of tries.
  SipMngStopPortRetryTmr();
  if (const uint32_t result = SipCfgReConfigLocalServer(config, force); result != kOk) {
    SipMngStartPortRetryTmr();
    APP_LOG_ERROR("reconfig ser err[%u]", result);
    return;
  }
  MoveBfcpService(config, force);
}

}  // namespace

void SipMngStopPortRetryTmr() {
  retryTimer->reset();
  retries = 0;
}

void SipRetryToBindLocalAddr() {
  // A tick posted before the timer was stopped can still arrive afterwards; it is dropped here.
  if (*retryTimer == nullptr) {
    APP_LOG_DEBUG("no need to rebind port!");
    return;
  }
  // The 101st tick stops the timer but still makes one last attempt below.
  if (++retries > kMostRetries) SipMngStopPortRetryTmr();
  if (const uint32_t result = SipCfgReConfigLocalServer(SipMngConfig().stLocalAddrCfg, false); result != kOk) {
    APP_LOG_ERROR("reconfig ser err[%u]", result);
    return;
  }
  SipMngStopPortRetryTmr();
}

// Returns kOk once the addresses are stored and tried, even if the bind failed: that is logged and
// left to the timer.
uint32_t SIP_SetLocalAddr(const SipLocalAddrCfg* pstLocalAddrCfg, uint32_t bForce) try {
  APP_ENTRY;
  if (pstLocalAddrCfg == nullptr) {
    APP_LOG_ERROR("param is null!!");
    return SIP_E_ERR_PARAM;
  }
  SipMngSetLocalAddr(SipMngConfig().stLocalAddrCfg = *pstLocalAddrCfg, bForce != 0);
  return kOk;
}
HOST_CATCH

/*
 * Sets up the link manager's tables and takes them down again. SipHllmInit fills them before it
 * registers with the dispatcher, and SipHllmDeInit stops the sources of work before it frees them.
 */
#include "transport/link_manager/life_cycle.h"

#include <ucsip/config.h>

#include "host/log.h"
#include "platform/dns/resolver.h"
#include "platform/util/result.h"
#include "platform/util/scope_guard.h"
#include "transport/dispatcher/dispatcher.h"
#include "transport/link_manager/account_hosts.h"
#include "transport/link_manager/dns_cache.h"
#include "transport/link_manager/links.h"
#include "transport/link_manager/local_addresses.h"
#include "transport/link_manager/target_resolution.h"

namespace {

constexpr uint32_t kMaxConCBs = 100;
// A name takes one block per transport, so 50 blocks may hold fewer names.
constexpr uint32_t kMaxDNSCBs = 50;

constexpr SipTptDHllmFns kDispatcherTable = {SipHllmGetLinkId, SipHllmLinkUpdateKeepAliveTimer,
                                             SipHllmLinkUpdateConnectPersistentTimer, TptPConnectEventIndtoHllm,
                                             SipHllmOnLinkReUsed};

// Also runs when SipHllmInit fails half-way, so each step has to cope with a table not yet made.
void FreeTables() {
  hllm::CancelAllResolutions();
  hllm::DestroyLinkTable();
  hllm::DestroyDnsBlocks();
  SipHllmDestoryAccountHostList();
}

}  // namespace

uint32_t SipHllmInit(const SipInitCfg& config) {
  ScopeGuard unwind(FreeTables);
  SipHllmSwitchHostIdx(0);
  hllm::SetLocalServers(config.stLocalAddrCfg);
  SIP_TRY(hllm::CreateLinkTable(kMaxConCBs));
  hllm::CreateDnsBlocks(kMaxDNSCBs);
  for (uint32_t line = 0; line < SIP_D_MAX_LINE; ++line) SipSetHllmServerHost(line, config.astAccount[line]);

  // Last, because this lets the traffic in.
  if (const uint32_t result = SipTptDRegHllmFn(kDispatcherTable); result != kSipOk) {
    ADPT_LOG_ERROR("SipTptDRegHllmFn fail, Error = %u", result);
    return result;
  }
  // Without this the guard would free the tables on success too.
  unwind.Dismiss();
  return kSipOk;
}

void SipHllmDeInit() {
  SipTptDStopThreads();
  JOV_NETB_DnsStop();
  // Answers already posted may still run after this; SipHllmDNSAnswer finds no block and refuses
  // them.
  FreeTables();
}

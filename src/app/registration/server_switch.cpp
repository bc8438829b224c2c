/*
 * Chooses where a line goes when its server or link fails. One path serves calls and requests and
 * takes the next address of the server's name, then the next configured server; another changes
 * only the address index and can have the name looked up again. Both work on ucSvrIndex and
 * ulDomainAddrIdx in the manager and take the number of addresses from the DNS cache. A lost link
 * is handled apart: it is posted as deferred work, which clears it from the registrations that
 * used it and schedules their next REGISTER.
 */
#include "app/registration/server_switch.h"

#include <algorithm>
#include <iterator>

#include "app/core/current_server.h"
#include "app/core/global.h"
#include "app/core/local_address.h"
#include "app/core/manager_pool.h"
#include "app/core/uri_text.h"
#include "app/headers/digest.h"
#include "app/registration/flow_recovery.h"
#include "app/registration/instances.h"
#include "app/registration/machine.h"
#include "app/registration/next_server.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "host/post.h"
#include "message/model/status.h"
#include "platform/util/text.h"
#include "transaction/result.h"
#include "transport/link_manager/dns_cache.h"

namespace {

// An index, not a count: addresses 0 to 5 can be used, six in all.
constexpr uint32_t kLastDomainAddrIdx = 5;

// 0 for a server that is no name, or has fewer addresses than the caller needs.
size_t ResolvedAddressCount(const SipManager& manager, size_t atLeast) {
  // A single cached address gives 1 to a caller that needs one, but 0 to a caller that needs two,
  // as there is nothing to switch to.
  SipHostPortCtx host{};
  if (SipMngGetCurrentHost(manager, host) != kOk || host.enType != SIP_E_HOST_DOMAIN) return 0;
  std::vector<TptAddr> addresses;
  SipHllmCacheCheckup(host.unHost.aszDomain, addresses, SipConvertToTptDTptType(manager.Transport()));
  if (addresses.size() >= atLeast) return addresses.size();
  APP_LOG_WARNING("Not found in cache %s", host.unHost.aszDomain);
  return 0;
}

// Whether the line gives up when this server fails, rather than go on to a later one.
bool IsLastServer(SipManager& manager) {
  if (SipMngIsParallelLine(manager.Line())) return true;
  const auto& servers = manager.stAccount.astServer;
  // The search starts behind the server in use. From the last entry the range is empty and none_of
  // gives true.
  return std::none_of(std::begin(servers) + SipRegIndexInUse(manager) + 1, std::end(servers),
                      [](const SipServerEntry& server) { return server.szDomain[0] != '\0'; });
}

// Every address of the server's name has failed: the name is looked up again at its next use, and at once when the
// line has no later server to go to, since the server may have moved.
bool LookUpAgain(SipManager& manager) {
  SipHostPortCtx host{};
  if (SipMngGetCurrentHost(manager, host) != kOk || host.enType != SIP_E_HOST_DOMAIN) return false;
  // The lookup is asked for first, so the name is marked even when a later server exists and the
  // result is false.
  return SipHllmLookUpAgain(host.unHost.aszDomain, SipConvertToTptDTptType(manager.Transport())) &&
         IsLastServer(manager);
}

void RegisterAgainIfOnLink(SipManager& manager, const SipSvrLink& lost) {
  APP_LOG_DEBUG("regmng tptid=%u, timestamp=%u", manager.stSvrLink.ulTptConId, manager.stSvrLink.ulLinkTimeStamp);
  // A manager that has meanwhile taken another link is left alone: news of the old link must not
  // disturb the new one.
  if (manager.stSvrLink != lost) return;
  // The dead link is forgotten in every state, but only a registered line sends a new REGISTER
  // from here.
  manager.stSvrLink = {};
  if (manager.stRegisterManager.enRegState != SIP_E_REG_STATE_REGISTERED) return;
  const uint32_t waitMs = SipRegFlowRecoveryWaitMs(manager, lost);
  APP_LOG_WARNING("sipcreg id=0x%x, link unestablished!, So re Register in %u ms! linkid=%u, ulLinkTimeStamp=%u",
                  manager.ulId, waitMs, lost.ulTptConId, lost.ulLinkTimeStamp);
  SipRegRequestAfter(manager, waitMs);
}

void sipOnLinkUnEstablish(const SipSvrLink& lost) {
  APP_LOG_DEBUG("on link unestablis tptid=%u, timestamp=%u", lost.ulTptConId, lost.ulLinkTimeStamp);
  SipMngForEach(SipMngType::Registration, [&lost](SipManager& manager) { RegisterAgainIfOnLink(manager, lost); });
}

}  // namespace

// Searches upwards from the current index and does not wrap: from server 0, with entry 1 empty and
// entry 2 named, it goes to 2. Nothing in the manager changes until a server is found, so after a
// failure it still points at the old one.
uint32_t SipMngServerSwitchUnderMaserAndBackup(SipManager& manager) {
  APP_LOG_INFO("Switch the server now!");
  APP_LOG_INFO("The current server indx[%d]!", manager.ucSvrIndex);
  for (uint8_t index = manager.ucSvrIndex + 1; index < SIP_D_MAX_SERVER; ++index) {
    const std::string_view name = TextOf(manager.stAccount.astServer[index].szDomain);
    if (name.empty()) continue;
    // On a parallel line a server without a registered instance is passed over, except for an
    // emergency call, which may go there without a binding.
    const bool needsBinding = SipMngIsParallelLine(manager.Line()) && !manager.stDialogManager.bEmergency;
    if (needsBinding && SipGetLineRegedInstance(manager.Line(), index) == kSipNoManager) continue;

    manager.ucSvrIndex = index;
    APP_LOG_INFO("Switch to server[%.*s]", TEXT_ARGS(name));
    // Both ends carry the server's host, so they change together with the index.
    SipMngReplaceHost(manager.stLocalEnd, name);
    SipMngReplaceHost(manager.stRemoteEnd, name);
    SipAuthRetarget(manager, false);
    return kOk;
  }
  APP_LOG_ERROR("The server not found!");
  return kFailed;
}

// A 503 that the server sent does not count; the same status made on our side does. The network
// flag tells them apart.
bool SipMngIsUnservedFailure(const SipMsg& response) {
  const int32_t status = response.iStatusCode;
  const bool unserved = status == kSipStatusRequestTimeout || status == kSipTxnStatusTransportError ||
                        status == kSipStatusServiceUnavailable;
  return unserved && !response.bFromNetwork;
}

bool SipMngMoveToNextTarget(SipManager& manager) {
  const uint32_t id = manager.ulId;
  const size_t addresses = ResolvedAddressCount(manager, 2);
  // With eight addresses the limit is six, so index 4 moves on to 5, and from 5 the next server is
  // tried. An unresolved name counts 0 and goes straight to the next server.
  if (manager.ulDomainAddrIdx + 1 < std::min<size_t>(addresses, kLastDomainAddrIdx + 1)) {
    ++manager.ulDomainAddrIdx;
    APP_LOG_INFO("Switch to address[%u] of the server!", manager.ulDomainAddrIdx);
  } else if (SipMngServerSwitchUnderMaserAndBackup(manager) == kOk) {
    // The old index belonged to the former server's name, so the new server starts at its first
    // address.
    manager.ulDomainAddrIdx = 0;
  } else {
    return false;
  }
  // The registration follows only after both indexes are final. This may end the manager, hence
  // the comparison of the id.
  SipRegFollowMove(manager.Line(), manager.ucSvrIndex, manager.ulDomainAddrIdx);
  return manager.ulId == id;
}

bool SipMngIsNeedToStartServerSwitchTimer(const SipManager& manager) { return ResolvedAddressCount(manager, 2) != 0; }

// The id is copied before the host is asked, because the log line and the comparison need it
// afterwards. Zero from the host means that it is busy.
bool SipMngMaySwitchServer(const SipManager& manager) {
  const uint32_t id = manager.ulId;
  if (HostNotify(&SipCallFnS::pfnMaySwitchServer, manager.Line()) != 0) return manager.ulId == id;
  APP_LOG_DEBUG("the account [%u] is busy,do not switch srv!", SipMngLineOf(id));
  return false;
}

bool SipMngDoDomainAddrSwitch(SipManager& manager, bool unanswered) {
  const size_t count = ResolvedAddressCount(manager, 1);
  const bool walked = manager.ulDomainAddrIdx >= std::min<size_t>(count, kLastDomainAddrIdx);
  // Once a walk: records that live shorter than an attempt come fresh to every walk's end, and the line would never
  // give up.
  bool& askedAgain = manager.stRegisterManager.bNameAskedAgain;
  if (walked && (askedAgain || !LookUpAgain(manager))) return false;
  // The manager may be gone when this gives false, so the flag and the index, which live in it,
  // are written only after it has agreed.
  if (!unanswered && !SipMngMaySwitchServer(manager)) return false;
  askedAgain = askedAgain || walked;
  manager.ulDomainAddrIdx = walked ? 0 : manager.ulDomainAddrIdx + 1;
  return true;
}

// The link is captured by value, so the deferred call does not depend on anything that the caller
// holds.
void sipOnLinkUnEstablishAsyn(uint32_t linkId, uint32_t linkTimeStamp) {
  HostPostWork(HostMsgId::DeferredCall, 0, [lost = SipSvrLink{linkId, linkTimeStamp}] { sipOnLinkUnEstablish(lost); });
}

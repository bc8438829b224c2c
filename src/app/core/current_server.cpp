/*
 * Works out which configured server a manager is talking to, and answers what hangs on it: the
 * host to address, whether a peer is that server, and what the stack is told with a request. The
 * index is chosen in one place, SipMngGetRegServerIndex, and CurrentEntry turns it into an entry
 * of the account it is given. The rest deals with the link: it explains a failed send, takes over
 * a newer link, and disconnects one that no manager holds.
 */
#include "app/core/current_server.h"

#include <algorithm>

#include "app/core/global.h"
#include "app/core/local_address.h"
#include "app/core/manager_pool.h"
#include "app/core/uri_text.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "transport/dispatcher/dispatcher.h"
#include "transport/link_manager/account_hosts.h"
#include "transport/link_manager/links.h"

namespace {

constexpr uint32_t kSendFailedStatus = 499;

struct FailureStatus {
  TptDFailClass enClass;
  SipLocalStatus enStatus;
};

constexpr FailureStatus kFailureStatuses[] = {
    {TptDFailClass::Link, SIP_E_STATUS_LINK_FAILED},
    {TptDFailClass::Tls, SIP_E_STATUS_TLS_UNAVAILABLE},
    {TptDFailClass::TlsVerification, SIP_E_STATUS_TLS_UNTRUSTED},
    {TptDFailClass::TlsOther, SIP_E_STATUS_TLS_FAILED},
};

// Callers choose the account: SipMngGetCurrentHost passes the manager's stAccount,
// SipMngJudgeRemoteAddrIsRegAddr the line's present configuration. Null means an index of
// SIP_D_MAX_SERVER or more.
const SipServerEntry* CurrentEntry(const SipManager& manager, const SipAccount& account) {
  const uint8_t index = SipMngGetRegServerIndex(manager);
  if (index < SIP_D_MAX_SERVER) return &SipMngEffectiveServer(account, index);
  APP_LOG_ERROR("Max sip server indx![%u]", index);
  return nullptr;
}

}  // namespace

uint8_t SipMngGetRegServerIndex(const SipManager& manager) {
  // The refresh index counts only if all four conditions hold. With ucSvrIndex 0 and ucUpdSrvIdx
  // 2, a refreshing registration gives 2; a call, a parallel line or an ucUnregType other than
  // None gives 0.
  const SipRegisterManager& registration = manager.stRegisterManager;
  const bool refreshing = manager.Type() == SipMngType::Registration && !SipMngIsParallelLine(manager.Line()) &&
                          registration.ucRegRefreshFlag && registration.ucUnregType == SipUnregType::None;
  return refreshing ? registration.ucUpdSrvIdx : manager.ucSvrIndex;
}

uint32_t SipMngGetCurrentHost(const SipManager& manager, SipHostPortCtx& host) {
  const SipServerEntry* server = CurrentEntry(manager, manager.stAccount);
  return server != nullptr ? SipMngParseHostPort(TextOf(server->szDomain), host) : uint32_t{SIP_E_ERR_PARAM};
}

bool SipMngJudgeRemoteAddrIsRegAddr(const TptAddr& peer, const SipManager& manager) {
  const SipServerEntry* server = CurrentEntry(manager, SipMngConfig().astAccount[manager.Line()]);
  if (server == nullptr) return false;
  SipHostPortCtx parsed{};
  if (SipMngParseHostPort(TextOf(server->szDomain), parsed) != kOk) {
    APP_LOG_ERROR("server is null!!!!!");
    return false;
  }

  // The port is the configured one, not one found in the domain text.
  SipHostPort host{.iPort = server->usPort};
  // Declared outside the branch because host keeps its address until the comparison.
  SipString name = SipSmBorrow(TextOf(parsed.unHost.aszDomain));
  if (parsed.enType == SIP_E_HOST_DOMAIN) {
    host.stHost.iHostType = SipHostType::Name;
    host.stHost.pstrHostName = &name;
  } else {
    host.stHost.iHostType = parsed.enType == SIP_E_HOST_IPV4 ? SipHostType::Ipv4 : SipHostType::Ipv6;
    std::copy_n(parsed.unHost.aucAddr, kSipIpv6Length, host.stHost.aucIpV6Addr);
  }
  return SipHllmIsIPAddrEqual(peer, host);
}

SipRefStringPtr SipMngCreateAsdInfo(const SipManager& manager) {
  // The server index is the effective one, so during a refresh it is the same that
  // SipMngGetCurrentHost goes by. Managers other than registrations report local port 0.
  const SipAsdInfo info = {
      .ulManagerId = manager.ulId,
      .ulLineId = manager.Line(),
      .ucServerIndex = SipMngGetRegServerIndex(manager),
      .ulDomainAddrIdx = manager.ulDomainAddrIdx,
      .ulDialogFlag = manager.stDialogManager.bWithoutReg ? SIP_D_CALL_WITHOUT_REG : 0,
      .stLocalAddr = SipConvertToTptDAddr(manager.stLocalAddr, manager.Transport()),
      .ulLocalPort = manager.Type() == SipMngType::Registration ? manager.usLocalPort : 0U,
  };
  SipRefStringPtr asd;
  // A failure is logged but not returned, so the caller has to test the pointer.
  if (const uint32_t result = SipSmCreateRefString(&gSipSystemMemCp, sizeof info, &info, asd.out()); result != kOk) {
    APP_LOG_ERROR("SipAddAsd: SipSmCreateRefString fail, Error = %u", result);
  }
  return asd;
}

uint32_t SipMngGetTptType(uint32_t id) {
  const SipManager* manager = SipMngFind(id);
  return manager != nullptr ? manager->Transport() : uint32_t{SIP_E_TRANSPORT_BUTT};
}

uint32_t SipMngGetTptFailStatusCode(uint32_t transport, uint32_t status) {
  // UDP with 499 and TCP with 486 both pass unchanged.
  if (status != kSendFailedStatus || (transport != SIP_E_TRANSPORT_TCP && transport != SIP_E_TRANSPORT_TLS))
    return status;
  // Tells about the latest failed send without naming it, so ask before another send can replace
  // it. A class that has no row in the table leaves the status at 499.
  const TptDFailClass reason = SipTptDGetLastSendFailReason();
  for (const FailureStatus& failure : kFailureStatuses) {
    if (failure.enClass == reason) return failure.enStatus;
  }
  return status;
}

void SipMngUpdateSvrAddr(SipSvrLink& link, const SipSvrLink& latest) {
  // The id alone does not tell: that of the first link is 0.
  if (latest != SipSvrLink{}) link = latest;
}

bool SipMngIsSvrLinkInUse(const SipSvrLink& link) {
  const auto usesIt = [&link](const SipManager& manager) { return manager.stSvrLink == link; };
  for (const SipMngType type :
       {SipMngType::Registration, SipMngType::Subscription, SipMngType::Call, SipMngType::OutOfDialog}) {
    if (SipMngFindIf(type, usesIt) != nullptr) return true;
  }
  return false;
}

uint32_t SipMngDisconnectUnusedLink(const SipSvrLink& link) {
  // A manager that is giving the link up still counts while its own stSvrLink equals the link, so
  // that must change first, or kFailed comes back and the link stays.
  return SipMngIsSvrLinkInUse(link) ? kFailed : SipHllmDisconnect(link.ulTptConId, link.ulLinkTimeStamp);
}

#include "app/registration/request.h"

#include <algorithm>
#include <optional>

#include "app/core/current_server.h"
#include "app/core/engine.h"
#include "app/core/global.h"
#include "app/core/local_address.h"
#include "app/core/manager_pool.h"
#include "app/core/new_message.h"
#include "app/core/uri_text.h"
#include "app/headers/digest.h"
#include "app/headers/identity.h"
#include "app/headers/request_headers.h"
#include "app/headers/routing.h"
#include "app/headers/uri_escaping.h"
#include "app/registration/access_network.h"
#include "app/registration/contact.h"
#include "app/registration/machine.h"
#include "app/registration/parallel.h"
#include "app/registration/server_switch.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "platform/os/clock.h"
#include "platform/util/number.h"
#include "platform/util/text.h"
#include "transport/link_manager/dns_cache.h"
#include "ua/api/connections.h"
#include "ua/api/out_of_dialog.h"

namespace {

constexpr uint32_t kOffersCallCompletion = 1;
constexpr uint32_t kShortestWaitMs = 1;  // A timer of 0 would not start.

// These name the main server, even when the request goes to its alternate.
void AddressToServer(SipManager& manager) {
  const SipAccount& account = manager.stAccount;
  const std::string_view server = TextOf(account.astServer[SipMngGetRegServerIndex(manager)].szDomain);
  manager.stRequestEnd = {.enScheme = SIP_E_SCHEME_SIP, .enUserType = manager.stSgnMnr.enUserType};
  CopyText(manager.stRequestEnd.aszURI, SipCreateSipUriStr({.strHost = server}));

  manager.stLocalEnd = manager.stRequestEnd;
  CopyText(manager.stLocalEnd.aszURI, SipCreateSipUriStr({.strUser = TextOf(account.aszNumber), .strHost = server}));
  CopyText(manager.stLocalEnd.aszDisplayName, TextOf(account.aszDisplayName));
  manager.stRemoteEnd = manager.stLocalEnd;
}

// Every request gets a higher number than the one before, answered or not.
uint32_t AddIdentity(SipAppMsg& request, SipManager& manager) {
  SIP_TRY(SipAddRequestUri(request, manager.stRequestEnd));
  SIP_TRY(SipAddFromNTag(request, manager.aszFromTag, manager.stLocalEnd));
  if (manager.aszCallId[0] != '\0') {
    SIP_TRY(SipAddCallID(request, manager.aszCallId));
  } else if (manager.stAccount.bKeepCallId == 0) {
    SIP_TRY(SipAddNewCallID(request));
  }
  SIP_TRY(SipAddCSeq(request, ++manager.ulCseq, SipMethodType::Register));
  return SipAddTo(request, manager.stRemoteEnd);
}

void BuildContact(SipManager& manager) {
  SipMngUpdateContactPort(manager.ulId, manager.stLocalAddr.usPort);
  char user[SIP_D_NAME_SIZE] = {};
  SipMngGetAccountPartFormUri(TextOf(manager.stAccount.aszNumber), user);
  manager.stContactEnd = {.enScheme = SIP_E_SCHEME_SIP};
  CopyText(manager.stContactEnd.aszURI, SipCreateSipUriStr({.strUser = user,
                                                            .strHost = SipAddrText(manager.stLocalAddr),
                                                            .usPort = SipMngContactPort(manager),
                                                            .enTransport = manager.Transport()}));
}

uint32_t AddBinding(SipAppMsg& request, SipManager& manager, bool callCompletion) {
  const SipRegisterManager& registration = manager.stRegisterManager;
  const uint32_t lifetime = registration.ucUnregType == SipUnregType::None ? registration.ulRegExpire : 0;
  BuildContact(manager);
  SipRegAddAccessNetworkInfo(request, manager);
  SIP_TRY(SipAddContact(request, manager.stContactEnd, {.ulExpires = lifetime, .bCallCompletion = callCompletion}));
  return SipAddExpires(request, lifetime);
}

uint32_t AddCredentials(SipAppMsg& request, SipManager& manager) {
  if (!manager.stAuthInfo.bChallenged) return kOk;
  manager.stRegisterManager.bMarked302 = false;
  return SipAddAuthInfo(request, SipMethodType::Register, manager);
}

uint32_t sipFillRegisterMsg(SipAppMsg& request, SipManager& manager, bool redirected) {
  const uint32_t id = manager.ulId;
  const bool callCompletion = HostNotify(&SipCallFnS::pfnOffersCallCompletion, manager.Line()) == kOffersCallCompletion;
  if (manager.ulId != id) return SIP_E_ERR_NO_CONNECTION;

  redirected |= manager.stRegisterManager.bMarked302 && manager.stAuthInfo.bChallenged;
  if (redirected) {
    manager.stRequestEnd.enUserType = SIP_E_USER_NONE;
  } else {
    AddressToServer(manager);
  }
  SIP_TRY(AddIdentity(request, manager));
  SIP_TRY(AddBinding(request, manager, callCompletion));
  if (!redirected) SipAddServerAddr(request, manager);
  SIP_TRY(SipAddSipcInfoToMsg(request, manager));
  SIP_TRY(AddCredentials(request, manager));
  if (manager.ulId != id) return SIP_E_ERR_NO_CONNECTION;
  return manager.stAccount.bAskDirectory != 0 ? SipAddSupported(request, "eUA") : kOk;
}

// What is left of the binding that a refresh renews; none when it has lapsed. A line that is not refreshing has none.
std::optional<uint32_t> BindingLeftMs(const SipManager& manager) {
  const SipRegisterManager& registration = manager.stRegisterManager;
  if (!registration.ucRegRefreshFlag) return std::nullopt;
  const uint64_t now = OsMonotonicMs();
  const uint64_t left = registration.ullBindingEndsMs > now ? registration.ullBindingEndsMs - now : 0;
  return static_cast<uint32_t>(std::min<uint64_t>(left, UINT32_MAX));
}

// With nowhere else to go, the transaction's own time-out decides, but a refresh gives up when the binding lapses, so
// that the host hears of it then. An unregistration has its guard timer.
void sipStartRecoveryTimer(SipManager& manager) {
  if (manager.stRegisterManager.ucUnregType != SipUnregType::None) return;
  const bool canMove =
      SipDRGetServerCfgInfo(manager.Line()).size() >= 2 || SipMngIsNeedToStartServerSwitchTimer(manager);
  const std::optional<uint32_t> left = BindingLeftMs(manager);
  if (!canMove && !left) return;
  const uint32_t wait = canMove ? kSipRegRecoveryMs : std::max(*left, kShortestWaitMs);
  APP_LOG_INFO("REGRECOVERY start timer, id=%u", manager.ulId);
  SipStartTimer(manager, manager.pstRecoveryTimer, wait);
}

uint32_t sipSendRegisterMsg(SipManager& manager, bool redirected) {
  const SipAppMsgPtr request = SipMngNewRequest(SipMethodType::Register);
  if (!request) {
    APP_LOG_ERROR("SipApiCreateSipAppReqMsg1 fail");
    return SIP_E_ERR_NO_MEMORY;
  }
  const uint32_t id = manager.ulId;
  if (const uint32_t result = sipFillRegisterMsg(*request, manager, redirected); result != kOk) {
    APP_LOG_ERROR("sipFillRegisterMsg fail ret=%u", result);
    return kFailed;
  }
  if (const uint32_t result = SipUaDimReq(manager.usUaCxtId, manager.SuConId(), SipMethodType::Register, *request);
      result != kOk) {
    APP_LOG_ERROR("SIPCREG id=%#x, Call SipUaDimReq failed ret=%u\n", id, result);
    return result;
  }
  if (manager.ulId == id && !SipMngIsParallelLine(manager.Line())) sipStartRecoveryTimer(manager);
  return kOk;
}

uint32_t LineTransport(const SipManager& manager) { return SipMngConfig().astSrvMnr[manager.Line()].enTransport; }

uint32_t ChooseLocalAddress(SipManager& manager, uint32_t serverHostType) {
  manager.stSrvMnr.enTransport = LineTransport(manager);
  return SipChooseLocalAddr(serverHostType, manager.Transport(), manager.stLocalAddr);
}

struct ResolvingRequest {
  uint32_t ulId;
  uint32_t ulRequestNumber;
  bool bRedirected;
};

void SipSendRegMsgAfterDnsQuery(const ResolvingRequest& request, uint32_t resolution, const TptAddr& server) {
  SipManager* manager = SipMngFind(request.ulId);
  if (manager == nullptr) {
    APP_LOG_ERROR("manger not found!!id=%u", request.ulId);
    return;
  }
  if (manager->stRegisterManager.ulRequestNumber != request.ulRequestNumber) return;
  if (resolution != kOk) return SipRegPostFailure(*manager, SIP_E_REG_RESULT_UNRESOLVED);

  const uint32_t hostType = server.enAddressType == SipHostType::Ipv6 ? SIP_E_HOST_IPV6 : SIP_E_HOST_IPV4;
  if (ChooseLocalAddress(*manager, hostType) != kOk) {
    APP_LOG_ERROR("Choose local addr err!!!! hosttype=%u", hostType);
    return SipRegPostFailure(*manager);
  }
  if (const uint32_t result = sipSendRegisterMsg(*manager, request.bRedirected); result != kOk) {
    if (manager->ulId == request.ulId) SipRegPostFailure(*manager);
    APP_LOG_ERROR("sipSendRegisterMsg err=%u!!!!", result);
  }
}

// The addresses of a name are not asked for anew while a call, or the binding to be removed, depends on them.
uint32_t ResolveAndSend(SipManager& manager, std::string_view name, uint16_t port, bool redirected) {
  const SipRegisterManager& registration = manager.stRegisterManager;
  const bool ageing =
      registration.ulRegExpire != 0 && SipMngFindManagerByRegId(manager.ulId, SipMngType::Call) == kSipNoManager;
  const ResolvingRequest request = {manager.ulId, registration.ulRequestNumber, redirected};
  return SipHllmResolveHostAsyn({name, port, SipConvertToTptDTptType(LineTransport(manager)), ageing},
                                [request](uint32_t result, const SipHllmDnsResultMsg& message) {
                                  SipSendRegMsgAfterDnsQuery(request, result, message.stAddr);
                                });
}

}  // namespace

uint32_t sipStartRegReq(SipManager& manager, bool redirected) {
  SipRegisterManager& registration = manager.stRegisterManager;
  ++registration.ulRequestNumber;
  const uint32_t id = manager.ulId;
  const uint8_t index = SipMngGetRegServerIndex(manager);
  if (index >= SIP_D_MAX_SERVER) {
    APP_LOG_ERROR("srvindx is invalid [%u]", index);
    return SIP_E_ERR_PARAM;
  }
  const SipServerEntry& server = SipMngEffectiveServer(manager.stAccount, index);
  const std::string_view name = TextOf(server.szDomain);
  if (name.empty()) return SIP_E_ERR_PARAM;
  APP_LOG_INFO("SIPCREG id=0x%x, Reqnum=%.*s, server[%u]=%.*s:%u, type=%u, expire=%u", id,
               TEXT_ARGS(TextOf(manager.stAccount.aszNumber)), index, TEXT_ARGS(name), server.usPort,
               Number(registration.ucUnregType), registration.ulRegExpire);

  SipHostPortCtx host{};
  SipMngParseHostPort(name, host);
  if (host.enType == SIP_E_HOST_DOMAIN)
    return ResolveAndSend(manager, host.unHost.aszDomain, server.usPort, redirected);
  if (ChooseLocalAddress(manager, host.enType) != kOk) {
    APP_LOG_ERROR("Choose local addr err!!!!");
    return SIP_E_ERR_PARAM;
  }
  if (const uint32_t result = sipSendRegisterMsg(manager, redirected); result != kOk) {
    APP_LOG_ERROR("SIPCREG id=0x%x, Send RegsterMsg Err! lret=%u", id, result);
    return SIP_E_ERR_STACK_REFUSED;
  }
  return kOk;
}

void SipRegPostFailure(SipManager& manager, uint32_t status) {
  const auto SipRegEsmOnReqFailed = [status, number = manager.stRegisterManager.ulRequestNumber](SipManager& failed) {
    if (failed.stRegisterManager.ulRequestNumber != number) return;
    EsmStateProc(failed, {.ulEvent = SipRegEvent::Failure, .ulStatus = status});
  };
  SipMngPostAsynFunc(manager.ulId, SipRegEsmOnReqFailed);
}

void SipRegAbandonRequest(SipManager& manager) {
  ++manager.stRegisterManager.ulRequestNumber;
  SipUaDeleteConnection(manager.usUaCxtId, SipSpConId::None, manager.SuConId());
}

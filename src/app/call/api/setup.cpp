// Placing a call: taking a manager, addressing the call for its aim, and starting the machine.

#include <ucsip/call.h>

#include <utility>

#include "app/call/api/entry.h"
#include "app/call/api/local_identity.h"
#include "app/call/machine/feeders.h"
#include "app/call/machine/states.h"
#include "app/call/media/channels.h"
#include "app/call/reports/reports.h"
#include "app/call/transfer/progress.h"
#include "app/call/transfer/roles.h"
#include "app/core/global.h"
#include "app/core/local_address.h"
#include "app/core/manager_pool.h"
#include "app/core/number_masking.h"
#include "app/core/targets.h"
#include "app/core/uri_text.h"
#include "app/headers/uri_escaping.h"
#include "app/registration/instances.h"
#include "host/log.h"
#include "media/channel/channel.h"
#include "message/model/status.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "transport/layer/send.h"
#include "transport/link_manager/dns_cache.h"

namespace {

// Where a call goes. `stHost` is set only when no registration leads the way.
struct Route {
  std::string strTarget;
  SipHostPortCtx stHost{};
};

uint32_t SipMngSynAppId(SipManager& call, uint32_t appId) {
  call.ulAppId = appId;
  return SipChanSyncUserId(call.stDialogManager.ulChanSession, appId, call.ulId);
}

const SipManager* UsableRegistration(uint32_t line) {
  const SipManager* manager = SipMngFind(SipGetLinePriorityRegInstance(line), SipMngType::Registration);
  if (manager == nullptr) return nullptr;
  const SipRegisterManager& registration = manager->stRegisterManager;
  const bool refreshing = registration.enRegState == SIP_E_REG_STATE_REGISTERING && registration.ucRegRefreshFlag;
  return registration.enRegState == SIP_E_REG_STATE_REGISTERED || refreshing ? manager : nullptr;
}

void RouteThroughServer(SipManager& call, const SipManager& registration, const SipCallParam& param, Route& route) {
  call.ulRegId = registration.ulId;
  if (!route.strTarget.empty()) return;
  route.strTarget =
      SipCreateSipUriStr({.strUser = TextOf(param.aszRemoteNum),
                          .strHost = TextOf(registration.stAccount.astServer[registration.ucSvrIndex].szDomain),
                          .enTransport = registration.Transport()});
}

bool NeedsServer(uint32_t aim) { return aim == SIP_E_CALLAIM_EMERGENCY || aim == SIP_E_CALLAIM_ANONYMOUS; }

bool WorksUnregistered(uint32_t aim) {
  return aim == SIP_E_CALLAIM_IP || aim == SIP_E_CALLAIM_ALLOW_UNREGISTERED || NeedsServer(aim);
}

uint32_t FirstConfiguredServer(const SipAccount& account) {
  uint32_t index = 0;
  while (index < kSipNoServer && account.astServer[index].szDomain[0] == '\0') ++index;
  return index;
}

uint32_t ChooseLocalAddress(SipManager& call, uint32_t hostType) {
  if (const uint32_t result = SipChooseLocalAddr(hostType, call.Transport(), call.stLocalAddr); result != kOk) {
    APP_LOG_ERROR("Choose local Addr err!");
    return result;
  }
  SipMngFillLocalContactByAddr(call);
  return kOk;
}

bool IsTransfer(uint32_t aim) { return aim == SIP_E_CALLAIM_BLIND_TRANSFER || aim == SIP_E_CALLAIM_ATTENDED_TRANSFER; }

bool NamesHost(std::string_view uri) {
  SipParsedUri parsed(uri);
  return parsed.Result() == kOk && SipAsSipOrSips(parsed.Uri()) != nullptr;
}

// The host and port of a sip or sips URI, and what follows them.
std::string_view HostPartOf(std::string_view uri) {
  uri.remove_prefix(uri.find(':') + 1);
  return uri.substr(0, uri.find('?'));
}

// Returns where the request goes first.
uint32_t BuildTargetWithoutRegistration(const SipManager& call, const SipCallParam& param, Route& route,
                                        std::string& nextHop) {
  // The target of a REFER is called as it was given (RFC 3515 section 2.4.4); one without a host needs the server.
  if (IsTransfer(param.enAim) && NamesHost(route.strTarget)) {
    nextHop = HostPartOf(route.strTarget);
    return kOk;
  }
  if (!WorksUnregistered(param.enAim)) {
    APP_LOG_ERROR("No regist now, ulLineId=%u", call.Line());
    return SIP_E_ERR_NOT_REGISTERED;
  }
  SipUriParts target{.strUser = TextOf(param.aszRemoteNum)};
  nextHop = target.strUser;
  const SipAccount& account = SipMngConfig().astAccount[call.Line()];
  if (const uint32_t server = FirstConfiguredServer(account); NeedsServer(param.enAim) && server != kSipNoServer) {
    target.strHost = TextOf(account.astServer[server].szDomain);
    nextHop = TextOf(SipMngEffectiveServer(account, server).szDomain);
  }
  route.strTarget = SipCreateSipUriStr(target);
  return kOk;
}

uint32_t RouteWithoutRegistration(SipManager& call, const SipCallParam& param, Route& route) {
  std::string nextHop;
  SIP_TRY(BuildTargetWithoutRegistration(call, param, route, nextHop));
  SIP_ParseUriTransport(route.strTarget.c_str(), &call.stSrvMnr.enTransport);

  // A target without a host that we can send to is the caller's to mend, not something to try again later.
  if (SipMngParseHostPort(nextHop, route.stHost) != kOk) {
    APP_LOG_ERROR("no host to call in [%s]", SipMngLogCallOutNumberPrint(nextHop).c_str());
    return SIP_E_ERR_PARAM;
  }
  SIP_TRY(ChooseLocalAddress(call, route.stHost.enType));
  SipMngFillLocalEndByAddr(call);
  return kOk;
}

uint32_t FillEnds(SipManager& call, const SipCallParam& param, std::string target) {
  if (const std::string_view account = TextOf(param.aszAccount); !account.empty()) {
    CopyText(call.stContactEnd.aszURI,
             std::string(call.stContactEnd.WireText()) + ";account=" + SipUriEscapeUser(account));
  }
  CopyText(call.stRemoteEnd.aszURI, target);
  if (const size_t at = target.find('@'); param.ulPrivate != 0 && at != std::string::npos) {
    target.insert(at, ";appearance-private=true");
  }
  if (CopyText(call.stRequestEnd.aszURI, target)) return kOk;
  APP_LOG_ERROR("Invalid URI NUM");
  return SIP_E_ERR_UNSUPPORTED;
}

uint32_t MarkUnlessFailed(bool& mark, uint32_t identityResult) {
  if (identityResult != kOk) APP_LOG_ERROR(" Fill The Emergency URI ERROR!(%u)", identityResult);
  mark = identityResult == kOk;
  return identityResult;
}

void MarkCompletion(SipManager& call, SipUriType parameter, SipCallCompletionKind kind) {
  call.stRequestEnd.enUriType = parameter;
  call.ulCallCompletionType = kind;
}

uint32_t ApplyAim(SipManager& call, const SipCallParam& param, bool registered) {
  SipDialogManager& dialog = call.stDialogManager;
  switch (param.enAim) {
    case SIP_E_CALLAIM_EMERGENCY:
      return MarkUnlessFailed(dialog.bEmergency,
                              SipFillEmergencyUri(call.Line(), call.stLocalEnd, TextOf(param.aszEmergencyId)));
    case SIP_E_CALLAIM_ANONYMOUS:
      return MarkUnlessFailed(dialog.bAnonymous,
                              SipFillAnonymousUri(call.Line(), TextOf(param.aszAnonymousId), call.stAnonymousEnd));
    case SIP_E_CALLAIM_LINKAGE:
      call.stRemoteEnd.enUserType = call.stRequestEnd.enUserType = SIP_E_USER_IPCC_LINKAGE;
      break;
    case SIP_E_CALLAIM_NO_USER_PARAM:
      call.stRemoteEnd.enUserType = call.stRequestEnd.enUserType = SIP_E_USER_NONE;
      break;
    case SIP_E_CALLAIM_INTERCOM:
      dialog.bIntercom = true;
      call.stRemoteEnd.enUriType = call.stRequestEnd.enUriType = SipUriType::Intercom;
      break;
    case SIP_E_CALLAIM_IP: dialog.bWithoutReg = param.ulIpCallFlag == 0; break;
    case SIP_E_CALLAIM_ALLOW_UNREGISTERED: dialog.bWithoutReg = !registered; break;
    case SIP_E_CALLAIM_COMPLETION_BUSY: MarkCompletion(call, SipUriType::CompletionBusy, SIP_E_SUBCALLBACK_BS); break;
    case SIP_E_CALLAIM_COMPLETION_NO_REPLY:
      MarkCompletion(call, SipUriType::CompletionNoReply, SIP_E_SUBCALLBACK_NR);
      break;
    case SIP_E_CALLAIM_PICKUP:
      dialog.pstPickupInfo = TextOf(param.aszPickupNum);
      APP_LOG_INFO("acPickupCallerNum:%s", dialog.pstPickupInfo->c_str());
      break;
    default: break;
  }
  return kOk;
}

uint32_t SendInvite(SipManager& call) {
  SipDiaSetLocalRtpIP(call);
  SIP_TRY(SipChanCheckLocalMedia(call.stDialogManager.ulChanSession));
  const uint32_t result = SipDiaSetUpConnection(call);
  if (result != kOk) APP_LOG_ERROR(" Start The Invite Error!(%u)", result);
  return result;
}

uint32_t SendInviteTo(SipManager& call, const TptAddr& peer) {
  SIP_TRY(ChooseLocalAddress(call, peer.enAddressType == SipHostType::Ipv6 ? SIP_E_HOST_IPV6 : SIP_E_HOST_IPV4));
  if (!call.stDialogManager.bEmergency) SipMngFillLocalEndByAddr(call);
  return SendInvite(call);
}

void SipMngStartCallAfterDnsQuery(uint32_t result, const SipHllmDnsResultMsg& resolved, uint32_t id) {
  SipManager* call = SipDiaFindCall(id);
  if (call == nullptr || !std::exchange(call->stDialogManager.bAwaitsDns, false)) {
    APP_LOG_ERROR("manger not found!!id=%u", id);
    return;
  }
  if (result == kOk && SendInviteTo(*call, resolved.stAddr) == kOk) return;
  SipMngConnectionOverProc(id, kSipStatusNotFound, SIP_E_REASON_NORMAL);
  if (call->ulId == id) SipMngFreeManager(*call);
}

uint32_t ResolveAndSendInvite(SipManager& call, const SipHostPortCtx& host) {
  const uint32_t transport = call.Transport();
  const uint16_t defaultPort = transport == SIP_E_TRANSPORT_TLS ? kSipTptTlsPort : kSipTptPlainPort;
  call.stDialogManager.bAwaitsDns = true;
  const uint32_t result =
      SipHllmResolveHostAsyn({.strName = TextOf(host.unHost.aszDomain),
                              .usPort = host.usPort != 0 ? host.usPort : defaultPort,
                              .enProtocol = SipConvertToTptDTptType(transport),
                              .bAgeing = true},
                             [id = call.ulId](uint32_t outcome, const SipHllmDnsResultMsg& resolved) {
                               SipMngStartCallAfterDnsQuery(outcome, resolved, id);
                             });
  if (result != kOk) call.stDialogManager.bAwaitsDns = false;
  return result;
}

uint32_t StartTowards(SipManager& call, const SipCallParam& param, const SipManager* registration, Route& route) {
  // Refused before anything is sent: an INVITE without an offer would draw one that could not be answered in the ACK
  // (RFC 3264 section 5), and one without a port could take no media.
  SIP_TRY(SipChanCheckLocalMedia(call.stDialogManager.ulChanSession));
  if (registration != nullptr && param.enAim != SIP_E_CALLAIM_IP) {
    RouteThroughServer(call, *registration, param, route);
  } else {
    SIP_TRY(RouteWithoutRegistration(call, param, route));
  }

  SIP_TRY(FillEnds(call, param, route.strTarget));
  if (param.ulIsSca == 1) {
    call.stDialogManager.ucIsSCA = true;
    call.ulAppearanceIndex = param.ulAppearanceIndex;
  }
  SIP_TRY(ApplyAim(call, param, registration != nullptr));
  return route.stHost.enType == SIP_E_HOST_DOMAIN ? ResolveAndSendInvite(call, route.stHost) : SendInvite(call);
}

uint32_t SipMngStartCall(SipManager& call, const SipCallParam& param) {
  // A call that has ended is idle again until its release comes back.
  const bool isUnused = SipDiaIsIn(call, kSipCallIdle) && !call.stDialogManager.bReleasePosted;
  if (!isUnused || call.stDialogManager.bAwaitsDns) return SIP_E_ERR_WRONG_STATE;
  const SipManager* registration = UsableRegistration(call.Line());
  APP_LOG_INFO("SIPDIALOG id=0x%x,startcall isreg=%d, aim=%u, remotenum=%s", call.ulId, registration != nullptr,
               param.enAim, SipMngLogCallOutNumberPrint(TextOf(param.aszRemoteNum)).c_str());

  Route route;
  if (param.enAim == SIP_E_CALLAIM_BLIND_TRANSFER || param.enAim == SIP_E_CALLAIM_ATTENDED_TRANSFER) {
    if (const uint32_t result = sipGetRepaceCallInfo(call, param.enAim, route.strTarget); result != kOk) {
      APP_LOG_ERROR("Get Replace call info failed! lret=%u", result);
      return result;
    }
  }
  const uint32_t result = StartTowards(call, param, registration, route);
  // The transferor hears at once that the call it asked for cannot be made (RFC 3515 section 2.4.4).
  if (result != kOk && SipDiaCallsTransferTarget(call)) {
    SipDiaTellTransferor(call, kSipStatusServiceUnavailable);
    call.stDialogManager.ulRefId = kSipNoManager;
  }
  return result;
}

uint32_t SipMngSetExtendBody(SipManager& call, const SipExtendBodyParam* given) {
  std::optional<SipExtendBody>& body = call.stDialogManager.pstExtendBody;
  body.reset();
  if (given == nullptr) return kOk;
  const auto copy = [](const char* text) { return std::string(TextOrEmpty(text)); };
  body = {copy(given->pcType), copy(given->pcSubType), copy(given->pcDisposition), copy(given->pcBody)};
  return kOk;
}

}  // namespace

uint32_t SIP_SetupCall(uint32_t ulAppId, uint32_t ulLineId, uint32_t* pulConnectionId) try {
  APP_ENTRY;
  if (pulConnectionId == nullptr || ulLineId >= SIP_D_MAX_LINE) return SIP_E_ERR_PARAM;
  SipManager* call = SipMngAssignManager(ulLineId, SipMngType::Call);
  if (call == nullptr) {
    APP_LOG_ERROR(" Assgin The Manager Error!(%u)", kFailed);
    return kFailed;
  }
  SipMngSynAppId(*call, ulAppId);
  *pulConnectionId = call->ulId;
  return kOk;
}
HOST_CATCH

uint32_t SIP_StartCall(uint32_t ulConnectionId, const SipCallParam* pstCallParam) try {
  APP_ENTRY;
  SipManager* call = SipDiaFindCall(ulConnectionId);
  if (call == nullptr || pstCallParam == nullptr || pstCallParam->enAim >= SIP_E_CALLAIM_BUTT) {
    APP_LOG_ERROR("param is error!");
    return SIP_E_ERR_PARAM;
  }
  return SipMngStartCall(*call, *pstCallParam);
}
HOST_CATCH

uint32_t SIP_UnSetupCall(uint32_t ulConnectionId) try {
  APP_ENTRY;
  SipManager* call = SipDiaFindCall(ulConnectionId);
  if (call == nullptr) {
    APP_LOG_ERROR("param is error!");
    return SIP_E_ERR_NO_CONNECTION;
  }
  return SipMngFreeManager(*call);
}
HOST_CATCH

uint32_t SIP_SynAppId(uint32_t ulConnectionId, uint32_t ulAppId) {
  return SipDiaActOnCall<SipDiaDeadId::BySlot>(ulConnectionId,
                                               [&](SipManager& call) { return SipMngSynAppId(call, ulAppId); });
}

uint32_t SIP_SetExtendBody(uint32_t ulConnectionId, const SipExtendBodyParam* pstBody) {
  return SipDiaActOnCall<SipDiaDeadId::BySlot>(ulConnectionId,
                                               [&](SipManager& call) { return SipMngSetExtendBody(call, pstBody); });
}

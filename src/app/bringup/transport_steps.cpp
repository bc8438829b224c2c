/*
 * Holds the transport's share of start-up: log and trace settings, dispatcher, transport layer,
 * the glue between those two, host callbacks and link manager. The dispatcher and the layer are
 * configured first and then taken through numbered phases, with a guard that undoes a start that
 * fails midway. The glue is called later, by the glue step that runs after all layers are up.
 * SIPCFG_StackMsgHdlrProc then passes posted messages from the dispatcher to the layer.
 */
#include "app/bringup/transport_steps.h"

#include <ucsip/messages.h>

#include "app/bringup/local_servers.h"
#include "app/bringup/message_hook.h"
#include "app/bringup/stack_layers.h"
#include "app/core/current_server.h"
#include "app/core/life_cycle.h"
#include "app/registration/contact.h"
#include "app/registration/server_switch.h"
#include "base/soft_config.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "platform/util/scope_guard.h"
#include "transport/dispatcher/glue.h"
#include "transport/dispatcher/servers.h"
#include "transport/dispatcher/tls_settings.h"
#include "transport/layer/configuration.h"
#include "transport/layer/function_tables.h"
#include "transport/link_manager/account_hosts.h"
#include "transport/link_manager/life_cycle.h"
#include "transport/link_manager/links.h"
#include "transport/link_manager/target_resolution.h"
#include "transport/trace/interface_trace.h"
#include "transport/trace/log_adaptor.h"
#include "transport/trace/signal_trace.h"
#include "transport/trace/soft_defaults.h"

namespace {

// The last phase, not their number: the loops that include it and begin at 0 make seven calls.
constexpr uint32_t kLastPhase = 6;
constexpr uint16_t kContext = 0;

constexpr SipComponent kLoggedComponents[] = {SipComponent::UserAgent, SipComponent::Transaction,
                                              SipComponent::Transport, SipComponent::TransportDaemon};
constexpr SipComponent kTracedComponents[] = {SipComponent::TransportDaemon,  SipComponent::Transport,
                                              SipComponent::Transaction,      SipComponent::UserAgent,
                                              SipComponent::TptTptdLowerGlue, SipComponent::TptTptdUpperGlue};

// UDP on two families; TCP and TLS on two families.
constexpr SipTptDMandCfg kServerLimits = {.ulUdpSrvAddrNum = 2, .ulTcpSrvAddrNum = 4};
constexpr SipCompIds kComponentIds = {
    .ulStackAppId = 1, .ulStackInstanceId = 101, .ulTptdAppId = 4099, .ulTptdInstanceId = 101};
// Nothing below TLS 1.2 unless the host asks for it (RFC 8996).
constexpr SipTptDTlsCfg kTlsDefaults = {
    .ulVerifyMode = TptDTlsMode::ServerAuthClient, .ulClientTlsVersion = kTptDTls12, .ulServerTlsVersion = kTptDTls12};

constexpr SipTptComMandCfg kOneContext = {.ulMaxCxt = 1};
constexpr SipTptCxtMandCfg kControlBlocks = {.ulMaxObjs = 240};
constexpr SipEncOptions kNeverFold = {.ulMaxLineLen = kSipNullU32};
// One bit for each header: 32 + 32 + 27 = 91 bits are set, and the top five of the last word stay
// clear.
constexpr SipHdrSet kEveryHeader = {{0xFFFFFFFF, 0xFFFFFFFF, 0x07FFFFFF}};
// Points only at constants that live as long as the program, so the pointers stay valid after
// sipcfgTptInit returns.
constexpr SipTptCxtOptCfg kContextOptions = {
    .ulPathMtu = 4000, .pstEncOptions = &kNeverFold, .pstDecodeSet = &kEveryHeader};

uint32_t sipcfgPortChangedHook(uint32_t serverIndex, uint16_t newPort) {
  return HostNotify(&SipCallFnS::pfnPortChanged, serverIndex, newPort);
}

uint32_t sipcfgSocketRecvFailHook() { return HostNotify(&SipCallFnS::pfnSocketRecvFailed); }

uint32_t sipcfgLogPrivacyModeHook(uint32_t* mode) { return HostService(&SipCallFnS::pfnGetLogPrivacyMode, mode); }

// The hook receives nothing but the peer's address, so it cannot tell which line is meant and
// accepts a server of any of them.
bool SipMngCheckIsTrustAddr(const TptAddr& peer) { return hllm::IsServerOfAnyLine(peer); }

}  // namespace

void sipcfgRegisterSMP() {
  // Without the console adaptor the rest is skipped: no soft configuration is set and no log or
  // trace is enabled.
  if (SipLmRegisterConsoleAdaptor() != kOk) {
    ADPT_LOG_ERROR("sipcfgRegisterSMP -> SipLmRegisterConsoleAdaptor \n ");
    return;
  }
  // A failure here is only logged. The two settings below are made either way, and after this
  // call, so theirs are the values written last.
  if (SipLmSetSoftConfigParaAdaptor() != kOk) ADPT_LOG_ERROR("SipLmSetSoftConfigParaAdaptor Error\n ");
  // A forked INVITE keeps its CANCEL, which alone reaches the branches that we have not heard from.
  SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_RELEASE_MESSAGE_CHOICE, 1);
  // A request that finds our pools empty is told to come back later (RFC 3261 section 21.5.4), not that we failed.
  SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_503_WHEN_EXHAUSTED, 1);
  for (const SipComponent component : kLoggedComponents) SipLmEnableCompLog(component);
  for (uint32_t type = 0; type < kSipLmTraceTypeCount; ++type) SipLmEnableTraceType(type);
  for (const SipComponent component : kTracedComponents) SipLmEnableIntfTraceComp(component);
}

uint32_t sipcfgTptdInit(const SipInitCfg& config) {
  // The caller counts a layer only after it has succeeded, so nobody else would undo a start that
  // fails partway.
  ScopeGuard unwind(sipcfgTptdDeInit);
  SipTptDCfgTlsParam(kTlsDefaults);
  // SIP_SetSipStackCfg sets the same value again when the host changes it at run time.
  SipTptDSetDscpValue(config.stStackCfg.ulDscp);
  SIP_TRY(sipcfgCheck(SipTptDCfgMandParam(kServerLimits), "SipcStackCfgTptDInit:  SipTptDCfgMandParam"));
  SIP_TRY(sipcfgCheck(SipTptDCfgOptParam(sipcfgGetTptdSrvList(config.stLocalAddrCfg)),
                      "SipcStackCfgTptDInit:  SipTptDCfgOptParam"));
  SIP_TRY(sipcfgCheck(SipRegisterCompInfo(kComponentIds), "SipcStackCfgTptDInit:  SipRegisterCompInfo"));
  // The limits, the server list and the component ids must be in place before the phases begin.
  for (uint32_t phase = 0; phase <= kLastPhase; ++phase) {
    SIP_TRY(sipcfgCheck(SipTptDInit(phase), "SipcStackCfgTptDInit:  SipTptDInit"));
  }
  unwind.Dismiss();
  return kOk;
}

void sipcfgTptdDeInit() {
  SipTptDDeInit();
  SipTptDFreeSipCipherList();
}

uint32_t sipcfgTptInit(const SipInitCfg& /*config*/) {
  ScopeGuard unwind(sipcfgTptDeInit);
  // The transport layer's phases count from 1, unlike the dispatcher's. The common part goes
  // through all of them before the context begins.
  for (uint32_t phase = 1; phase <= kLastPhase; ++phase) {
    SIP_TRY(sipcfgCheck(SipTptComInit(phase, kOneContext), "SipcStackCfgTptInit -> SipTptComInit"));
  }
  for (uint32_t phase = 1; phase <= kLastPhase; ++phase) {
    SIP_TRY(sipcfgCheck(SipTptCxtInit(kContext, phase, {&kControlBlocks, &kContextOptions}),
                        "SipcStackCfgTptInit -> SipTptCxtInit"));
  }
  SipTptHookFns hooks;
  // Prepares the whole table, so that only the message hook differs from what the layer put there.
  SipTptRegTptHookFnInit(hooks);
  hooks.fnMsgHook = sipcfgTptMsgHook;
  // Still under the guard: if the hook is refused, the layer that has just started is stopped
  // again.
  SIP_TRY(sipcfgCheck(SipTptRegTptHookFn(hooks), "SipTptRegTptHookFn"));
  unwind.Dismiss();
  return kOk;
}

void sipcfgTptDeInit() {
  // The context goes before the common part that it was started on.
  for (uint32_t phase = 0; phase <= kSipTptStopFreeMemory; ++phase) SipTptCxtDeInit(kContext, phase);
  for (uint32_t phase = 0; phase <= kSipTptStopReleaseObjects; ++phase) SipTptComDeInit(phase);
}

uint32_t sipcfgTptGlueInit() {
  SIP_TRY(sipcfgCheck(SipConfigTptTptDGlueOptParam(kContext), "sipcfgGlueInit: SipConfigTptTptDGlueOptParam"));
  // Each phase is done for both directions, dispatcher to layer and layer to dispatcher, before
  // the next one; the phases are 0 to 5.
  for (uint32_t phase = 0; phase < kLastPhase; ++phase) {
    SIP_TRY(sipcfgCheck(SipTptDTptGlueInit(phase), "sipcfgGlueInit: SipTptDTptGlueInit"));
    SIP_TRY(sipcfgCheck(SipTptTptDGlueInit(phase), "sipcfgGlueInit: SipTptTptDGlueInit"));
  }
  return kOk;
}

void sipcfgInstallHooks() {
  SipTptDSipPortChangedIntf(sipcfgPortChangedHook);
  SipTptDSocketRecvFailCallBackIntf(sipcfgSocketRecvFailHook);
  SipLmRegNumPrintModeFn(sipcfgLogPrivacyModeHook);
  // The step that runs this cannot fail start-up, so a refusal shows only in the log.
  if (const uint32_t result = SipTptDRegTrustAddrFn(SipMngCheckIsTrustAddr); result != kOk) {
    ADPT_LOG_ERROR("Reg The IP Addr Function error![%u]", result);
  }
}

uint32_t sipcfgHllmInit(const SipInitCfg& config) {
  // The callbacks are registered before SipHllmInit, so they are in place for any link that it
  // brings up.
  SipHllmRegUpdateContactPortFn(SipMngUpdateContactPort);
  SipHllmRegLinkUnEstablishFn(sipOnLinkUnEstablishAsyn);
  // The link manager passes two plain numbers; the lambda joins them into the one argument that
  // SipMngIsSvrLinkInUse takes. It captures nothing, so it can serve as a plain function.
  SipHllmRegLinkInUseFn([](uint32_t appConnId, uint32_t linkTimeStamp) {
    return SipMngIsSvrLinkInUse({appConnId, linkTimeStamp});
  });
  return SipHllmInit(config);
}

// The function-level try keeps an exception from the handling of a message from leaving through
// this entry.
void SIPCFG_StackMsgHdlrProc(void* pvEnvelope) try {
  APP_ENTRY_OR();
  // The stack's own message starts SIP_D_STACK_MSG_ENVELOPE_LEN bytes into the block. A null
  // envelope is ignored.
  if (pvEnvelope != nullptr) SipStackTptDToTptMsgProc(static_cast<char*>(pvEnvelope) + SIP_D_STACK_MSG_ENVELOPE_LEN);
}
HOST_CATCH_WITH()

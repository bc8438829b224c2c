/*
 * Runs the transaction layer's phased start and stop with one context, and hooks the application
 * into its 100 Trying report. The common part starts before the context and is released after it.
 * TimesOf supplies the timer values both at start-up and when the host changes them later. The
 * hook stops a call's failover timer once a server has shown that it is alive.
 */
#include "app/bringup/transaction_steps.h"

#include "app/core/global.h"
#include "app/core/manager_pool.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/scope_guard.h"
#include "transaction/configuration.h"
#include "transaction/function_tables.h"
#include "ua/api/lookup.h"

namespace {

constexpr uint16_t kContext = 0;
constexpr uint32_t kLastPhase = 6;
// 100 hours x 3600 s x 1000 ms.
constexpr uint32_t kHundredHoursMs = 360000000;

constexpr SipTxnComMandCfg kOneContext = {1};
constexpr SipTxnCxtMandCfg kCapacity = {800};
// It is the application's own timers that bound a ringing call.
constexpr SipTxnCxtAdvCfg kWaits = {
    .ulSipTxnTURespVal = kHundredHoursMs, .ulSipTxnPeerRespVal = kHundredHoursMs, .ulSipTxnCBFromTptVal = 10000};

// Only T1 and T2 come from the host. The fixed T4 and timer D are filled in on each call, so
// sipcfgTxnSetTimes hands over the same full set as the start.
SipTxnCxtOptCfg TimesOf(const SipStackCfg& config) {
  return {.ulSipTxnT1val = config.ulT1, .ulSipTxnT2Val = config.ulT2, .ulSipTxnT4Val = 5000, .ulSipTxnTDVal = 32000};
}

// A server that answers an INVITE at all is alive, so the call need not fail over to the next one.
void SipTxn100TryingInf(uint16_t uaCxtId, uint16_t /*txnCxtId*/, const SipSdu& sdu, SipTxnTryingAnswer&) {
  // Both pointers are checked before MethodType is asked for.
  if (sdu.pstSipMsg == nullptr || sdu.pstSipMsg->pSipMethod == nullptr) {
    ADPT_LOG_ERROR("Input param PTR is NULL!");
    return;
  }
  if (sdu.pstSipMsg->MethodType() != SipMethodType::Invite) return;
  SipSuConId connection = SipSuConId::None;
  if (SipUaGetSuConIdBySIPMsg(uaCxtId, *sdu.pstSipMsg, connection) != kOk) {
    ADPT_LOG_ERROR("SipUaGetSuConIdBySIPMsg Failed! \n ");
    return;
  }
  const SipManager* call = SipMngFind(Number(connection));
  // The call may be gone already, or may have no failover timer running; neither is an error.
  if (call == nullptr || !call->pstDrTimer) return;
  const SipSrvMnr& manner = SipMngConfig().astSrvMnr[SipMngLineOf(Number(connection))];
  // Only the master or backup method has its timer stopped here. The manner is looked up by line,
  // which SipMngLineOf derives from the connection id.
  if (manner.enMethod == SIP_E_REGFAILOVERMETHODY_MASTERORBACKUP) SipStopTimer(call->pstDrTimer);
}

}  // namespace

uint32_t sipcfgTxnInit(const SipStackCfg& config) {
  // Runs the whole stop sequence whichever phase failed, so the stop calls must accept a layer
  // that is only partly started, or a context that never was.
  ScopeGuard unwind(sipcfgTxnDeInit);
  for (uint32_t phase = 0; phase <= kLastPhase; ++phase) {
    if (const uint32_t result = SipTxnComInit(phase, kOneContext)) {
      ADPT_LOG_ERROR("SipcStackCfgTxnInit -> SipTxnComInit \n ");
      return result;
    }
  }
  const SipTxnCxtOptCfg times = TimesOf(config);
  // The context has no work before the configure phase, so its loop starts there and not at 0.
  for (uint32_t phase = kSipTxnPhaseConfigure; phase <= kLastPhase; ++phase) {
    if (const uint32_t result = SipTxnCxtInit(kContext, phase, {&kCapacity, &times, &kWaits})) {
      ADPT_LOG_ERROR("SipcStackCfgTxnInit -> SipTxnCxtInit \n ");
      return result;
    }
  }
  unwind.Dismiss();
  return kOk;
}

void sipcfgTxnDeInit() {
  for (uint32_t phase = 0; phase <= kSipTxnStopFreeMemory; ++phase) SipTxnCxtDeInit(kContext, phase);
  for (uint32_t phase = 0; phase <= kSipTxnStopReleaseObjects; ++phase) SipTxnComDeInit(phase);
}

uint32_t sipcfgTxnSetTimes(const SipStackCfg& config) { return SipTxnCxtOptConfig(kContext, TimesOf(config)); }

uint32_t SipApp2TxnRegHookFn() {
  // The table is prepared by the layer and then changed in one entry, so the other hooks stay as
  // SipTxnRegHookFnInit left them.
  SipTxnHookFns hooks;
  if (const uint32_t result = SipTxnRegHookFnInit(hooks)) {
    ADPT_LOG_ERROR("SipApp2TxnRegHookFn: SipTxnRegHookFnInit fail, Error = %d!", result);
    return kFailed;
  }
  hooks.fn100TryingInf = SipTxn100TryingInf;
  if (const uint32_t result = SipTxnRegHookFn(hooks)) {
    ADPT_LOG_ERROR("SipApp2TxnRegHookFn: SipTxnRegHookFn fail, Error = %d", result);
    return kFailed;
  }
  return kOk;
}

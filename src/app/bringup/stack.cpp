/*
 * Brings the SIP stack up by running a table of steps in order, and takes it down by walking the
 * same table backwards. SIPSTACK_Init counts the steps it has passed in startedSteps;
 * StopStartedSteps works from that count both after a failed start and for SIPSTACK_DeInit. A step
 * whose failure ends start-up is not counted, so it has to clean up after itself.
 */
#include "app/bringup/stack.h"

#include <cstddef>

#include "app/bringup/porting_table.h"
#include "app/bringup/stack_layers.h"
#include "app/bringup/transaction_steps.h"
#include "app/bringup/transport_steps.h"
#include "app/core/ua_adaptor.h"
#include "host/log.h"
#include "media/sdp_adapter/body.h"
#include "message/decoder/decoder.h"
#include "platform/util/result.h"
#include "platform/util/scope_guard.h"
#include "transport/dispatcher/socket_component.h"
#include "transport/link_manager/life_cycle.h"
#include "ua/api/validation_config.h"

namespace {

// Entries of kSteps that end early leave the remaining fields null or 0, so a failure of such a
// step does not stop start-up.
struct Step {
  const char* pcDone;  // The progress text.
  uint32_t (*pfnStart)(const SipInitCfg& config);
  void (*pfnStop)();     // May be null.
  const char* pcName;    // In the failure text. Null for a step whose failure does not stop start-up.
  uint32_t ulErrorCode;  // What start-up returns then; 0 passes the step's own code on.
  const char* pcUndone;  // In the log when a later step's failure takes it down again. May be null.
};

// Fits a function without parameters or result to pfnStart; a step wrapped this way cannot fail
// start-up.
template <void (*Start)()>
uint32_t Always(const SipInitCfg&) {
  Start();
  return kOk;
}

uint32_t StartSockets(const SipInitCfg&) { return ZANT_Init(); }

uint32_t AllowCallInfoInSubscribe(const SipInitCfg&) {
  return SipUaApiConfigAppHdrValidation(SipMsgKind::Request, SipMethodType::Subscribe,
                                        SipApiIeOfHdr(SipHdrId::CallInfo), true);
}

uint32_t StartAdaptor(const SipInitCfg&) { return SipUaRegUaExitFn(); }

// The failure is logged here because Always reports kOk whatever happens.
void InstallTransactionHook() {
  if (const uint32_t result = SipApp2TxnRegHookFn())
    ADPT_LOG_ERROR("SipApp2TxnRegHookFn Failed! Error = %u\n ", result);
}

uint32_t StartDecoder(const SipInitCfg&) { return SipParseInit(&gSipSystemMemCp); }
uint32_t StartSdp(const SipInitCfg&) { return SipSdpInit(); }

// Started from the top and stopped from the bottom.
constexpr Step kSteps[] = {
    {"1. sipcfgRegisterSsp  ok!", Always<sipcfgRegisterSsp>, sipcfgSspJoinTasks},
    {"2. sipcfgRegisterSMP  ok!", Always<sipcfgRegisterSMP>},
    {"3. ZANT_Init  ok!", StartSockets, ZANT_DeInit},
    {"6. SipcStackCfgInit  ok!", SipcStackCfgInit, SipcStackCfgDeInit, "SipcStackCfgInit", kOk,
     "SipStack3263DnsTheradStop"},
    {"7. sipcfgInstallHooks  ok!", Always<sipcfgInstallHooks>},
    {"8. SipUaApiConfigAppHdrValidation  ok!", AllowCallInfoInSubscribe},
    {"9.SipUaRegUaExitFn  ok!", StartAdaptor, nullptr, "SipUaRegUaExitFn"},
    {"10.SipApp2TxnRegHookFn  ok!", Always<InstallTransactionHook>},
    {"11.SipHllmInit  ok!", sipcfgHllmInit, SipHllmDeInit, "SipHllmInit", SIP_E_ERR_INIT_LINK_MANAGER, "SipHllmDeInit"},
    {"12.SipParseInit  ok!", StartDecoder, SipParseDeInit, "SipParseInit", SIP_E_ERR_INIT_TRANSPORT, "SipParseDeInit"},
    {"13.SipcSdpInit  ok!", StartSdp, SipSdpDeInit, "SipcSdpInit", SIP_E_ERR_INIT_SDP},
};

size_t startedSteps = 0;

void StopStartedSteps(bool afterFailure) {
  while (startedSteps > 0) {
    // The count drops before the stop function runs, so a further SIPSTACK_DeInit finds nothing
    // left to stop. If SipSdpInit fails, the count is 10: the decoder goes first, then the link
    // manager, the layers and the sockets. sipcfgSspJoinTasks comes last, since it waits for
    // threads that their owners must have told to end.
    const Step& step = kSteps[--startedSteps];
    if (afterFailure && step.pcUndone != nullptr) ADPT_LOG_INFO("SIPSTACK_Init -> %s! \n ", step.pcUndone);
    if (step.pfnStop != nullptr) step.pfnStop();
  }
}

}  // namespace

uint32_t SIPSTACK_Init(const SipInitCfg& config) {
  ADPT_LOG_INFO("SIPSTACK_Init  start!");
  ScopeGuard unwind([] { StopStartedSteps(true); });
  for (const Step& step : kSteps) {
    const uint32_t result = step.pfnStart(config);
    if (result != kOk && step.pcName != nullptr) {
      ADPT_LOG_ERROR("%s fail, Error = %u", step.pcName, result);
      // SipcStackCfgInit and SipUaRegUaExitFn have 0 in the table, so their own code reaches the
      // caller.
      return step.ulErrorCode != kOk ? step.ulErrorCode : result;
    }
    // An unnamed step counts even when it failed, so ZANT_DeInit also runs after a failed
    // ZANT_Init.
    ++startedSteps;
    ADPT_LOG_DEBUG("%s", step.pcDone);
  }
  unwind.Dismiss();
  ADPT_LOG_INFO("SIPSTACK_Init  end, OK!");
  return kOk;
}

void SIPSTACK_DeInit() {
  StopStartedSteps(false);
  ADPT_LOG_INFO("SIPSTACK_DeInit ok");
}

/*
 * Starts the stack's layers in table order, dispatcher first, and joins them with the glue once
 * they all exist. SipcStackCfgInit counts the started layers in startedLayers, and
 * SipcStackCfgDeInit stops that many in reverse, both as the normal stop and as the undo of a
 * failed start. The calls inside a layer report through sipcfgCheck, while the caller gets one
 * code for each layer.
 */
#include "app/bringup/stack_layers.h"

#include <cstddef>

#include "app/bringup/transaction_steps.h"
#include "app/bringup/transport_steps.h"
#include "app/bringup/user_agent_steps.h"
#include "base/identifiers.h"
#include "host/log.h"
#include "platform/os/clock.h"
#include "platform/util/result.h"
#include "platform/util/scope_guard.h"
#include "transaction/transport_glue.h"
#include "transport/dispatcher/traversal.h"
#include "ua/core/transaction_glue.h"

namespace {

struct Layer {
  const char* pcName;
  uint32_t (*pfnStart)(const SipInitCfg& config);
  void (*pfnStop)();  // May be null.
  uint32_t ulErrorCode;
};

constexpr uint32_t kLastGluePhase = 6;

uint32_t StartTransactions(const SipInitCfg& config) { return sipcfgTxnInit(config.stStackCfg); }

// Needs the layers on both sides of each joint, so it is the last entry of kLayers. It has no stop
// function.
uint32_t sipcfgGlueInit(const SipInitCfg& /*config*/) {
  SIP_TRY(sipcfgTptGlueInit());
  SIP_TRY(sipcfgCheck(SipTxnTptGlueCfgOptParam({}), "sipcfgGlueInit: SipTxnTptGlueCfgOptParam"));
  SIP_TRY(sipcfgCheck(SipUaTxnGlueCfgOptParam({}), "sipcfgGlueInit: SipUaTxnGlueCfgOptParam"));
  // The two glues advance together: both finish a phase before either enters the next.
  for (uint32_t phase = 0; phase <= kLastGluePhase; ++phase) {
    SIP_TRY(sipcfgCheck(SipTxnTptGlueInit(phase), "sipcfgGlueInit: SipTxnTptGlueInit"));
    SIP_TRY(sipcfgCheck(SipUaTxnGlueInit(SipUaInitPhase{phase}), "sipcfgGlueInit: SipUaTxnGlueInit"));
  }
  return kOk;
}

constexpr Layer kLayers[] = {
    {"sipcfgTptdInit", sipcfgTptdInit, sipcfgTptdDeInit, SIP_E_ERR_INIT_DISPATCHER},
    {"sipcfgTptInit", sipcfgTptInit, sipcfgTptDeInit, SIP_E_ERR_INIT_TRANSPORT},
    {"sipcfgTxnInit", StartTransactions, sipcfgTxnDeInit, SIP_E_ERR_INIT_TRANSACTION},
    {"sipcfgUaInit", sipcfgUaInit, sipcfgUaDeInit, SIP_E_ERR_INIT_USER_AGENT},
    {"sipcfgGlueInit", sipcfgGlueInit, nullptr, SIP_E_ERR_INIT_GLUE},
};

size_t startedLayers = 0;

}  // namespace

// The default for caller is evaluated where the call stands, so the log names the function that
// called, not this one.
uint32_t sipcfgCheck(uint32_t result, const char* step, const char* caller) {
  if (result != kOk) HOST_LOG_AS(kAdaptorLogModule, SIP_E_LOG_ERROR, caller, "%s fail, Error = %u", step, result);
  return result;
}

uint32_t SipcStackCfgInit(const SipInitCfg& config) {
  const auto seed = static_cast<uint32_t>(ZELM_GetSystemTime());
  if (sipcfgCheck(SipUtilRandomInit(seed), "SipcStackCfgInit: SipUtilRandomInit") != kOk) return SIP_E_ERR_PARAM;
  // Set up only after the random generator, whose failure leaves no layer to stop.
  ScopeGuard unwind(SipcStackCfgDeInit);
  for (const Layer& layer : kLayers) {
    if (const uint32_t result = layer.pfnStart(config); result != kOk) {
      ADPT_LOG_ERROR("SipcStackCfgInit: %s fail, Error = %u", layer.pcName, result);
      // The layer's own result stays in the log. If sipcfgTxnInit fails, startedLayers is 2, so
      // the transport and then the dispatcher are stopped and SIP_E_ERR_INIT_TRANSACTION is
      // returned.
      return layer.ulErrorCode;
    }
    ++startedLayers;
  }
  SipTransferInit();
  unwind.Dismiss();
  ADPT_LOG_DEBUG("SipStackStart: SIP STACK start succ !!!");
  return kOk;
}

void SipcStackCfgDeInit() {
  while (startedLayers > 0) {
    const Layer& layer = kLayers[--startedLayers];
    if (layer.pfnStop != nullptr) layer.pfnStop();
  }
}

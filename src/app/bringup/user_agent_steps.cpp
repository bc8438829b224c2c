/*
 * Starts and stops the user agent layer and lets the host change its options while it runs.
 * gSettings holds the few values that can change. From them MakeOptions builds a complete option
 * set, with its header lists in scratch memory, for sipcfgUaInit and for each later ApplySettings.
 * The entry points at the end update gSettings first and then apply it, so a change to one value
 * carries the others along.
 */
#include "app/bringup/user_agent_steps.h"

#include <string>

#include "app/bringup/stack_layers.h"
#include "app/bringup/transaction_steps.h"
#include "app/core/global.h"
#include "app/core/life_cycle.h"
#include "host/entry.h"
#include "host/log.h"
#include "platform/util/immortal.h"
#include "platform/util/number.h"
#include "platform/util/scope_guard.h"
#include "platform/util/text.h"
#include "transport/dispatcher/servers.h"
#include "ua/core/life_cycle.h"

namespace {

constexpr uint16_t kContext = 0;
constexpr SipUaComMandCfg kOneContext{1};
// Part of kCapacity, which points to it; being a constant at namespace scope, it outlives each
// use.
constexpr SipUaDlmMandCfg kDialogs{
    .ulDlmNumOfUaDlgCb = 320, .ulDlmNumOfUaDlgTxnInfoCb = 800, .ulDlmNumOfUaSubPerDlg = 80};
constexpr SipUaCxtMandCfg kCapacity{
    .ulNumOfUaSsnCb = 160, .ulNumOfUaSubCb = 160, .ulDimNumOfUaDimCb = 80, .pstDlmMandCfg = &kDialogs};
constexpr SipUaCxtAdvCfg kPageSizes{
    .ulDimGrowSizeOfDimCbBufer = 256, .ulDlmGrowSizeOfBufSame = 512, .ulDlmGrowSizeOfBufClone = 512};
constexpr uint32_t kScratchSize = 2048;

// In the order of the header. A bit of 0 means always.
constexpr struct {
  SipMethodType enMethod;
  uint32_t ulFeature;
} kAllowedMethods[] = {
    {SipMethodType::Message, SIP_D_ALLOW_MESSAGE},
    {SipMethodType::Refer, SIP_D_ALLOW_REFER},
    {SipMethodType::Info, SIP_D_ALLOW_INFO},
    {SipMethodType::Notify, SIP_D_ALLOW_NOTIFY},
    {SipMethodType::Subscribe, SIP_D_ALLOW_SUBSCRIBE},
    {SipMethodType::Update, SIP_D_ALLOW_UPDATE},
    {SipMethodType::Prack, SIP_D_ALLOW_PRACK},
    {SipMethodType::Publish, 0},
    {SipMethodType::Cancel, 0},
    {SipMethodType::Bye, 0},
    {SipMethodType::Options, 0},
    {SipMethodType::Ack, 0},
    {SipMethodType::Invite, 0},
};

constexpr std::string_view kExtensionEvents[] = {"call-completion", "check-sync", "Auth-Type",
                                                 "NetAddress-YEB",  "dialog",     "line-seize",
                                                 "call-info",       "ua-profile", "as-feature-event"};
constexpr SipEventPackageType kKnownEvents[] = {SipEventPackageType::Presence, SipEventPackageType::Reg,
                                                SipEventPackageType::MessageSummary, SipEventPackageType::Refer};

// What the host can change. The user agent always gets its options as a whole.
struct Settings {
  uint32_t ulAllowedFeatures = 0;
  bool bSupports100Rel = false;
  uint32_t bEntityBasedSessionTimer = 0;
  std::string userAgent;
};

// Filled by sipcfgUaInit. The reconfiguring calls change single fields and rely on the others
// being set already.
Immortal<Settings> gSettings;

// Each builder gives null when its header is to be absent, or memory has run out.

SipMethodList* sipcfgMakeDefaultAllow(SipMemCp* memory, uint32_t features) {
  auto* list = SipMmNew<SipMethodList>(memory);
  for (const auto& [method, feature] : kAllowedMethods) {
    // A feature of 0 never skips, since the masked value is then 0 as well. With only
    // SIP_D_ALLOW_INFO set, the list is Info, Publish, Cancel, Bye, Options, Ack and Invite.
    if ((features & feature) != feature) continue;
    // A list that could not be created ends in the same error as an item that could not, at the
    // first method.
    SipMethod* item = list != nullptr ? SipListAddNew(memory, *list) : nullptr;
    if (item == nullptr) {
      ADPT_LOG_ERROR("sipcfgMakeDefaultAllow: SipDsmCreateTopHdrItemInHdr FAIL");
      // Nothing is freed here: what was built so far lies in the caller's scratch memory and goes
      // with it.
      return nullptr;
    }
    item->iMethodType = method;
  }
  return list;
}

SipOptionTagList* sipcfgMakeDefaultSupported(SipMemCp* memory, bool supports100Rel) {
  // 100rel is the only option tag offered, so without it the list would be empty and the header is
  // left out instead.
  if (!supports100Rel) {
    ADPT_LOG_INFO("sipcfgMakeDefaultSupported: 0 == pstSupportList->iNoOfOptionTags");
    return nullptr;
  }
  auto* list = SipMmNew<SipOptionTagList>(memory);
  SipOptionTag* item = list != nullptr ? SipListAddNew(memory, *list) : nullptr;
  if (item == nullptr) {
    ADPT_LOG_ERROR("sipcfgMakeDefaultSupported: SipDsmCreateTopHdrItemInHdr fail!");
    return nullptr;
  }
  item->iOptionTag = SipOptionTagType::Rel100;
  return list;
}

SipServerValList* sipcfgMakeDefaultUserAgent(SipMemCp* memory, std::string_view text) {
  auto* list = SipMmNew<SipServerValList>(memory);
  SipServerVal* item = list != nullptr ? SipListAddNew(memory, *list) : nullptr;
  // The text is copied into the scratch memory only when there is an item to hold it; otherwise
  // the result is kSipNoMemory.
  if (const uint32_t result = item != nullptr ? SipSmCloneString(memory, text, item->pstrProduct) : kSipNoMemory) {
    ADPT_LOG_ERROR("sipcfgMakeDefaultUserAgent: SipSmCreateString fail, Error = %u", result);
    return nullptr;
  }
  return list;
}

SipEventTypeList* sipcfgAllowEventInit(SipMemCp* memory) {
  auto* list = SipMmNew<SipEventTypeList>(memory);
  // After a failure list is null, so each further call does nothing and one check after the loops
  // is enough. An event with a name gets a copy of it; one without is known by its type alone.
  const auto add = [&](SipEventPackageType package, std::string_view name) {
    SipEventType* item = list != nullptr ? SipListAddNew(memory, *list) : nullptr;
    if (item == nullptr || (!name.empty() && SipSmCloneString(memory, name, item->pstrEventPackage) != kOk)) {
      list = nullptr;
    } else {
      item->iEventPackage = package;
    }
  };
  // Gives 9 named events and then 4 known by type, 13 in all.
  for (const std::string_view name : kExtensionEvents) add(SipEventPackageType::Other, name);
  for (const SipEventPackageType package : kKnownEvents) add(package, {});
  if (list == nullptr) ADPT_LOG_ERROR("sipcfgAllowEventInit: SipDsmCreateTopHdrItemInHdr fail!");
  return list;
}

// The result points into the given memory, which must therefore outlive each use of the options.
SipUaCxtOptCfg MakeOptions(SipMemCp* memory) {
  SipUaCxtOptCfg options{
      .ulMaxForwards = 70,
      .ulMinSE = 90000,
      // RFC 3261 section 8.2.2.3: a request that needs an extension we lack gets 420, not a call.
      .bCheckRequire = 1,
      .bEntityBasedSessionTimer = gSettings->bEntityBasedSessionTimer,
      .pstAllowCfg = sipcfgMakeDefaultAllow(memory, gSettings->ulAllowedFeatures),
      .pstSupportedCfg = sipcfgMakeDefaultSupported(memory, gSettings->bSupports100Rel),
      .pstUserAgentCfg = sipcfgMakeDefaultUserAgent(memory, gSettings->userAgent),
      .pstAllowEventsCfg = sipcfgAllowEventInit(memory),
      .ulT1 = 500,
      .ulT2 = 4000,
      .ulSsnProgressTimer = 180000,
      .ulSsnRelProgressTimer = 60000,
  };
  // A builder's null turns its header off. Running out of memory for one header thus leaves that
  // header out, and the remaining options still take effect.
  options.bInsUserAgent = options.pstUserAgentCfg != nullptr;
  options.bInsAllow = options.pstAllowCfg != nullptr;
  options.bInsSupported = options.pstSupportedCfg != nullptr;
  return options;
}

// Callers have changed gSettings by now, and a failure does not put the old value back, so the
// next successful call applies it too.
uint32_t ApplySettings() {
  SipBufMemPtr scratch;
  SIP_TRY(SipMmCreateBufMem(kScratchSize, kScratchSize, scratch.out()));
  // The scratch memory is released on return, after SipUaCxtOptConfig has finished with the
  // options.
  const SipUaCxtOptCfg options = MakeOptions(scratch.get());
  return SipUaCxtOptConfig(kContext, &options);
}

uint32_t SipCfgReconfigUseragent(std::string_view text) {
  // Refused before gSettings is touched, so the previous text stays in force.
  if (text.empty()) {
    ADPT_LOG_ERROR("sipcfgMakeDefaultUserAgent err!");
    return kFailed;
  }
  gSettings->userAgent = text;
  return ApplySettings();
}

void SipCfgReconfigStackCfg(const SipStackCfg& config) {
  gSettings->bEntityBasedSessionTimer = config.bSessionTimer;
  // Both calls are made, in this order, before the loop looks at either result, so a failure of
  // the first does not keep the new T1 and T2 from the transaction layer.
  for (const uint32_t result : {ApplySettings(), sipcfgTxnSetTimes(config)}) {
    if (result != kOk) ADPT_LOG_ERROR("SipUaCxtOptConfig err[%u]", result);
  }
}

}  // namespace

uint32_t sipcfgUaInit(const SipInitCfg& config) {
  // There is one user agent context for all lines, so the first line's features and User-Agent
  // text decide for all of them.
  const SipSgnInfo& firstLine = config.astSgnInfo[0];
  *gSettings = {firstLine.ulFeatures, (firstLine.ulFeatures & SIP_D_SUPPORT_100REL) != 0,
                config.stStackCfg.bSessionTimer, std::string(TextOf(firstLine.aszUserAgent))};
  SipBufMemPtr scratch;
  SIP_TRY(SipMmCreateBufMem(kScratchSize, kScratchSize, scratch.out()));
  const SipUaCxtOptCfg options = MakeOptions(scratch.get());

  // Declared after scratch and therefore run before it is released: on failure the user agent is
  // taken down while the memory of its options still exists.
  ScopeGuard unwind(sipcfgUaDeInit);
  for (uint32_t phase = 0; phase <= Number(SipUaInitPhase::Backup); ++phase) {
    SIP_TRY(sipcfgCheck(SipUaComInit(SipUaInitPhase{phase}, &kOneContext), "sipcfgUaInit: SipUaComInit"));
  }
  // The context joins at the configure phase, when the common part has been through all of its own
  // phases.
  for (uint32_t phase = Number(SipUaInitPhase::Configure); phase <= Number(SipUaInitPhase::Backup); ++phase) {
    SIP_TRY(sipcfgCheck(SipUaCxtInit(kContext, SipUaInitPhase{phase}, {&kCapacity, &options, &kPageSizes}),
                        "sipcfgUaInit: SipUaCxtInit"));
  }
  unwind.Dismiss();
  return kOk;
}

void sipcfgUaDeInit() {
  // The context passes through all its stop phases before the common part is touched. This also
  // runs after a start that failed halfway.
  for (uint32_t phase = 0; phase <= Number(SipUaDeInitPhase::Memory); ++phase)
    SipUaCxtDeInit(kContext, SipUaDeInitPhase{phase});
  SipUaComDeInit(SipUaDeInitPhase::Begin);
  SipUaComDeInit(SipUaDeInitPhase::LiveObjects);
}

uint32_t SIP_ReconfigAllowCfg(const SipSgnInfo* pstSgnInfo) {
  APP_ENTRY;
  if (pstSgnInfo == nullptr) {
    ADPT_LOG_ERROR("param error!");
    return SIP_E_ERR_PARAM;
  }
  // Only the allowed methods are taken from the new features; support for 100rel stays as
  // sipcfgUaInit set it.
  gSettings->ulAllowedFeatures = pstSgnInfo->ulFeatures;
  return ApplySettings();
}

// Storing the text copies it into a std::string, which can throw, so the whole body is a try block
// that ends in HOST_CATCH.
uint32_t SIP_SetUserAgent(const char* pcUserAgent) try {
  APP_ENTRY;
  if (pcUserAgent == nullptr) {
    APP_LOG_ERROR("param error!");
    return SIP_E_ERR_PARAM;
  }
  return SipCfgReconfigUseragent(pcUserAgent);
}
HOST_CATCH

uint32_t SIP_SetSipStackCfg(const SipStackCfg* pstSipStackCfg) {
  APP_ENTRY;
  if (pstSipStackCfg == nullptr) {
    APP_LOG_ERROR("pstSipStackCfg is null!");
    return SIP_E_ERR_PARAM;
  }
  // The application's own copy is updated first, and stays updated even if a layer refuses the new
  // values.
  SipMngConfig().stStackCfg = *pstSipStackCfg;
  SipCfgReconfigStackCfg(*pstSipStackCfg);
  // Only this result reaches the host; failures of the user agent or the transaction layer show in
  // the log.
  return SipTptDSetDscpValue(pstSipStackCfg->ulDscp);
}

/*
 * Checks the configuration of the user agent's contexts, stores it in their SipUaObj and hands it
 * back. SipUaComMandConfig sets the number of contexts; SipUaCxtMandConfig then configures one
 * context and applies the default optional and advanced values through the same functions that
 * callers use. It therefore has to come before a caller's own optional values, which the defaults
 * would otherwise replace. Tables of member pointers pair the fields of an option structure with
 * those of the context, so that setting and reading cannot drift apart. The context owns its
 * header values, which are copies in gSipSystemMemCp.
 */
#include "ua/core/config.h"

#include <utility>

#include "base/soft_config.h"
#include "message/model/header_operations.h"
#include "platform/util/scope_guard.h"
#include "ua/core/connections.h"
#include "ua/core/features.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/life_cycle.h"

using ua::Ptr;

namespace {

constexpr uint32_t kLogFileId = 166;
constexpr uint32_t kLowestMinSE = 90000;
constexpr uint32_t kT1Multiple = 64;

// Zero and kSipNullU32 both mean "not given", so a field taken through TakeIfGiven cannot be set
// to zero.
constexpr bool IsGiven(uint32_t value) { return value != 0 && value != kSipNullU32; }

void TakeIfGiven(uint32_t& current, uint32_t value) {
  if (IsGiven(value)) current = value;
}

// The header values of the default options. They are only ever copied from.

template <typename List, size_t Count>
class DefaultList {
 public:
  using Item = typename List::Item;

  template <typename... Items>
  explicit DefaultList(Items... items) : items_{items...} {
    // The list type wants an array of pointers, so each one is aimed at the item stored beside it.
    for (size_t i = 0; i < Count; ++i) pointers_[i] = &items_[i];
  }
  // A copy's pointers would still lead to the items of the original. MethodList can return the
  // object all the same, because it is built directly in the caller's variable.
  DefaultList(const DefaultList&) = delete;
  DefaultList& operator=(const DefaultList&) = delete;

  const List* get() const { return &list_; }

 private:
  Item items_[Count];
  Item* pointers_[Count];
  List list_{Count, pointers_};
};

template <SipMethodType... Methods>
DefaultList<SipMethodList, sizeof...(Methods)> MethodList() {
  return DefaultList<SipMethodList, sizeof...(Methods)>(SipMethod{Methods}...);
}

// The lists are locals that end with this function. That is enough, because SipUaCxtOptConfig
// clones each header value before it returns.
uint32_t ApplyDefaultOptions(uint16_t context) {
  using enum SipMethodType;
  const auto allow = MethodList<Invite, Ack, Cancel, Options, Bye, Register, Prack, Info, Update, Subscribe, Notify,
                                Message, Refer, Publish>();
  const DefaultList<SipOptionTagList, 1> supported(SipOptionTag{SipOptionTagType::Absent});
  const DefaultList<SipAcceptList, 1> accept(SipAcceptRange{
      {.iMediaType = SipMediaTypeKind::Application, .iSubMediaType = SipMediaSubType::Sdp}, kSipNoQValue});
  const DefaultList<SipEncodingList, 1> encodings(SipEncoding{SipEncodingType::Identity});
  const DefaultList<SipLanguageList, 1> languages(SipLanguage{SipSmBorrow("en")});
  const DefaultList<SipEventTypeList, 1> events(SipEventType{SipEventPackageType::Presence});
  const SipUaCxtOptCfg defaults{
      .ulMaxForwards = 70,
      .ulMinSE = 1800000,
      .bCheckRequire = 1,
      .pstAllowCfg = allow.get(),
      .pstSupportedCfg = supported.get(),
      .pstAcceptCfg = accept.get(),
      .pstAcceptEncodingCfg = encodings.get(),
      .pstAcceptLanguageCfg = languages.get(),
      .pstAllowEventsCfg = events.get(),
      .ulT1 = 500,
      .ulT2 = 4000,
      .ulSsnProgressTimer = 60000,
      .ulSsnRelProgressTimer = 150000,
  };
  return SipUaCxtOptConfig(context, &defaults);
}

constexpr SipUaCxtAdvCfg kDefaultAdvCfg{
    .ulDimInitSizeOfDimCbBuffer = 256,
    .ulDimGrowSizeOfDimCbBufer = 128,
    .ulDlmInitSizeOfBufSame = 512,
    .ulDlmGrowSizeOfBufSame = 128,
    .ulDlmInitSizeOfBufClone = 512,
    .ulDlmGrowSizeOfBufClone = 128,
    .ulDlmCloneTimerValue = 32000,
    .ulStateTransitionTimer = 600000,
    .ulSsnInterCheckTimer = 1800000,
    .ulSubInterCheckTimer = 1800000,
};

using Adv = SipUaCxtAdvCfg;
// The fields where zero means "not given". `bRoutePureDialogMsgToDim` is missing because zero is a
// real value there; SipUaCxtAdvConfig handles it by itself.
constexpr uint32_t Adv::*kAdvancedValues[] = {
    &Adv::ulDimInitSizeOfDimCbBuffer, &Adv::ulDimGrowSizeOfDimCbBufer, &Adv::ulDlmInitSizeOfBufSame,
    &Adv::ulDlmGrowSizeOfBufSame,     &Adv::ulDlmInitSizeOfBufClone,   &Adv::ulDlmGrowSizeOfBufClone,
    &Adv::ulDlmCloneTimerValue,       &Adv::ulStateTransitionTimer,    &Adv::ulSsnInterCheckTimer,
    &Adv::ulSubInterCheckTimer,
};

using Opt = SipUaCxtOptCfg;
constexpr std::pair<uint32_t Opt::*, SipUaOption> kFlags[] = {
    {&Opt::bInsServer, SipUaOption::InsServer},
    {&Opt::bInsUserAgent, SipUaOption::InsUserAgent},
    {&Opt::bInsOrganization, SipUaOption::InsOrganization},
    {&Opt::bInsAllow, SipUaOption::InsAllow},
    {&Opt::bInsSupported, SipUaOption::InsSupported},
    {&Opt::bCheckRequire, SipUaOption::CheckRequire},
    {&Opt::bEntityBasedSessionTimer, SipUaOption::EntityBasedSessionTimer},
};

constexpr std::pair<uint32_t Opt::*, uint32_t SipUaObj::*> kTimers[] = {
    {&Opt::ulT1, &SipUaObj::ulT1},
    {&Opt::ulT2, &SipUaObj::ulT2},
    {&Opt::ulSsnProgressTimer, &SipUaObj::ulSsnProgressTimer},
    {&Opt::ulSsnRelProgressTimer, &SipUaObj::ulSsnRelProgressTimer},
};

// What a null header option does to the context's present value: Keep leaves it, Clear removes it.
enum class WhenAbsent { Keep, Clear };

// Calls visit(header id, the option's member, the context's member, what a null option means).
template <typename Visitor>
void ForEachHeader(Visitor visit) {
  using enum WhenAbsent;
  // For Allow-Events a soft configuration switch decides whether a null option clears the value.
  const WhenAbsent events = SipSoftConfigValue(SIP_SOFT_CONFIG_ALLOW_EVENTS_FROM_CFG) != 0 ? Clear : Keep;
  visit(SipHdrId::Allow, &Opt::pstAllowCfg, &SipUaObj::pstAllowCfg, Keep);
  visit(SipHdrId::Supported, &Opt::pstSupportedCfg, &SipUaObj::pstSupportedCfg, Keep);
  visit(SipHdrId::Server, &Opt::pstServerCfg, &SipUaObj::pstServerCfg, Keep);
  visit(SipHdrId::UserAgent, &Opt::pstUserAgentCfg, &SipUaObj::pstUserAgentCfg, Keep);
  visit(SipHdrId::Organization, &Opt::pstOrganizationCfg, &SipUaObj::pstOrganizationCfg, Keep);
  visit(SipHdrId::Accept, &Opt::pstAcceptCfg, &SipUaObj::pstAcceptCfg, Clear);
  visit(SipHdrId::AcceptEncoding, &Opt::pstAcceptEncodingCfg, &SipUaObj::pstAcceptEncodingCfg, Clear);
  visit(SipHdrId::AcceptLanguage, &Opt::pstAcceptLanguageCfg, &SipUaObj::pstAcceptLanguageCfg, Clear);
  visit(SipHdrId::AllowEvents, &Opt::pstAllowEventsCfg, &SipUaObj::pstAllowEventsCfg, events);
}

// All or nothing: the copies are made aside, and then trade places with the old values.
uint32_t SipUaCxtSetOptHdrs(SipUaObj& ua, const Opt& config) {
  // Holds the new copies until all have been made, and the replaced values after the exchange.
  SipUaObj aside{};
  // Runs on each way out. After a failed copy it frees the copies made so far, and after success
  // the old values that were swapped in. It is declared after `aside` so that it runs while that
  // still exists.
  const ScopeGuard freeAside([&] { SipUaCxtFreeOptHdrs(aside); });
  // The route list lies in the context itself and not behind a pointer, so it is copied into place
  // and is not part of ForEachHeader.
  if (config.pstRouteCfg != nullptr) {
    UA_TRY(ua, SipDsmCopyHdr(SipHdrId::Route, &gSipSystemMemCp, config.pstRouteCfg, &aside.stRoute));
  }
  uint32_t result = kOk;
  ForEachHeader([&](SipHdrId id, auto option, auto value, WhenAbsent) {
    // The visitor cannot end the walk, so after a failure the remaining headers are passed over
    // and the first error is kept.
    if (result == kOk && config.*option) result = SipDsmCloneHdr(id, &gSipSystemMemCp, config.*option, aside.*value);
  });
  // The last point at which the call can fail; the context has not been touched yet.
  UA_TRY(ua, result);

  ForEachHeader([&](SipHdrId, auto option, auto value, WhenAbsent absent) {
    // With a null option the member of `aside` is null as well. Swapping it in clears the
    // context's value, so this must not happen for a Keep header: a null Server option leaves the
    // old value, a null Accept option removes it.
    if (config.*option != nullptr || absent == WhenAbsent::Clear) std::swap(ua.*value, aside.*value);
  });
  // There is no condition here: without a pstRouteCfg the list in `aside` is empty, and the
  // context's routes are cleared.
  std::swap(ua.stRoute, aside.stRoute);
  return kOk;
}

constexpr uint32_t SipUaSsnTimerVals::*kSessionTimers[] = {
    &SipUaSsnTimerVals::ul1xxRelLongTimer, &SipUaSsnTimerVals::ulAuxTimer, &SipUaSsnTimerVals::ulCancelTimer,
    &SipUaSsnTimerVals::ul200OkProtectTimer};

// Null, after a log, unless the entry exists and is or is not in use as expected.
SipUaSsmExtraCfgEntry* ExtraEntry(uint16_t context, uint32_t index, bool used) {
  const SipUaObj* ua = SipUaFindObj(context);
  // The index is compared with the size before it is used. Adding expects a free entry and the
  // other operations one in use, so adding twice at one index is refused, and so is changing a
  // free entry.
  UA_REFUSE_IF(context, ua == nullptr || index >= ua->astExtraCfg.size() || ua->astExtraCfg[index].bIsUsed != used,
               nullptr, "usUaCxtId = %u, ulExtraCfgIdx = %u", context, index);
  return &ua->astExtraCfg[index];
}

SipUaSsnTimerVals* TimersOf(const SipUaCxtExtraCfg& config) {
  // Even a valid timer configuration may yield null, when its pstTimerVals is null; callers test
  // the result.
  return config.pstTimerCfg != nullptr && config.pstTimerCfg->bIsValid == 1 ? config.pstTimerCfg->pstTimerVals
                                                                            : nullptr;
}

uint32_t SetExtraEntry(uint16_t context, SipUaSsmExtraCfgEntry* entry, const SipUaCxtExtraCfg& config) {
  // ExtraEntry has already logged the reason.
  if (entry == nullptr) return kSipBadArgument;
  // Both values are checked before the entry is written, so a refused change leaves the old entry
  // whole.
  UA_REFUSE_IF(context, !IsGiven(config.ulT1) || !IsGiven(config.ulT2), kSipBadArgument,
               "pstExtraCfg->ulT1 = %u, pstExtraCfg->ulT2 = %u", config.ulT1, config.ulT2);
  *entry = {true, config.ulT1, config.ulT2};
  for (const auto timer : kSessionTimers) {
    // Each timer starts from 64 times T1 and gives way to a value from the caller. With ulT1 = 500
    // that is 32000, which stays where the given timer is 0 or kSipNullU32. A modification starts
    // afresh too: a timer that it does not give returns to this default and does not keep its
    // earlier value.
    entry->stTimers.*timer = kT1Multiple * config.ulT1;
    if (const SipUaSsnTimerVals* given = TimersOf(config)) TakeIfGiven(entry->stTimers.*timer, given->*timer);
  }
  return kOk;
}

}  // namespace

uint32_t SipUaComMandConfig(const SipUaComMandCfg* config) {
  // At least one context is required and at most kSipUaMaxContexts. No single context is
  // concerned, hence kSipNoContext for the log.
  UA_REFUSE_IF(kSipNoContext,
               config == nullptr || config->ulNumOfUaCxt == 0 || config->ulNumOfUaCxt > kSipUaMaxContexts,
               kSipBadArgument, "pstMandCfg = %p", Ptr(config));
  SIP_UA_CONTEXT_NUMBER = static_cast<uint16_t>(config->ulNumOfUaCxt);
  return kOk;
}

uint32_t SipUaComGetMandConfig(uint32_t* contextCount) {
  UA_REFUSE_IF(kSipNoContext, contextCount == nullptr, ua::kNotApplicable);
  *contextCount = SIP_UA_CONTEXT_NUMBER;
  return kOk;
}

uint32_t SipUaCxtMandConfig(uint16_t context, const SipUaCxtMandCfg* config) {
  SipUaObj* ua = SipUaFindObj(context);
  UA_REFUSE_IF(context, ua == nullptr || config == nullptr, kSipBadArgument, "usUaCtxId = %u, SIP_UA_OBJ_LIST = %p",
               context, Ptr(SIP_UA_OBJ_LIST));
  for (const SipUaComponentFns& component : {gSipUaFeatureFns.stSsm, gSipUaFeatureFns.stSum, gSipUaFeatureFns.stDim}) {
    // A component that is not enabled is skipped. The first failure ends the call, before the
    // context is marked as configured.
    if (component.bEnabled) UA_TRY(context, component.pfnCxtMandConfig(*ua, *config));
  }
  UA_TRY(context, SipUaDlmCxtMandConfig(*ua, *config));
  UA_TRY(context, SipUaUtilCxtMandConfig(*ua, *config));
  // Replaces optional values set earlier wherever the defaults hold one, so a caller's own must
  // follow this call.
  UA_TRY(context, ApplyDefaultOptions(context));
  ua->bIsConfigured = true;
  // This step refuses just an unknown context or a null configuration. Neither can occur here, so
  // marking the context as configured before it does no harm.
  return SipUaCxtAdvConfig(context, &kDefaultAdvCfg);
}

uint32_t SipUaCxtOptConfig(uint16_t context, const SipUaCxtOptCfg* config) {
  SipUaObj* ua = SipUaFindObj(context);
  UA_REFUSE_IF(context, ua == nullptr || config == nullptr, kSipBadArgument,
               "SIP_UA_OBJ_LIST = %p, usUaCxtId = %u, pstOptCfg = %p", Ptr(SIP_UA_OBJ_LIST), context, Ptr(config));
  // The headers come first because they are the one step below that can fail; after a failure the
  // numbers and flags are unchanged as well.
  SIP_TRY(SipUaCxtSetOptHdrs(*ua, *config));
  // Zero is a real value here and is stored; kSipNullU32 alone means "not given".
  if (config->ulMaxForwards != kSipNullU32) ua->ulMaxForwards = config->ulMaxForwards;
  // A value under kLowestMinSE is passed over without an error, and the earlier one stays: 60000
  // changes nothing, 90000 is taken.
  if (config->ulMinSE >= kLowestMinSE) TakeIfGiven(ua->ulMinSE, config->ulMinSE);
  for (const auto& [flag, option] : kFlags) {
    // A flag has three states: 0 clears the option's bit, 1 sets it, and any other value leaves it
    // as it was.
    if (config->*flag == 0) ua->ulOptFlags &= ~Number(option);
    if (config->*flag == 1) ua->ulOptFlags |= Number(option);
  }
  for (const auto& [option, value] : kTimers) TakeIfGiven(ua->*value, config->*option);
  return kOk;
}

uint32_t SipUaCxtAdvConfig(uint16_t context, const SipUaCxtAdvCfg* config) {
  SipUaObj* ua = SipUaFindObj(context);
  UA_REFUSE_IF(context, ua == nullptr || config == nullptr, kSipBadArgument,
               "SIP_UA_OBJ_LIST = %p, usUaCxtId = %u, pstAdvCfg = %p", Ptr(SIP_UA_OBJ_LIST), context, Ptr(config));
  for (const auto value : kAdvancedValues) TakeIfGiven(ua->stAdvCfg.*value, config->*value);
  // Only 0 and 1 are taken; another value leaves the setting alone.
  if (config->bRoutePureDialogMsgToDim <= 1) ua->stAdvCfg.bRoutePureDialogMsgToDim = config->bRoutePureDialogMsgToDim;
  return kOk;
}

uint32_t SipUaCxtGetMandConfig(uint16_t context, SipUaCxtMandCfg& out) {
  // Unlike the other getters, this one asks for a configured context and not merely an existing
  // one.
  const SipUaObj* ua = SipUaFindConfiguredObj(context);
  UA_REFUSE_IF(context, ua == nullptr, kSipBadArgument, "usUaCxtId = %u", context);
  // `out` receives a pointer into the context and not a copy. Each enabled component then adds its
  // own part.
  out = {.pstDlmMandCfg = &ua->stDlmMandCfg};
  for (const SipUaComponentFns& component : {gSipUaFeatureFns.stSsm, gSipUaFeatureFns.stSum, gSipUaFeatureFns.stDim}) {
    if (component.bEnabled) UA_TRY(context, component.pfnGetCxtMandConfig(*ua, out));
  }
  return kOk;
}

uint32_t SipUaCxtGetOptConfig(uint16_t context, SipUaCxtOptCfg& out) {
  const SipUaObj* ua = SipUaFindObj(context);
  UA_REFUSE_IF(context, ua == nullptr, kSipBadArgument, "usUaCxtId = %u", context);
  out = {.ulMaxForwards = ua->ulMaxForwards, .ulMinSE = ua->ulMinSE};
  for (const auto& [flag, option] : kFlags) out.*flag = ua->Has(option);
  for (const auto& [option, value] : kTimers) out.*option = ua->*value;
  // The pointers lead to the context's own values, which a later SipUaCxtOptConfig may free. The
  // result can still be passed back to that function, since it copies the new values before it
  // releases the old ones.
  ForEachHeader([&](SipHdrId, auto option, auto value, WhenAbsent) { out.*option = ua->*value; });
  // An empty route list is reported as null, which is also what clears the list when it is set.
  if (!ua->stRoute.Items().empty()) out.pstRouteCfg = &ua->stRoute;
  return kOk;
}

uint32_t SipUaCxtGetAdvConfig(uint16_t context, SipUaCxtAdvCfg& out) {
  const SipUaObj* ua = SipUaFindObj(context);
  UA_REFUSE_IF(context, ua == nullptr, kSipBadArgument, "usUaCxtId = %u", context);
  out = ua->stAdvCfg;
  return kOk;
}

uint32_t SipUaCxtExtraCfgAdd(uint16_t context, uint32_t index, const SipUaCxtExtraCfg& config) {
  return SetExtraEntry(context, ExtraEntry(context, index, false), config);
}

uint32_t SipUaCxtExtraCfgMod(uint16_t context, uint32_t index, const SipUaCxtExtraCfg& config) {
  return SetExtraEntry(context, ExtraEntry(context, index, true), config);
}

uint32_t SipUaCxtExtraCfgRmv(uint16_t context, uint32_t index) {
  // Just an entry in use can be removed; a second removal at the same index is refused. Afterwards
  // the index is free for SipUaCxtExtraCfgAdd again.
  SipUaSsmExtraCfgEntry* entry = ExtraEntry(context, index, true);
  if (entry == nullptr) return kSipBadArgument;
  *entry = {false, kSipNullU32, kSipNullU32, {kSipNullU32, kSipNullU32, kSipNullU32, kSipNullU32}};
  return kOk;
}

uint32_t SipUaCxtExtraCfgQuery(uint16_t context, uint32_t index, SipUaCxtExtraCfg& out) {
  const SipUaSsmExtraCfgEntry* entry = ExtraEntry(context, index, true);
  if (entry == nullptr) return kSipBadArgument;
  out.ulT1 = entry->ulT1;
  out.ulT2 = entry->ulT2;
  // `out` is also input: the timers are copied only if the caller has supplied a pstTimerCfg with
  // bIsValid 1 and room behind pstTimerVals. Otherwise T1 and T2 are all that is returned.
  if (SipUaSsnTimerVals* timers = TimersOf(out)) *timers = entry->stTimers;
  return kOk;
}

void SipUaCxtFreeOptHdrs(SipUaObj& ua) {
  // Serves a context as well as the temporary object of SipUaCxtSetOptHdrs, where any of the
  // values may be null.
  ForEachHeader([&](SipHdrId id, auto, auto value, WhenAbsent) {
    if (ua.*value != nullptr) SipDsmFreeHdr(id, &gSipSystemMemCp, ua.*value);
  });
  // The list structure is a member of the context, so just its content is freed. Resetting it
  // afterwards keeps a second call from freeing that content again.
  if (ua.stRoute.ppRoute != nullptr) SipDsmFreeHdrContent(SipHdrId::Route, &gSipSystemMemCp, &ua.stRoute);
  ua.stRoute = {};
}

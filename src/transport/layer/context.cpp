/*
 * Keeps the transport contexts in one pool and carries them through their start, configuration and
 * stop phases. The number of contexts is stored first and the pool made from it in a later phase;
 * in the same way each context learns its number of control blocks before its block pool and timer
 * group are sized by it. The mandatory configuration also writes the defaults, so optional and
 * advanced settings must follow it or they are overwritten. Stopping runs the other way: blocks
 * are released while their timers still exist, then the timers go, then the memory.
 */
#include "transport/layer/context.h"

#include "platform/util/number.h"
#include "platform/util/result.h"
#include "transport/layer/control_block.h"
#include "transport/layer/refused_requests.h"
#include "transport/layer/send_result.h"

namespace {

// Also keeps the 16-bit counter in `CreateContexts` from wrapping before it reaches the end.
constexpr uint32_t kMaxContexts = 255;
constexpr uint32_t kMaxObjects = 0xFFFFFF;
constexpr uint32_t kMinPathMtu = 200;
constexpr uint32_t kDefaultPathMtu = 1500;
constexpr uint32_t kDefaultTimerMs = 30000;
constexpr SipHdrSet kAllHeaders = {{0xFFFFFFFF, 0xFFFFFFFF, 0x0FFFFFFF}};
constexpr SipHdrId kAlwaysDecoded[] = {SipHdrId::From, SipHdrId::To,    SipHdrId::CallId,     SipHdrId::CSeq,
                                       SipHdrId::Via,  SipHdrId::Route, SipHdrId::RecordRoute};

// The number asked for; the pool takes it over only in the allocation phase.
uint32_t gMaxContexts;
SipPool<SipTptCxt> SIP_TPT_CXT_LIST;

SipTptCxt* FindOrLog(uint16_t tptCxtId) {
  SipTptCxt* context = tpt::FindContext(tptCxtId);
  if (context == nullptr) TPT_LOG(tptCxtId, Error, "usTptCxtId = %u, Max Tpt Cxt = %u", tptCxtId, gMaxContexts);
  return context;
}

uint32_t CreateContexts() {
  if (SIP_TPT_CXT_LIST.Create(gMaxContexts) != kSipOk) {
    TPT_LOG(kSipNoContext, NoMemory, "ulMaxCxt = %u", gMaxContexts);
    return kSipNoMemory;
  }
  // The id equals the place in the pool, which is what lets `FindContext` look a context up by id
  // directly.
  for (uint16_t id = 0; id < gMaxContexts; ++id) SIP_TPT_CXT_LIST.At(id)->usId = id;
  return kSipOk;
}

uint32_t CreateControlBlocks(SipTptCxt& context) {
  if (context.stMsgCbs.Create(context.ulMaxObjs) == kSipOk) return kSipOk;
  TPT_LOG(context.usId, NoMemory, "ulMaxObjs = %u", context.ulMaxObjs);
  return kSipNoMemory;
}

// One timer for each control block, so a block's object id also picks its timer in the group. Both
// are sized from `ulMaxObjs`, which must not change between the two phases.
uint32_t CreateTimers(SipTptCxt& context) {
  const uint32_t result =
      SS_InitReltimerGrp(SipComponent::Transport, context.hdlTimerGrp, context.ulMaxObjs, SipTptTimeoutHdlr);
  if (result == kSipOk) return kSipOk;
  TPT_LOG(context.usId, Error, "ulRetVal=%u", result);
  return kTptTimerFailed;
}

SipHdrSet AdjustDecodeSet(SipHdrSet set) {
  for (const SipHdrId id : kAlwaysDecoded) set.Set(id);
  // Runs last, so it wins over the caller's choice: even the default set of all headers ends up
  // without this range. It relies on the ids from `Join` to `SuppressIfMatch` being consecutive,
  // so a header inserted between them is cleared too.
  for (uint32_t id = Number(SipHdrId::Join); id <= Number(SipHdrId::SuppressIfMatch); ++id) {
    set.Clear(static_cast<SipHdrId>(id));
  }
  return set;
}

// Goes through the public setters so that defaults get the same checks and adjustments as a user's
// values. The pointers to local data are fine here, as the setter copies what they point to.
uint32_t ApplyDefaults(uint16_t tptCxtId) {
  const SipEncOptions encoding = {.ulMaxLineLen = 0};
  SIP_TRY(SipTptCxtOptConfig(tptCxtId, {kDefaultPathMtu, 0, &encoding, &kAllHeaders}));
  return SipTptCxtAdvConfig(tptCxtId, {kDefaultTimerMs});
}

}  // namespace

SipTptCxt* tpt::FindContext(uint16_t tptCxtId) { return SIP_TPT_CXT_LIST.At(tptCxtId); }

uint32_t tpt::ContextCount() { return SIP_TPT_CXT_LIST.Count(); }

uint32_t SipTptComInit(uint32_t phase, const SipTptComMandCfg& config) {
  if (phase == kSipTptPhaseConfigure) return SipTptComMandConfig(config);
  return phase == kSipTptPhaseAllocate ? CreateContexts() : kSipOk;
}

void SipTptComDeInit(uint32_t phase) {
  if (phase != kSipTptStopReleaseObjects) return;
  tpt::ForgetUdpRequests();
  SIP_TPT_CXT_LIST.Destroy();
}

uint32_t SipTptCxtInit(uint16_t tptCxtId, uint32_t phase, const SipTptCxtInitCfg& config) {
  SipTptCxt* context = FindOrLog(tptCxtId);
  if (context == nullptr) return kTptBadArgument;
  switch (phase) {
    case kSipTptPhaseConfigure:
      if (config.pstMandCfg == nullptr) return kTptBadArgument;
      return SipTptCxtMandConfig(tptCxtId, *config.pstMandCfg) == kSipOk ? kSipOk : kSipNoMemory;
    // Needs `ulMaxObjs` from the configure phase.
    case kSipTptPhaseAllocate: return CreateControlBlocks(*context);
    case kSipTptPhaseOptions:
      if (config.pstOptCfg != nullptr) SIP_TRY(SipTptCxtOptConfig(tptCxtId, *config.pstOptCfg));
      return config.pstAdvCfg != nullptr ? SipTptCxtAdvConfig(tptCxtId, *config.pstAdvCfg) : kSipOk;
    case kSipTptPhaseTimers: return CreateTimers(*context);
    default: return kSipOk;
  }
}

void SipTptCxtDeInit(uint16_t tptCxtId, uint32_t phase) {
  SipTptCxt* context = FindOrLog(tptCxtId);
  if (context == nullptr) return;
  if (phase == kSipTptStopReleaseObjects) {
    // Freeing a block stops its timer, so this phase has to come before the one that frees the
    // timer group.
    SipTptClearAllMsgCb(*context);
  } else if (phase == kSipTptStopTimers && context->hdlTimerGrp != nullptr) {
    SS_FreeReltimerGrp(SipComponent::Transport, context->hdlTimerGrp);
  } else if (phase == kSipTptStopFreeMemory) {
    context->stMsgCbs.Destroy();
  }
}

uint32_t SipTptComMandConfig(const SipTptComMandCfg& config) {
  if (config.ulMaxCxt == 0 || config.ulMaxCxt > kMaxContexts) {
    TPT_LOG(kSipNoContext, Error, "ulMaxCxt = %u,Max Tpt Cxt = %u", config.ulMaxCxt, kMaxContexts);
    return kTptBadArgument;
  }
  gMaxContexts = config.ulMaxCxt;
  return kSipOk;
}

uint32_t SipTptCxtMandConfig(uint16_t tptCxtId, const SipTptCxtMandCfg& config) {
  SipTptCxt* context = FindOrLog(tptCxtId);
  if (context == nullptr) return kTptBadArgument;
  if (config.ulMaxObjs > kMaxObjects) {
    TPT_LOG(tptCxtId, Error, "ulMaxObjs = %u, Max Tpt Obj = %u", config.ulMaxObjs, kMaxObjects);
    return kTptBadArgument;
  }
  // Blocks and timers that already exist keep their size, so this belongs before the allocation
  // phase.
  context->ulMaxObjs = config.ulMaxObjs;
  return ApplyDefaults(tptCxtId);
}

uint32_t SipTptCxtOptConfig(uint16_t tptCxtId, const SipTptCxtOptCfg& config) {
  SipTptCxt* context = FindOrLog(tptCxtId);
  if (context == nullptr) return kTptBadArgument;
  // 199 becomes 1500 while 200 is kept; the null value becomes 1500 as well. Unlike the two
  // pointers below, path MTU and flags have no way to say "keep": each call replaces them.
  const bool hasMtu = config.ulPathMtu >= kMinPathMtu && config.ulPathMtu != kSipNullU32;
  context->ulPathMtu = hasMtu ? config.ulPathMtu : kDefaultPathMtu;
  // Unknown bits are dropped, so 0x7 is stored as 0x3.
  context->ulOptFlags = config.ulOptFlags & (kSipTptOptLargeRequestsOverTcp | kSipTptOptResolveFailedResponses);
  if (config.pstEncOptions != nullptr) context->stEncOptions = *config.pstEncOptions;
  if (config.pstDecodeSet != nullptr) context->stDecodeSet = AdjustDecodeSet(*config.pstDecodeSet);
  return kSipOk;
}

uint32_t SipTptCxtAdvConfig(uint16_t tptCxtId, const SipTptCxtAdvCfg& config) {
  SipTptCxt* context = FindOrLog(tptCxtId);
  if (context == nullptr) return kTptBadArgument;
  // Both 0 and the null value leave the timer alone, so after the defaults it is never zero.
  if (config.ulTptTimerVal != 0 && config.ulTptTimerVal != kSipNullU32) context->ulTptTimerVal = config.ulTptTimerVal;
  return kSipOk;
}

uint32_t SipTptGetNumOfUsedMsgCb(uint16_t tptCxtId) {
  // Looks up without logging, since an unknown id has an answer of its own here.
  const SipTptCxt* context = tpt::FindContext(tptCxtId);
  return context != nullptr ? context->stMsgCbs.UsedCount() : kSipNullU32;
}

/*
 * Sizes, sets up and tears down the transaction layer's array of contexts, and finds contexts and
 * blocks by id for the rest of the layer. Work arrives in phases: the component's configure phase
 * fixes the count, its allocate phase makes the array, and after that each context can be
 * configured, given its pool and tables, tuned and given timers. Both lookups return null for an
 * id they cannot resolve, so a call that comes before the array exists is refused and not served
 * from bad memory. The array and its count are shared by all functions here.
 */
#include "transaction/configuration.h"

#include "platform/util/result.h"
#include "transaction/context.h"
#include "transaction/log.h"
#include "transaction/timers.h"

using namespace txn;

namespace {

constexpr uint32_t kLogFileId = 113;
constexpr uint32_t kMaxContexts = 255;
constexpr uint32_t kMaxObjects = 0xFFFFFF;

constexpr SipTxnCxtOptCfg kDefaultTimes = {
    .ulSipTxnT1val = 500, .ulSipTxnT2Val = 4000, .ulSipTxnT4Val = 5000, .ulSipTxnTDVal = 32000};
constexpr SipTxnCxtAdvCfg kDefaultWaits = {
    .ulSipTxnTURespVal = 64000, .ulSipTxnPeerRespVal = 64000, .ulSipTxnCBFromTptVal = 10000};
// An INVITE server stays this many T1 after its 2xx to absorb the INVITE's retransmissions (RFC 6026 section 8.7).
constexpr uint32_t kTimerLInT1 = 64;

uint32_t contextCount = 0;
Context* contexts = nullptr;

// The default argument is evaluated where the call stands, so the log line names the public
// function that got the bad id, not this helper.
Context* FindContextOrLog(uint16_t txnCxtId, const char* caller = __builtin_FUNCTION()) {
  Context* context = FindContext(txnCxtId);
  if (context == nullptr) {
    SIP_STACK_LOG_AS(kLogFileId, caller, SipComponent::Transaction, txnCxtId, Error, kSipLogBadArgument,
                     "SIP_TXN_CXT_LIST = %p, usTxnCxtId = %u, SIP_TXN_MAX_CXT = %u", Address(contexts), txnCxtId,
                     contextCount);
  }
  return context;
}

// Takes the lookup's result as it is, so each getter is one line; on a null context `out` keeps
// what it held.
template <typename Record>
uint32_t CopyOut(const Context* context, Record Context::*field, Record& out) {
  if (context == nullptr) return kTxnBadArgument;
  out = context->*field;
  return kSipOk;
}

// Both 0 and kSipNullU32 mean "not given" and leave the current value, so neither can be
// configured as a time.
void Apply(uint32_t wanted, uint32_t& value) {
  if (wanted != 0 && wanted != kSipNullU32) value = wanted;
}

// Timer L follows T1.
void SetTimes(Context& context, const SipTxnCxtOptCfg& times) {
  context.stTimes = times;
  // With the default T1 of 500 this gives 64 * 500 = 32000.
  context.ulTimerL = kTimerLInT1 * times.ulSipTxnT1val;
}

// Needs the count from the configure phase. After a failure the list stays null, and FindContext
// then finds nothing.
uint32_t AllocateContexts() {
  contexts = SipMmNew<Context>(&gSipSysStaticMemCp, contextCount);
  if (contexts != nullptr) return kSipOk;
  TXN_LOG_ID(kSipNoContext, NoMemory, kSipLogNoMemory);
  return kSipNoMemory;
}

// Gives the addresses of the table pointers, so that one loop can create or destroy the six tables
// by type and the one of servers by request.
std::array<SipHmTable**, kTypeCount + 1> TablesOf(Context& context) {
  std::array<SipHmTable**, kTypeCount + 1> tables;
  for (size_t type = 0; type < kTypeCount; ++type) tables[type] = &context.apstTables[type];
  tables[kTypeCount] = &context.pstServersByRequest;
  return tables;
}

// What was made before a failure stays for the shut-down phases.
uint32_t AllocateBlocksAndTables(uint16_t txnCxtId, Context& context) {
  // An empty list must have the null id at both ends: StartLingering takes the youngest as the new
  // block's older neighbour, and any other value would link it to a block that does not linger.
  context.ulOldestLingerer = context.ulYoungestLingerer = kSipNullU32;
  uint32_t result = context.stBlocks.Create(context.ulMaxObjs);
  for (SipHmTable** table : TablesOf(context)) {
    // Once a step fails, `result` keeps its code and the remaining tables are skipped. The log
    // shows that code, while the caller gets kSipNoMemory.
    if (result == kSipOk) result = SipHmCreateTable(&gSipSysStaticMemCp, &gSipSystemMemCp, context.ulMaxObjs, *table);
  }
  if (result == kSipOk) return kSipOk;
  TXN_LOG_ID(txnCxtId, NoMemory, kSipLogNoMemory, "ulRetVal=%u", result);
  return kSipNoMemory;
}

void FreeBlocksAndTables(Context& context) {
  context.stBlocks.Destroy();
  for (SipHmTable** table : TablesOf(context)) SipHmDestroyTable(*table);
  // The configured size, times and waits go too, so the context must be configured again before
  // its next use.
  new (&context) Context{};
}

}  // namespace

namespace txn {

uint32_t ContextCount() { return contextCount; }

Context* FindContext(uint16_t txnCxtId) {
  return contexts != nullptr && txnCxtId < contextCount ? &contexts[txnCxtId] : nullptr;
}

// A block found here may have been reused for another transaction since the id was noted;
// Watch::Get compares the generation to tell.
Block* FindBlock(uint16_t txnCxtId, uint32_t txnObjId) {
  const Context* context = FindContext(txnCxtId);
  return context != nullptr ? context->stBlocks.At(txnObjId) : nullptr;
}

}  // namespace txn

uint32_t SipTxnComInit(uint32_t phase, const SipTxnComMandCfg& config) {
  if (phase == kSipTxnPhaseAllocate) return AllocateContexts();
  if (phase != kSipTxnPhaseConfigure) return kSipOk;
  // The list is cleared before the count is set, as SipTxnComMandConfig refuses a different count
  // while a list exists.
  contexts = nullptr;
  contextCount = 0;
  ClearFunctionTables();
  return SipTxnComMandConfig(config);
}

uint32_t SipTxnCxtInit(uint16_t txnCxtId, uint32_t phase, const SipTxnCxtInitCfg& config) {
  // Phases outside this range succeed before the id is even looked at.
  if (phase < kSipTxnPhaseConfigure || phase > kSipTxnPhaseTimers) return kSipOk;
  Context* context = FindContext(txnCxtId);
  // The mandatory settings are required in the configure phase alone; other phases may pass null
  // for them.
  if (context == nullptr || (phase == kSipTxnPhaseConfigure && config.pstMandCfg == nullptr)) {
    TXN_LOG_REFUSAL(txnCxtId, "SIP_TXN_CXT_LIST = %p, usTxnCxtId = %u, pstMandCfg = %p,SIP_TXN_MAX_CXT = %u",
                    Address(contexts), txnCxtId, Address(config.pstMandCfg), contextCount);
    return kTxnBadArgument;
  }
  switch (phase) {
    case kSipTxnPhaseConfigure: return SipTxnCxtMandConfig(txnCxtId, *config.pstMandCfg);
    case kSipTxnPhaseAllocate: return AllocateBlocksAndTables(txnCxtId, *context);
    case kSipTxnPhaseOptions:
      // Either set may be missing, which keeps the values from the configure phase.
      if (config.pstOptCfg != nullptr) SIP_TRY(SipTxnCxtOptConfig(txnCxtId, *config.pstOptCfg));
      return config.pstAdvCfg != nullptr ? SipTxnCxtAdvConfig(txnCxtId, *config.pstAdvCfg) : kSipOk;
    case kSipTxnPhaseTimers: return SipTxnInitTimerGrp(txnCxtId);
    default: return kSipOk;
  }
}

void SipTxnCxtDeInit(uint16_t txnCxtId, uint32_t phase) {
  Context* context = FindContext(txnCxtId);
  if (context == nullptr) return;
  switch (phase) {
    case kSipTxnStopReleaseObjects:
      // Ending a block stops its timers, takes it out of the tables and notifies the TU, so this
      // phase has to come before the two that free timers and tables.
      return context->stBlocks.ForEachUsed([](uint32_t, Block& block) { SipTxnDestroyTxnBlock(block); });
    case kSipTxnStopTimers: return FreeTimerGroups(*context);
    case kSipTxnStopFreeMemory: return FreeBlocksAndTables(*context);
    default: return;
  }
}

void SipTxnComDeInit(uint32_t phase) {
  if (phase != kSipTxnStopReleaseObjects) return;
  SipMmDelete(&gSipSysStaticMemCp, contexts);
  // With a count of 0 no id is in range, so FindContext returns null for all of them.
  contextCount = 0;
}

// Once a list of 4 contexts exists, asking for 4 again succeeds and asking for 8 is refused.
uint32_t SipTxnComMandConfig(const SipTxnComMandCfg& config) {
  // The count cannot change under a list that has been allocated.
  if (config.ulMaxCxt == 0 || config.ulMaxCxt > kMaxContexts ||
      (contexts != nullptr && config.ulMaxCxt != contextCount)) {
    TXN_LOG_REFUSAL(kSipNoContext, "ulMaxCxt = %u, Max Txn Cxt = %u", config.ulMaxCxt, kMaxContexts);
    return kTxnBadArgument;
  }
  contextCount = config.ulMaxCxt;
  return kSipOk;
}

uint32_t SipTxnCxtMandConfig(uint16_t txnCxtId, const SipTxnCxtMandCfg& config) {
  Context* context = FindContextOrLog(txnCxtId);
  if (context == nullptr) return kTxnBadArgument;
  if (config.ulMaxObjs == 0 || config.ulMaxObjs > kMaxObjects) {
    TXN_LOG_REFUSAL(txnCxtId, " pstMandCfg->ulMaxObjs = %u,Max Txn Objs = %u", config.ulMaxObjs, kMaxObjects);
    return kTxnBadArgument;
  }
  context->ulMaxObjs = config.ulMaxObjs;
  // Times and waits go back to the defaults here, so optional and advanced settings must be
  // applied after this call, or they are lost.
  SetTimes(*context, kDefaultTimes);
  context->stWaits = kDefaultWaits;
  return kSipOk;
}

uint32_t SipTxnCxtOptConfig(uint16_t txnCxtId, const SipTxnCxtOptCfg& config) {
  Context* context = FindContextOrLog(txnCxtId);
  if (context == nullptr) return kTxnBadArgument;
  // Changes are made on a copy and stored through SetTimes, so that timer L is worked out again.
  // Giving a T1 of 1000 and zeros elsewhere leaves T2 at its 4000 and moves timer L to 64000.
  SipTxnCxtOptCfg times = context->stTimes;
  Apply(config.ulSipTxnT1val, times.ulSipTxnT1val);
  Apply(config.ulSipTxnT2Val, times.ulSipTxnT2Val);
  Apply(config.ulSipTxnT4Val, times.ulSipTxnT4Val);
  Apply(config.ulSipTxnTDVal, times.ulSipTxnTDVal);
  SetTimes(*context, times);
  return kSipOk;
}

uint32_t SipTxnCxtAdvConfig(uint16_t txnCxtId, const SipTxnCxtAdvCfg& config) {
  Context* context = FindContextOrLog(txnCxtId);
  if (context == nullptr) return kTxnBadArgument;
  // Nothing is derived from the waits, so they are changed in place.
  Apply(config.ulSipTxnTURespVal, context->stWaits.ulSipTxnTURespVal);
  Apply(config.ulSipTxnPeerRespVal, context->stWaits.ulSipTxnPeerRespVal);
  Apply(config.ulSipTxnCBFromTptVal, context->stWaits.ulSipTxnCBFromTptVal);
  return kSipOk;
}

uint32_t SipTxnGetCxtMandConfig(uint16_t txnCxtId, SipTxnCxtMandCfg& config) {
  return CopyOut(FindContextOrLog(txnCxtId), &Context::ulMaxObjs, config.ulMaxObjs);
}

uint32_t SipTxnGetCxtOptConfig(uint16_t txnCxtId, SipTxnCxtOptCfg& config) {
  return CopyOut(FindContextOrLog(txnCxtId), &Context::stTimes, config);
}

uint32_t SipTxnGetCxtAdvConfig(uint16_t txnCxtId, SipTxnCxtAdvCfg& config) {
  return CopyOut(FindContextOrLog(txnCxtId), &Context::stWaits, config);
}

// Lingering blocks count as used. An unknown context gives -1, which sets it apart from an empty
// table's 0.
int32_t SipTxnGetNumOfUsedElementsInTxnTab(uint16_t txnCxtId) {
  const Context* context = FindContextOrLog(txnCxtId);
  return context != nullptr ? static_cast<int32_t>(context->stBlocks.UsedCount()) : -1;
}

// A 0 here need not mean that the next request is refused, as TakeBlock may end a lingering block
// to make room.
int32_t SipTxnGetNumOfFreeElementsInTxnTab(uint16_t txnCxtId) {
  const Context* context = FindContextOrLog(txnCxtId);
  return context != nullptr ? static_cast<int32_t>(context->stBlocks.FreeCount()) : -1;
}

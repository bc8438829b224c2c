/*
 * Manages the library's lifetime: the first instance brings up the shared context, and the release
 * of the last one takes it down. SdpInit goes through SdpCreateGlobalCtx, which builds the context
 * or just adds an instance, and then registers the base tokens if the context is new. An instance
 * number is a slot in gContext->stInstances, which holds a private copy of the caller's
 * configuration. The options in gOptions size the context's tables, so most must be set before the
 * first instance exists.
 */
#include "sdp/core/library.h"

#include "platform/util/scope_guard.h"
#include "sdp/core/context.h"
#include "sdp/core/registry.h"
#include "sdp/core/tokens.h"

using sdp::gContext;
using sdp::gOptions;

namespace {

constexpr uint16_t kSmallestIndexLimit = 1000;

// The print callback may be missing; the other callbacks listed here and non-zero sizes are
// required.
bool IsComplete(const SdpCfg& cfg) {
  const SdpCallbacks& callbacks = cfg.stCallbacks;
  return callbacks.pfnAlloc && callbacks.pfnFree && callbacks.pfnCopy && callbacks.pfnFill &&
         callbacks.pfnSecondAlloc && callbacks.pfnSecondFree && cfg.ulPoolInitialSize != 0 &&
         cfg.ulPoolInitialSize <= cfg.ulPoolMaxSize && cfg.usEncodeBufferSize != 0;
}

// Options are set one at a time without being compared, so their combination is checked when the
// context is built. The limit must be greater than both other values: a limit of 1000 with a first
// capacity of 1000 fails, though 1000 alone is large enough.
uint32_t CheckOptions() {
  if (gOptions.usIndexLimit <= gOptions.usFirstCapacity) return kSdpIndexLimitBelowCapacity;
  if (gOptions.usIndexLimit <= gOptions.usGrowthStep) return kSdpIndexLimitBelowGrowth;
  return gOptions.usIndexLimit < kSmallestIndexLimit ? kSdpIndexLimitTooSmall : kSdpOk;
}

// Also takes a half-built context.
void DestroyContext() {
  // A copy, because the context that holds the callbacks is itself released through them.
  const SdpCallbacks callbacks = gContext->stCallbacks;
  SdpFreeTokenTables();
  sdp::DestroyWithItems(gContext->stLevels, [](SdpCodecLevel& level) { sdp::DestroyWithItems(level.stCodecs); });
  SdpArrDestroy(gContext->stInstances);
  callbacks.Release(gContext->stPayloadTypeMap.pstEntries);
  callbacks.Release(gContext->stTokenFormatMap.pstEntries);
  callbacks.Release(gContext->pucEncodingMap);
  callbacks.Release(gContext);
  gContext = nullptr;
}

uint32_t CreateMap(SdpFormatMap& map, const SdpCallbacks& callbacks) {
  map.usCapacity = gOptions.usMapSize;
  map.pstEntries = callbacks.NewZeroed<SdpFormatMap::Entry>(map.usCapacity * sizeof(SdpFormatMap::Entry));
  return map.pstEntries != nullptr ? kSdpOk : kSdpNoMemory;
}

// The context comes with its first instance or not at all: only the last instance's release takes it down.
uint32_t CreateContext(const SdpCfg& cfg, uint16_t& instance) {
  SIP_TRY(CheckOptions());
  const SdpCallbacks& callbacks = cfg.stCallbacks;
  gContext = callbacks.NewRecord<SdpGlobalCtx>();
  if (gContext == nullptr) return kSdpNoMemory;
  // The context keeps the first instance's callbacks for its whole life, even after that instance
  // is released, so they must stay usable until the last instance is gone.
  gContext->stCallbacks = callbacks;
  // Set up only once gContext is non-null, since DestroyContext reads through it.
  ScopeGuard undo(DestroyContext);
  SIP_TRY(SdpArrCreate(gContext->stInstances, gOptions.usInstanceSlots, callbacks));
  SIP_TRY(SdpArrCreate(gContext->stTokenTables, gOptions.usFirstCapacity, callbacks));
  SIP_TRY(SdpArrCreate(gContext->stLevels, gOptions.usFirstCapacity, callbacks));
  SIP_TRY(CreateMap(gContext->stPayloadTypeMap, callbacks));
  SIP_TRY(CreateMap(gContext->stTokenFormatMap, callbacks));
  gContext->pucEncodingMap = callbacks.NewZeroed<uint8_t>(gOptions.usMapSize);
  if (gContext->pucEncodingMap == nullptr) return kSdpNoMemory;
  // Comes last because it needs the slot array; if it fails, the guard takes the whole context
  // down again.
  SIP_TRY(SdpCreateInstance(instance, cfg));
  undo.Dismiss();
  return kSdpOk;
}

uint16_t* ValueOf(SdpOption option) {
  switch (option) {
    case SdpOption::MapSize: return &gOptions.usMapSize;
    case SdpOption::FirstCapacity: return &gOptions.usFirstCapacity;
    case SdpOption::GrowthStep: return &gOptions.usGrowthStep;
    case SdpOption::IndexLimit: return &gOptions.usIndexLimit;
    case SdpOption::InstanceSlots: return &gOptions.usInstanceSlots;
    case SdpOption::AppendLineEnd: return &gOptions.usAppendLineEnd;
    case SdpOption::Reserved: return &gOptions.usReserved;
    // Lenient has no entry in gOptions. It belongs to a single codec, and the callers handle it
    // before they come here.
    default: return nullptr;
  }
}

// Only a flag may be set to zero.
template <class Field>
uint32_t Take(Field& field, Field value) {
  // A zero size or a null callback is refused and the old value stays. This holds for the print
  // callback too, which can be replaced this way but not removed.
  if (!std::is_same_v<Field, bool> && !value) return kSdpBadArgument;
  field = value;
  return kSdpOk;
}

}  // namespace

uint32_t SdpInit(const SdpCfg& cfg, uint16_t& instance) {
  // Read before the context is created, as gContext is non-null afterwards.
  const bool first = gContext == nullptr;
  uint16_t created = kSdpNoInstance;
  SIP_TRY(SdpCreateGlobalCtx(cfg, created));
  // If the base tokens fail on the first instance, releasing it also destroys the new context, so
  // the next call starts afresh.
  ScopeGuard undo([created] { SdpReleaseInstance(created); });
  if (first) SIP_TRY(SdpRegBaseTokens());
  undo.Dismiss();
  instance = created;
  return kSdpOk;
}

// The result is dropped, so an unknown instance number is silently ignored.
void SdpDeInit(uint16_t instance) {
  if (gContext != nullptr) SdpReleaseInstance(instance);
}

uint32_t SdpCreateGlobalCtx(const SdpCfg& cfg, uint16_t& instance) {
  if (!IsComplete(cfg)) return kSdpBadArgument;
  // One copy function serves the whole library: the configuration passed last replaces it, even if
  // creating its instance then fails.
  sdp::gCopy = cfg.stCallbacks.pfnCopy;
  return gContext == nullptr ? CreateContext(cfg, instance) : SdpCreateInstance(instance, cfg);
}

uint32_t SdpCreateInstance(uint16_t& instance, const SdpCfg& cfg) {
  // Set first, so that a failure leaves no number that looks usable.
  instance = kSdpNoInstance;
  if (gContext == nullptr) return kSdpNotInitialised;
  uint16_t slot = 0;
  if (SdpArrFindFree(gContext->stInstances, slot) != kSdpOk) return kSdpNoFreeInstance;
  // The record comes from the instance's own allocator, and SdpFreeInstance gives it back through
  // the callbacks stored in it.
  auto* record = cfg.stCallbacks.NewZeroed<SdpCfg>();
  if (record == nullptr) return kSdpNoMemory;
  *record = cfg;
  ScopeGuard undo([&] { cfg.stCallbacks.Release(record); });
  SIP_TRY(SdpArrInsert(gContext->stInstances, slot, *record));
  undo.Dismiss();
  instance = slot;
  return kSdpOk;
}

uint32_t SdpCheckInstance(uint16_t instance) {
  if (gContext == nullptr) return kSdpNotInitialised;
  return sdp::FindInstance(instance) != nullptr ? kSdpOk : kSdpBadInstance;
}

uint32_t SdpFreeInstance(uint16_t instance) {
  SdpCfg* record = sdp::FindInstance(instance);
  if (record == nullptr) return kSdpBadInstance;
  SIP_TRY(SdpArrRemove(gContext->stInstances, instance, record));
  record->stCallbacks.Release(record);
  return kSdpOk;
}

uint32_t SdpReleaseInstance(uint16_t instance) {
  SIP_TRY(SdpFreeInstance(instance));
  if (SdpArrGetCount(gContext->stInstances) == 0) {
    DestroyContext();
    // Options return to their defaults with the context, so a caller has to set them again before
    // the next first instance.
    gOptions = {};
  }
  return kSdpOk;
}

uint32_t SdpSetUserCfgParam(SdpOption option, const SdpUserCfgParam& param) {
  // For this option usValue is the codec's level and usId its number; the flag is the setting.
  if (option == SdpOption::Lenient) return SdpSetCodecLenient(SdpLevel{param.usValue}, param.usId, param.bFlag);
  if (param.usValue == 0 && option != SdpOption::Reserved) return kSdpBadArgument;
  // The context's arrays and maps were sized from these options, so they are fixed while it
  // exists. The two exempt ones can change at any time.
  if (gContext != nullptr && option != SdpOption::AppendLineEnd && option != SdpOption::Reserved) {
    return kSdpOptionLocked;
  }
  uint16_t* value = ValueOf(option);
  if (value == nullptr) return kSdpUnknownOption;
  *value = param.usValue;
  return kSdpOk;
}

uint32_t SdpGetUserCfgParam(SdpOption option, SdpUserCfgParam& param) {
  if (option == SdpOption::Lenient) return SdpGetCodecLenient(SdpLevel{param.usValue}, param.usId, param.bFlag);
  const uint16_t* value = ValueOf(option);
  if (value == nullptr) return kSdpUnknownOption;
  param.usValue = *value;
  return kSdpOk;
}

// Reads one field of the source and ignores the rest, which may be unset. A new Free callback must
// be able to release what the old Alloc returned, because the instance's record is later released
// through it.
uint32_t SdpSetInstanceCfgParam(uint16_t instance, SdpCfgField field, const SdpCfg& source) {
  SdpCfg* cfg = sdp::FindInstance(instance);
  if (cfg == nullptr) return kSdpBadArgument;
  SdpCallbacks& to = cfg->stCallbacks;
  const SdpCallbacks& from = source.stCallbacks;
  switch (field) {
    case SdpCfgField::PoolInitialSize: return Take(cfg->ulPoolInitialSize, source.ulPoolInitialSize);
    case SdpCfgField::PoolMaxSize: return Take(cfg->ulPoolMaxSize, source.ulPoolMaxSize);
    case SdpCfgField::EncodeBufferSize: return Take(cfg->usEncodeBufferSize, source.usEncodeBufferSize);
    case SdpCfgField::StrictOrder: return Take(cfg->bStrictOrder, source.bStrictOrder);
    case SdpCfgField::NoEffect: return Take(cfg->bNoEffect, source.bNoEffect);
    case SdpCfgField::KeepUnknown: return Take(cfg->bKeepUnknown, source.bKeepUnknown);
    case SdpCfgField::Print: return Take(to.pfnPrint, from.pfnPrint);
    case SdpCfgField::SecondAlloc: return Take(to.pfnSecondAlloc, from.pfnSecondAlloc);
    case SdpCfgField::SecondFree: return Take(to.pfnSecondFree, from.pfnSecondFree);
    case SdpCfgField::Alloc: return Take(to.pfnAlloc, from.pfnAlloc);
    case SdpCfgField::Free: return Take(to.pfnFree, from.pfnFree);
    case SdpCfgField::Copy: return Take(to.pfnCopy, from.pfnCopy);
    case SdpCfgField::Fill: return Take(to.pfnFill, from.pfnFill);
  }
  return kSdpUnknownOption;
}

// Contains the time of the build, so it differs between builds of the same source.
const char* SdpGetVersion() { return "NRX (SDP) " __DATE__ " " __TIME__; }
const char* SdpGetInnerVersion() { return "SDP 1.0.0"; }

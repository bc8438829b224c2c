#include "base/backup.h"

#include "platform/util/number.h"

namespace {

constexpr uint32_t kModuleCount = 4;
constexpr uint32_t kContextCount = 255;
constexpr uint32_t kRecordVersion = 2;

struct ContextEntry {
  bool bRegistered;
  uint32_t ulCbCount;
  SipLstmListCp* pstPool;
};

struct ModuleEntry {
  bool bRegistered;
  SipBackupModuleInfo stInfo;
  SipBackupPackFn pfnPack;
  SipBackupUnpackFn pfnUnpack;
  SipBackupRebuildFn pfnRebuild;
  ContextEntry astContexts[kContextCount];
};

ModuleEntry gModules[kModuleCount];
uint32_t gEnable = kSipNullU32;
SipBackupDataChangeFn gOnDataChange = nullptr;

ModuleEntry* EntryOf(SipBackupModule module) {
  return Number(module) < kModuleCount ? &gModules[Number(module)] : nullptr;
}

// The module's entry, when both it and the context have registered.
const ModuleEntry* Registered(SipBackupModule module, uint16_t context) {
  const ModuleEntry* entry = EntryOf(module);
  if (entry == nullptr || !entry->bRegistered || context >= kContextCount) return nullptr;
  return entry->astContexts[context].bRegistered ? entry : nullptr;
}

}  // namespace

void SipBackupRegModule(SipBackupModule module, uint32_t cbSize, SipBackupPackFn pack, SipBackupUnpackFn unpack,
                        SipBackupRebuildFn rebuild) {
  ModuleEntry* entry = EntryOf(module);
  if (entry == nullptr) return;
  entry->bRegistered = true;
  entry->stInfo = {kRecordVersion, cbSize};
  entry->pfnPack = pack;
  entry->pfnUnpack = unpack;
  entry->pfnRebuild = rebuild;
}

void SipBackupRegBlock(SipBackupModule module, uint16_t context, uint32_t count, SipLstmListCp* pool) {
  ModuleEntry* entry = EntryOf(module);
  if (entry != nullptr && context < kContextCount) entry->astContexts[context] = {true, count, pool};
}

uint32_t SipBackupGetModuleInfo(SipBackupModule module, SipBackupModuleInfo& out) {
  const ModuleEntry* entry = EntryOf(module);
  if (entry == nullptr) return kSipBadArgument;
  if (!entry->bRegistered) return kSipFailure;
  out = entry->stInfo;
  return kSipOk;
}

uint32_t SipBackupUnpackBlock(SipBackupModule module, uint16_t context, uint32_t index,
                              std::span<const uint8_t> record) {
  const ModuleEntry* entry = Registered(module, context);
  return entry != nullptr && entry->pfnUnpack != nullptr ? entry->pfnUnpack(context, index, record) : kSipOk;
}

uint32_t SipBackupRebuildBlock(SipBackupModule module, uint16_t context, uint32_t mode) {
  const ModuleEntry* entry = Registered(module, context);
  return entry != nullptr && entry->pfnRebuild != nullptr ? entry->pfnRebuild(module, context, mode) : kSipOk;
}

uint32_t SipBackupSetEnable(uint32_t on) {
  if (on > 1) return kSipBadArgument;
  gEnable = on;
  return kSipOk;
}

uint32_t SipBackupGetEnable() { return gEnable; }

void SipBackupRegDataChangeFn(SipBackupDataChangeFn hook) { gOnDataChange = hook; }

bool SipBackupIsWatched() { return gOnDataChange != nullptr; }

void SipBackupDataChangeNotify(SipBackupModule module, uint16_t context, uint32_t index) {
  if (gOnDataChange != nullptr) gOnDataChange(module, context, index);
}

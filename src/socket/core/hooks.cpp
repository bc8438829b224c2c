#include "socket/core/hooks.h"

#include "socket/core/globals.h"
#include "socket/core/log.h"
#include "socket/tli/tli.h"

namespace {

using zant::FailUnregistered;
using zant::kFailure;
using zant::kSuccess;

constexpr char kLogSource[] = "ZantSui";

ZantOsFunc& OsSlots() { return gsZantDbSocketGlobal.sOsFunc; }
ZantSmFunc& SmSlots() { return gsZantDbSocketGlobal.sSmFunc; }

uint32_t ZantDefaultCallbackQueCreate(const char*, uint32_t, uint32_t*, uint32_t, uint32_t) { return kFailure; }
uint32_t ZantDefaultCallbackQueRead(uint32_t, uint32_t, void*, uint32_t) { return kFailure; }
uint32_t ZantDefaultCallbackQueDelete(uint32_t) { return kFailure; }

template <typename Function>
uint32_t Install(Function& slot, Function function) {
  if (function == nullptr) return kFailure;
  slot = function;
  return kSuccess;
}

// Whether every one of the slots was given.
template <typename Table, typename... Function>
bool InstallOverDefaults(Table& installed, const Table& defaults, const Table* given, Function Table::*... slots) {
  installed = defaults;
  return given != nullptr && (Install(installed.*slots, given->*slots) | ...) == kSuccess;
}

bool InstallOsTable(const ZantOsFunc* table) {
  using Os = ZantOsFunc;
  return InstallOverDefaults(OsSlots(), zant::kDefaultOsFunc, table, &Os::pfInitGrpTimer, &Os::pfFreeGrpTimer,
                             &Os::pfStartGrpTimer, &Os::pfStopGrpTimer, &Os::pfGetCurrentTaskId, &Os::pfTaskDelay,
                             &Os::pfMemAlloc, &Os::pfMemFree, &Os::pfMemCpy, &Os::pfMemSet, &Os::pfMemMove);
}

bool InstallSmTable(const ZantSmFunc* table) {
  const bool complete =
      InstallOverDefaults(SmSlots(), zant::kDefaultSmFunc, table, &ZantSmFunc::pfDebugSend, &ZantSmFunc::pfStatOutput);
  return complete || (table != nullptr && table->pfDebugSend != nullptr && !gsZantDbSocketGlobal.ucStatModeIsOut);
}

bool InstallQueueTable(const ZantQueFunc* table) {
  if (table == nullptr) {
    zant::InstallDefaultQueueFunctions();
    return false;
  }
  if (table->pfQueCreate == nullptr || table->pfQueRead == nullptr || table->pfQueDelete == nullptr) return false;
  gsZantDbSocketGlobal.sQueFunc = *table;
  return true;
}

template <typename Function>
uint32_t InstallHook(Function& slot, zant::AnyFunction hook) {
  return Install(slot, reinterpret_cast<Function>(hook));
}

}  // namespace

void zant::InstallDefaultQueueFunctions() {
  gsZantDbSocketGlobal.sQueFunc = {ZantDefaultCallbackQueCreate, ZantDefaultCallbackQueRead,
                                   ZantDefaultCallbackQueDelete};
}

void zant::InstallDefaultSocketHooks() {
  gsZantDbSocketGlobal.sSocketHooks = {ZantTliDefaultSocket, ZantTliDefaultAccept, ZantTliDefaultClose};
}

uint32_t ZantRegisterCallBackFunc(zant::CallBackTable ulType, const void* pvTable) {
  bool complete = false;
  switch (ulType) {
    case zant::CallBackTable::OperatingSystem:
      complete = InstallOsTable(static_cast<const ZantOsFunc*>(pvTable));
      break;
    case zant::CallBackTable::SystemManagement:
      complete = InstallSmTable(static_cast<const ZantSmFunc*>(pvTable));
      break;
    case zant::CallBackTable::MessageQueue:
      complete = InstallQueueTable(static_cast<const ZantQueFunc*>(pvTable));
      break;
  }
  return complete ? kSuccess : kFailure;
}

uint32_t ZantRegisterSocketHook(zant::SocketHook ulHook, zant::AnyFunction pfHook) {
  ZantSocketHooks& hooks = gsZantDbSocketGlobal.sSocketHooks;
  switch (ulHook) {
    case zant::SocketHook::Socket: return InstallHook(hooks.pfZantTliSocket, pfHook);
    case zant::SocketHook::Accept: return InstallHook(hooks.pfZantTliAccept, pfHook);
    case zant::SocketHook::Close: return InstallHook(hooks.pfZantTliClose, pfHook);
  }
  return kFailure;
}

uint32_t ZantRegisterInitGrpTimer(ZantGrpTimerFunc pfFunc) { return Install(OsSlots().pfInitGrpTimer, pfFunc); }
uint32_t ZantRegisterFreeGrpTimer(ZantGrpTimerFunc pfFunc) { return Install(OsSlots().pfFreeGrpTimer, pfFunc); }
uint32_t ZantRegisterStartGrpTimer(ZantGrpTimerFunc pfFunc) { return Install(OsSlots().pfStartGrpTimer, pfFunc); }
uint32_t ZantRegisterStopGrpTimer(ZantGrpTimerFunc pfFunc) { return Install(OsSlots().pfStopGrpTimer, pfFunc); }
uint32_t ZantRegisterGetCurrentTaskId(ZantGetTaskIdFunc pfFunc) {
  return Install(OsSlots().pfGetCurrentTaskId, pfFunc);
}
uint32_t ZantRegisterTaskDelay(ZantTaskDelayFunc pfFunc) { return Install(OsSlots().pfTaskDelay, pfFunc); }
uint32_t ZantRegisterMemAlloc(ZantMemAllocFunc pfFunc) { return Install(OsSlots().pfMemAlloc, pfFunc); }
uint32_t ZantRegisterMemFree(ZantMemFreeFunc pfFunc) { return Install(OsSlots().pfMemFree, pfFunc); }
uint32_t ZantRegisterMemCpy(ZantMemCopyFunc pfFunc) { return Install(OsSlots().pfMemCpy, pfFunc); }
uint32_t ZantRegisterMemSet(ZantMemSetFunc pfFunc) { return Install(OsSlots().pfMemSet, pfFunc); }
uint32_t ZantRegisterMemMove(ZantMemCopyFunc pfFunc) { return Install(OsSlots().pfMemMove, pfFunc); }
uint32_t ZantRegisterDebugSend(ZantDebugSendFunc pfFunc) { return Install(SmSlots().pfDebugSend, pfFunc); }
uint32_t ZantRegisterStatisticOutput(ZantStatOutputFunc pfFunc) { return Install(SmSlots().pfStatOutput, pfFunc); }
uint32_t ZantRegisterSprintf(ZantSprintfFunc pfFunc) { return Install(gsZantDbSocketGlobal.pfSprintf, pfFunc); }

uint32_t ZantDefaultCallbackInitGrpTimer() { return FailUnregistered(ZANT_SITE); }
uint32_t ZantDefaultCallbackFreeGrpTimer() { return FailUnregistered(ZANT_SITE); }
uint32_t ZantDefaultCallbackStartGrpTimer() { return FailUnregistered(ZANT_SITE); }
uint32_t ZantDefaultCallbackStopGrpTimer() { return FailUnregistered(ZANT_SITE); }
uint32_t ZantDefaultCallbackGetTaskId() { return zant::kNone; }
void ZantDefaultCallbackTaskDelay(uint32_t) {}
uint32_t ZantDefaultCallbackMemFree(void*) { return FailUnregistered(ZANT_SITE); }
uint32_t ZantDefaultCallbackMemCpy(void*, size_t, const void*, size_t) { return FailUnregistered(ZANT_SITE); }
uint32_t ZantDefaultCallbackMemSet(void*, size_t, int, size_t) { return FailUnregistered(ZANT_SITE); }
uint32_t ZantDefaultCallbackMemMove(void*, size_t, const void*, size_t) { return FailUnregistered(ZANT_SITE); }
void ZantDefaultCallbackDebugSend(uint32_t, uint32_t, const char*, ...) {}
void ZantDefaultCallbackStatOutput(uint32_t, uint32_t, uint32_t) {}
int ZantDefaultCallbackSprintf(char*, size_t, const char*, ...) {
  return static_cast<int>(FailUnregistered(ZANT_SITE));
}

void* ZantDefaultCallbackMemAlloc(size_t) {
  FailUnregistered(ZANT_SITE);
  return nullptr;
}

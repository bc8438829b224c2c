#include "base/porting.h"

#include <atomic>
#include <cstring>

#include "base/cache_line.h"
#include "base/log.h"
#include "platform/util/number.h"

namespace {

constexpr uint32_t kLogFileId = 16;
constexpr uint32_t kOneShot = 0;

void* SS_DummyMalloc(uint32_t, uint8_t, uint32_t) {
  SIP_BASE_LOG(Error, kSipLogNotRegistered, " pfnMemAlloc");
  return nullptr;
}

uint32_t SS_DummyFree(uint32_t, void*) {
  SIP_BASE_LOG(Error, kSipLogNotRegistered, " pfnMemFree");
  return kSipFailure;
}

uint32_t SS_DummyStartTimerOfGrp(SipTimerGroup, uint32_t, uint32_t, uint32_t, uint32_t) {
  SIP_BASE_LOG(Error, kSipLogNotRegistered, " pfnGrpTimerStart");
  return kSipFailure;
}

uint32_t SS_DummyStopTimerOfGrp(SipTimerGroup, uint32_t) {
  SIP_BASE_LOG(Error, kSipLogNotRegistered, " pfnGrpTimerStop");
  return kSipFailure;
}

// The four slots that the services call unchecked are never empty.
constexpr SipSspImpl WithDummies(SipSspImpl table) {
  if (table.pfnMemAlloc == nullptr) table.pfnMemAlloc = SS_DummyMalloc;
  if (table.pfnMemFree == nullptr) table.pfnMemFree = SS_DummyFree;
  if (table.pfnGrpTimerStart == nullptr) table.pfnGrpTimerStart = SS_DummyStartTimerOfGrp;
  if (table.pfnGrpTimerStop == nullptr) table.pfnGrpTimerStop = SS_DummyStopTimerOfGrp;
  return table;
}

constinit SipSspImpl gSsp = WithDummies({});
bool gbIsSspRegInit = false;

// Every allocation on every thread adds to these. On a line of their own, an addition does not take from the other
// threads' caches the data beside them that those threads only read.
struct alignas(kSipCacheLineSize) ByteCounts {
  std::atomic<uint32_t> ulStatic;
  std::atomic<uint32_t> ulDynamic;
};
ByteCounts gByteCounts;

uint32_t ModuleId(SipComponent component) { return gSsp.aulModuleId[Number(component)]; }

// Whether a slot is filled. An empty one is logged under the name of the service that needs it.
template <typename Slot>
bool IsRegistered(Slot slot, const char* service) {
  if (slot == nullptr) {
    SIP_STACK_LOG_AS(kLogFileId, service, SipComponent::Base, kSipNoContext, Error, kSipLogNotRegistered);
  }
  return slot != nullptr;
}

inline void* Allocate(const char* service, SipComponent component, uint8_t poolId, std::atomic<uint32_t>& counter,
                      uint32_t size) {
  void* block = gSsp.pfnMemAlloc(ModuleId(component), poolId, size);
  if (block == nullptr) {
    SIP_STACK_LOG_AS(kLogFileId, service, SipComponent::Base, kSipNoContext, NoMemory, kSipLogNoMemory, "ulSize = %u",
                     size);
    return nullptr;
  }
  counter.fetch_add(size, std::memory_order_relaxed);
  return block;
}

void* Zeroed(void* block, uint32_t size) {
  if (block != nullptr) gSsp.pfnMemSet(block, size, 0, size);
  return block;
}

}  // namespace

uint32_t SipSspRegImplInit(SipSspImpl* table) {
  if (table == nullptr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument);
    return kSipBadArgument;
  }
  *table = {};
  gbIsSspRegInit = true;
  gSsp.pfnMemAlloc = SS_DummyMalloc;
  gSsp.pfnMemFree = SS_DummyFree;
  gSsp.pfnGrpTimerStart = SS_DummyStartTimerOfGrp;
  gSsp.pfnGrpTimerStop = SS_DummyStopTimerOfGrp;
  return kSipOk;
}

uint32_t SipSspRegImpl(const SipSspImpl* table) {
  if (!gbIsSspRegInit || table == nullptr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "gbIsSspRegInit = %u, pSspImpl = %p", gbIsSspRegInit,
                 static_cast<const void*>(table));
    return kSipBadArgument;
  }
  if (table->pfnMemSet == nullptr || table->pfnMemCpy == nullptr || table->pfnMemMov_s == nullptr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "pfnMemSet %p or pfnMemCpy %p or pfnMemMov_s %p can not be set to NULL",
                 reinterpret_cast<void*>(table->pfnMemSet), reinterpret_cast<void*>(table->pfnMemCpy),
                 reinterpret_cast<void*>(table->pfnMemMov_s));
    return kSipBadArgument;
  }
  gSsp = WithDummies(*table);
  gbIsSspRegInit = false;
  return kSipOk;
}

void* SS_AllocStaticMem(SipComponent component, uint32_t size) {
  if (size == 0) return nullptr;
  return Zeroed(Allocate(__func__, component, gSsp.ucStaticPoolId, gByteCounts.ulStatic, size), size);
}

void* SS_AllocDynMem(SipComponent component, uint32_t size) {
  if (size == 0) return nullptr;
  return Zeroed(Allocate(__func__, component, gSsp.ucDynamicPoolId, gByteCounts.ulDynamic, size), size);
}

void* SS_AllocDynMemNoMemSet(SipComponent component, uint32_t size) {
  return Allocate(__func__, component, gSsp.ucDynamicPoolId, gByteCounts.ulDynamic, size);
}

void SS_FreeStaticMem(SipComponent component, void* block) { SS_FreeDynMem(component, block); }

void SS_FreeDynMem(SipComponent component, void* block) {
  if (block != nullptr) gSsp.pfnMemFree(ModuleId(component), block);
}

uint32_t SS_GetStaticByteCount() { return gByteCounts.ulStatic.load(std::memory_order_relaxed); }
uint32_t SS_GetDynamicByteCount() { return gByteCounts.ulDynamic.load(std::memory_order_relaxed); }

void SS_MemSet(void* target, uint32_t targetSize, int8_t byte, uint32_t count) {
  if (target == nullptr) {
    SIP_BASE_LOG(Info, kSipLogBadArgument);
    return;
  }
  if (count != 0 && IsRegistered(gSsp.pfnMemSet, __func__)) gSsp.pfnMemSet(target, targetSize, byte, count);
}

void SS_MemCpy(void* target, uint32_t targetSize, const void* source, uint32_t count) {
  if (count != 0 && IsRegistered(gSsp.pfnMemCpy, __func__)) gSsp.pfnMemCpy(target, targetSize, source, count);
}

void SS_MemMove(void* target, uint32_t targetSize, const void* source, uint32_t count) {
  if (count != 0 && IsRegistered(gSsp.pfnMemMov_s, __func__)) gSsp.pfnMemMov_s(target, targetSize, source, count);
}

int32_t SS_MemCmp(const void* a, const void* b, uint32_t count) {
  return gSsp.pfnMemCmp != nullptr ? gSsp.pfnMemCmp(a, b, count) : std::memcmp(a, b, count);
}

void* SS_MemSetEx(void* target, int32_t byte, uint32_t count) {
  SIP_BASE_LOG(Error, kSipLogNotRegistered, " pfnMemSet");
  return target != nullptr ? std::memset(target, byte, count) : nullptr;
}

uint32_t SS_InitReltimerGrp(SipComponent component, SipTimerGroup& group, uint32_t timerCount,
                            SipTimerExpiryFn onExpiry) {
  if (!IsRegistered(gSsp.pfnGrpTimerInit, __func__)) return kSipFailure;
  if (gSsp.pfnGrpTimerInit(&group, ModuleId(component), timerCount, onExpiry) != kSipOk) {
    SIP_BASE_LOG(NoMemory, kSipLogTimerInitFailed);
    return kSipFailure;
  }
  return kSipOk;
}

void SS_FreeReltimerGrp(SipComponent, SipTimerGroup& group) {
  if (gSsp.pfnGrpTimerFree == nullptr || group == nullptr) return;
  gSsp.pfnGrpTimerFree(group);
  group = nullptr;
}

uint32_t SS_StartRelTimerOfGrp(SipComponent component, SipTimerGroup group, uint32_t index, uint32_t parameter,
                               uint32_t lengthMs) {
  const uint32_t result = gSsp.pfnGrpTimerStart(group, index, lengthMs, parameter, kOneShot);
  if (result == kSipOk) return kSipOk;
  SIP_BASE_LOG(NoMemory, kSipLogStartTimerFailed,
               "Component: %u. hdlTimerGrp=0x%p ulTimerIdx=%u ulTimerLength=%u ulTimerParam=%u ulRetVal=%u",
               Number(component), group, index, lengthMs, parameter, result);
  return kSipFailure;
}

uint32_t SS_StopRelTimerOfGrp(SipComponent component, SipTimerGroup group, uint32_t index) {
  if (gSsp.pfnGrpTimerStop(group, index) == kSipOk) return kSipOk;
  SIP_BASE_LOG(Info, kSipLogStopTimerFailed, "Component: %u, ulTimerIdx = %u", Number(component), index);
  return kSipFailure;
}

uint32_t SS_GetTick() { return IsRegistered(gSsp.pfnGetTick, __func__) ? gSsp.pfnGetTick() : kSipNullU32; }

void SS_GetTimeOfDay(uint32_t& seconds, uint32_t& microseconds) {
  if (gSsp.pfnGetTimeOfDay == nullptr) {
    SIP_BASE_LOG(Warning, kSipLogNotRegistered);
  } else if (gSsp.pfnGetTimeOfDay(&seconds, &microseconds) != kSipOk) {
    SIP_BASE_LOG(Warning, kSipLogStartTimerFailed);
  } else {
    return;
  }
  seconds = kSipNoTimeSeconds;
  microseconds = kSipNoTimeMicroseconds;
}

void* SS_AllocMsg(SipComponent component, uint32_t length) {
  if (!IsRegistered(gSsp.pfnMsgAlloc, __func__)) return nullptr;
  void* message = gSsp.pfnMsgAlloc(ModuleId(component), length);
  if (message == nullptr) {
    SIP_BASE_LOG(NoMemory, kSipLogMsgAllocFailed, "enCompId: %u,\n ulLength: %u.\n", Number(component), length);
  }
  return message;
}

void SS_FreeMsg(SipComponent component, void* message) {
  if (IsRegistered(gSsp.pfnMsgFree, __func__)) gSsp.pfnMsgFree(ModuleId(component), message);
}

uint32_t SS_SendMsg(uint32_t srcAppId, uint32_t srcInstanceId, uint32_t dstAppId, uint32_t dstInstanceId, void* message,
                    uint32_t length) {
  if (!IsRegistered(gSsp.pfnMsgSend, __func__)) return kSipFailure;
  const uint32_t result = gSsp.pfnMsgSend(srcAppId, srcInstanceId, dstAppId, dstInstanceId, message, length);
  if (result != kSipOk) {
    SIP_BASE_LOG(NoMemory, kSipLogMsgSendFailed,
                 "ulSrcAppId: %u,\n ulSrcInstanceId: %u,\n ulDestAppId: %u,\n ulDestInstanceId: %u.\n", srcAppId,
                 srcInstanceId, dstAppId, dstInstanceId);
  }
  return result;
}

uint32_t SS_IsMsgQueueOverLoaded(uint32_t appId, uint32_t instanceId) {
  return IsRegistered(gSsp.pfnIsMsgQueueOverLoaded, __func__) ? gSsp.pfnIsMsgQueueOverLoaded(appId, instanceId) : 0;
}

uint32_t SS_CreateSelfTask(SipComponent component, SipTaskEntryFn entry, uint32_t& taskId) {
  taskId = IsRegistered(gSsp.pfnTaskCreate, __func__) ? gSsp.pfnTaskCreate(ModuleId(component), entry) : kSipNullU32;
  return taskId == kSipNullU32 ? kSipFailure : kSipOk;
}

void SS_DeleteSelfTask(SipComponent component, uint32_t taskId) {
  if (IsRegistered(gSsp.pfnTaskDelete, __func__)) gSsp.pfnTaskDelete(ModuleId(component), taskId);
}

uint32_t SS_TaskDelay(uint32_t milliseconds) {
  return IsRegistered(gSsp.pfnTaskDelay, __func__) ? gSsp.pfnTaskDelay(milliseconds) : kSipFailure;
}

uint32_t SS_GetTaskId() { return IsRegistered(gSsp.pfnGetTaskId, __func__) ? gSsp.pfnGetTaskId() : kSipFailure; }

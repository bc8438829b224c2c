#include "app/bringup/stack_timers.h"

#include <map>
#include <vector>

#include "host/post.h"
#include "platform/os/thread.h"
#include "platform/os/timer.h"
#include "platform/util/immortal.h"
#include "platform/util/number.h"

namespace {

struct Timer {
  uint32_t ulGeneration = 0;  // Advanced by every start, stop and delivery.
  uint32_t ulParameter = 0;
  // Started, and neither stopped nor delivered since: only then can the clock still hold it. The stack stops many
  // timers that are not running, and each stop of the clock's takes a lock that the timer thread shares.
  bool bArmed = false;
};

struct Group {
  uint64_t ullId = 0;  // Never used twice.
  OsTimerGroup* pstOsGroup = nullptr;
  SipTimerExpiryFn pfnOnExpiry = nullptr;
  std::vector<Timer> astTimers;
};

// What crosses the host's queue.
struct Expiry {
  uint64_t ullGroupId;
  uint32_t ulIndex;
  uint32_t ulGeneration;
};

struct Groups {
  OsMutex stMutex;  // Guards the map and every Timer.
  std::map<uint64_t, Group> stById;
  uint64_t ullLastId = 0;
};

Immortal<Groups> gGroups;

// On the timer thread.
void sipcfgSspTimerExpiry(void* group, uint32_t index, uintptr_t generation) {
  const Expiry expiry{static_cast<Group*>(group)->ullId, index, static_cast<uint32_t>(generation)};
  HostPostRecord(HostMsgId::StackTimer, 0, 0, expiry);
}

uint32_t CheckTimer(const Group* group, uint32_t index) {
  if (group == nullptr) return kStackTimerNoGroup;
  return index < group->astTimers.size() ? kOk : kStackTimerBadIndex;
}

}  // namespace

uint32_t sipcfgSspTimerGrpInit(SipTimerGroup* out, uint32_t, uint32_t timerCount, SipTimerExpiryFn onExpiry) {
  *out = nullptr;
  std::vector<Timer> timers(timerCount);
  const std::lock_guard lock(gGroups->stMutex);
  const uint64_t id = ++gGroups->ullLastId;
  Group& group = gGroups->stById[id];
  group = {id, ZELM_InitReltimerGrp(timerCount, sipcfgSspTimerExpiry, &group), onExpiry, std::move(timers)};
  if (group.pstOsGroup == nullptr) {
    gGroups->stById.erase(id);
    return kFailed;
  }
  *out = &group;
  return kOk;
}

void sipcfgSspTimerGrpFree(SipTimerGroup handle) {
  const Group& group = *static_cast<Group*>(handle);
  const uint64_t id = group.ullId;
  ZELM_FreeRelTimerGrp(group.pstOsGroup);
  const std::lock_guard lock(gGroups->stMutex);
  gGroups->stById.erase(id);
}

uint32_t sipcfgSspStartTimer(SipTimerGroup handle, uint32_t index, uint32_t lengthMs, uint32_t parameter,
                             uint32_t mode) {
  auto* group = static_cast<Group*>(handle);
  SIP_TRY(CheckTimer(group, index));
  if (mode > Number(OsTimerMode::Periodic)) return kStackTimerBadMode;  // Either mode gives one expiry.
  if (lengthMs == 0) return kStackTimerZeroLength;

  const std::lock_guard lock(gGroups->stMutex);
  Timer& timer = group->astTimers[index];
  timer.ulParameter = parameter;
  const uint32_t result = ZELM_StartRelTimerofGrp(*group->pstOsGroup, index, lengthMs, ++timer.ulGeneration);
  if (result != kOk) return kStackTimerStartFailed;
  timer.bArmed = true;
  return kOk;
}

uint32_t sipcfgSspStopTimer(SipTimerGroup handle, uint32_t index) {
  auto* group = static_cast<Group*>(handle);
  SIP_TRY(CheckTimer(group, index));
  const std::lock_guard lock(gGroups->stMutex);
  Timer& timer = group->astTimers[index];
  ++timer.ulGeneration;
  if (!timer.bArmed) return kOk;
  timer.bArmed = false;
  return ZELM_StopRelTimerofGrp(*group->pstOsGroup, index);
}

void sipcfgSspTimerMsgProc(const SipPostedMsg& message) {
  const std::optional<Expiry> expiry = HostPostedRecord<Expiry>(message);
  if (!expiry) return;

  std::unique_lock lock(gGroups->stMutex);
  const auto found = gGroups->stById.find(expiry->ullGroupId);
  if (found == gGroups->stById.end() || CheckTimer(&found->second, expiry->ulIndex) != kOk) return;
  Timer& timer = found->second.astTimers[expiry->ulIndex];
  if (timer.ulGeneration != expiry->ulGeneration) return;
  ++timer.ulGeneration;
  timer.bArmed = false;
  const uint32_t parameter = timer.ulParameter;
  const SipTimerExpiryFn onExpiry = found->second.pfnOnExpiry;
  lock.unlock();

  if (onExpiry != nullptr) onExpiry(expiry->ulIndex, parameter);
}

#include "app/bringup/stack_timers.h"

#include <map>

#include "host/post.h"
#include "platform/os/thread.h"
#include "platform/os/timer.h"
#include "platform/util/immortal.h"
#include "platform/util/number.h"

namespace {

// A timer's state, and whether an expiry is still its latest, is kept by the clock's group under the clock's own
// lock, so a start or stop takes that one lock and touches only the group and the clock's timer.
struct Group {
  uint64_t ullId = 0;  // Never used twice.
  OsTimerGroup* pstOsGroup = nullptr;
  SipTimerExpiryFn pfnOnExpiry = nullptr;
  uint32_t ulTimerCount = 0;
};

// What crosses the host's queue, with no padding to carry stray bytes.
struct Expiry {
  uint64_t ullGroupId;
  uint32_t ulIndex;
  uint32_t ulTurn;
  uintptr_t ulParameter;  // The stack's, which is 32 bits wide.
};
static_assert(sizeof(Expiry) == sizeof(uint64_t) + 2 * sizeof(uint32_t) + sizeof(uintptr_t));

struct Groups {
  OsMutex stMutex;  // Guards the map; a group is found and claimed from under it, so it is not freed meanwhile.
  std::map<uint64_t, Group> stById;
  uint64_t ullLastId = 0;
};

Immortal<Groups> gGroups;

// On the timer thread.
void sipcfgSspTimerExpiry(void* group, uint32_t index, uintptr_t parameter, uint32_t turn) {
  const Expiry expiry{static_cast<Group*>(group)->ullId, index, turn, parameter};
  HostPostRecord(HostMsgId::StackTimer, 0, 0, expiry);
}

uint32_t CheckTimer(const Group* group, uint32_t index) {
  if (group == nullptr) return kStackTimerNoGroup;
  return index < group->ulTimerCount ? kOk : kStackTimerBadIndex;
}

}  // namespace

uint32_t sipcfgSspTimerGrpInit(SipTimerGroup* out, uint32_t, uint32_t timerCount, SipTimerExpiryFn onExpiry) {
  *out = nullptr;
  const std::lock_guard lock(gGroups->stMutex);
  const uint64_t id = ++gGroups->ullLastId;
  Group& group = gGroups->stById[id];
  group = {id, ZELM_InitReltimerGrp(timerCount, sipcfgSspTimerExpiry, &group), onExpiry, timerCount};
  if (group.pstOsGroup == nullptr) {
    gGroups->stById.erase(id);
    return kFailed;
  }
  *out = &group;
  return kOk;
}

// The record leaves the map first, so that no expiry claims from the clock's group once it is freed, and outlives
// the clock's group, which is the context of an expiry that may be running.
void sipcfgSspTimerGrpFree(SipTimerGroup handle) {
  const uint64_t id = static_cast<Group*>(handle)->ullId;
  std::unique_lock lock(gGroups->stMutex);
  const auto freed = gGroups->stById.extract(id);
  lock.unlock();
  if (freed) ZELM_FreeRelTimerGrp(freed.mapped().pstOsGroup);
}

uint32_t sipcfgSspStartTimer(SipTimerGroup handle, uint32_t index, uint32_t lengthMs, uint32_t parameter,
                             uint32_t mode) {
  const auto* group = static_cast<Group*>(handle);
  SIP_TRY(CheckTimer(group, index));
  if (mode > Number(OsTimerMode::Periodic)) return kStackTimerBadMode;  // Either mode gives one expiry.
  if (lengthMs == 0) return kStackTimerZeroLength;
  if (ZELM_StartRelTimerofGrp(*group->pstOsGroup, index, lengthMs, parameter) != kOk) return kStackTimerStartFailed;
  return kOk;
}

uint32_t sipcfgSspStopTimer(SipTimerGroup handle, uint32_t index) {
  const auto* group = static_cast<Group*>(handle);
  SIP_TRY(CheckTimer(group, index));
  return ZELM_StopRelTimerofGrp(*group->pstOsGroup, index);
}

void sipcfgSspTimerMsgProc(const SipPostedMsg& message) {
  const std::optional<Expiry> expiry = HostPostedRecord<Expiry>(message);
  if (!expiry) return;

  std::unique_lock lock(gGroups->stMutex);
  const auto found = gGroups->stById.find(expiry->ullGroupId);
  if (found == gGroups->stById.end()) return;
  const Group& group = found->second;
  if (!OsClaimGroupTimer(*group.pstOsGroup, expiry->ulIndex, expiry->ulTurn)) return;
  const SipTimerExpiryFn onExpiry = group.pfnOnExpiry;
  lock.unlock();

  if (onExpiry != nullptr) onExpiry(expiry->ulIndex, static_cast<uint32_t>(expiry->ulParameter));
}

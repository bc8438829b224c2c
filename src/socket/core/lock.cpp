#include "socket/core/lock.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/util/immortal.h"
#include "socket/core/globals.h"
#include "socket/core/log.h"

namespace {

using zant::kNone;

constexpr uint32_t kMaxThreadNum = 250;
constexpr uint32_t kMaxLockPerThread = 4;
constexpr uint32_t kRecoveryDelayMs = 10;

// A thread has an entry only while it holds a lock or waits for one.
struct ThreadEntry {
  uint32_t ulThdId = kNone;
  uint32_t ulHeldNum = 0;
  // The first locks that it holds, in the order taken. They serve only to point out callers that lock too deeply or
  // unlock out of order.
  uint32_t ulCurLockIdx = 0;
  uint32_t aulLockIdx[kMaxLockPerThread] = {};
  ZantLockState* pstWaitLock = nullptr;
};

struct Claim {
  ZantLockState* pstLock;
  uint32_t ulLockIdx;
  ZantLockState sHeld;  // What the lock is set to once it is taken.
};

using TableGuard = std::unique_lock<std::mutex>;

// Every lock is an owner and a depth under this one mutex, which is never held while a thread waits.
std::mutex gTableMutex;
Immortal<std::condition_variable> gLockFreed;
uint32_t gWaiterNum = 0;  // Under the table mutex: the threads in gLockFreed's wait.
ThreadEntry gThreads[kMaxThreadNum];
uint32_t gThreadsEverUsed = 0;
Immortal<std::vector<ZantLockState>> gLinkLocks;
ZantLockState gGlobalLock;
std::atomic<ZantUnlockHook> gUnlockHook;

uint32_t CurrentTaskId() { return gsZantDbSocketGlobal.sOsFunc.pfGetCurrentTaskId(); }

uint32_t IndexOf(const ZantLockState& lock) {
  return &lock == &gGlobalLock ? zant::MaxSocketNum() : static_cast<uint32_t>(&lock - gLinkLocks->data());
}

bool IsHeldBy(const ZantLockState& lock, uint32_t taskId) {
  return lock.ucLockFlg && gThreads[lock.ulLkThdIdx].ulThdId == taskId;
}

// The index of the thread's entry, or kNone when the table is full.
uint32_t EnterThread(uint32_t taskId) {
  uint32_t unused = kNone;
  for (uint32_t i = 0; i < gThreadsEverUsed; ++i) {
    if (gThreads[i].ulThdId == taskId) return i;
    if (gThreads[i].ulThdId == kNone) unused = std::min(unused, i);
  }
  if (unused == kNone && gThreadsEverUsed < kMaxThreadNum) unused = gThreadsEverUsed++;
  if (unused == kNone) {
    ZANT_SHOW("\r\n ZantThreadSet Error! No Thread Resource!");
    return kNone;
  }
  gThreads[unused].ulThdId = taskId;
  return unused;
}

void Take(const Claim& claim) {
  *claim.pstLock = claim.sHeld;
  ThreadEntry& thread = gThreads[claim.sHeld.ulLkThdIdx];
  ++thread.ulHeldNum;
  if (thread.ulCurLockIdx == kMaxLockPerThread) {
    ZANT_SHOW("\r\n ZANT Error : Push Error! ulCurLockIdx %u MaxLockPerThread %u", thread.ulCurLockIdx,
              kMaxLockPerThread);
    return;
  }
  thread.aulLockIdx[thread.ulCurLockIdx++] = claim.ulLockIdx;
}

void Free(ZantLockState& lock) {
  ThreadEntry& thread = gThreads[lock.ulLkThdIdx];
  uint32_t* const stack = thread.aulLockIdx;
  thread.ulCurLockIdx = static_cast<uint32_t>(std::remove(stack, stack + thread.ulCurLockIdx, IndexOf(lock)) - stack);
  --thread.ulHeldNum;
  lock = {};
}

// Asked under the table mutex, as a waiter counts itself in under it before it waits.
bool AnyoneWaits() { return gWaiterNum != 0; }

// Called once the table mutex is released, so that a waiter that wakes finds it free rather than block on it again.
void AnnounceFreed() { gLockFreed->notify_all(); }

void CheckUnlockOrder(const ThreadEntry& thread, uint32_t lockIndex) {
  if (thread.ulCurLockIdx == 0) {
    ZANT_SHOW("\r\n ZANT Error : Pop Error! ulCurLockIdx %u MaxLockPerThread %u", thread.ulCurLockIdx,
              kMaxLockPerThread);
  } else if (const uint32_t top = thread.aulLockIdx[thread.ulCurLockIdx - 1]; top != lockIndex) {
    ZANT_SHOW("\r\n ZANT Error :  Pop Error! ulLockIdx %u ulTopLockIdx %u", lockIndex, top);
  }
}

// Follows holders and what they wait for, starting at `wanted`. If that leads back to thread `self`, its lock at the
// end of the chain closes a cycle.
ZantLockState* FindDeadlock(uint32_t self, ZantLockState& wanted) {
  ZantLockState* lock = &wanted;
  for (uint32_t step = 0; step < kMaxThreadNum && lock != nullptr && lock->ucLockFlg; ++step) {
    if (lock->ulLkThdIdx == self) return lock;
    lock = gThreads[lock->ulLkThdIdx].pstWaitLock;
  }
  return nullptr;
}

void LogDeadlock(uint32_t self, const Claim& wanted, const ZantLockState& holder) {
  if (wanted.pstLock == &gGlobalLock) {
    ZANT_PRINT(Error, "\r\n ZANT : Try for Global Lock! Deadly embrace occure! ulThdIdx %u, ulLockIdx %u", self,
               wanted.ulLockIdx);
  } else {
    ZANT_PRINT(
        Error,
        "\r\n ZANT : Try for Link Lock! Deadly embrace occure! ulLkThdIdx %u,ulSocket %u, DestFunc %s, LocalFunc %s",
        self, wanted.ulLockIdx, holder.acLkFuncName, wanted.sHeld.acLkFuncName);
  }
}

// Waits until the wanted lock and every lock given up meanwhile are free at the same time, and takes them all.
void WaitAndTake(TableGuard& guard, const Claim& wanted) {
  const uint32_t self = wanted.sHeld.ulLkThdIdx;
  std::vector<Claim> claims = {wanted};
  for (;;) {
    const auto busy = std::find_if(claims.begin(), claims.end(), [](const Claim& c) { return c.pstLock->ucLockFlg; });
    if (busy == claims.end()) break;
    gThreads[self].pstWaitLock = busy->pstLock;
    ZantLockState* const ours = FindDeadlock(self, *busy->pstLock);
    if (ours == nullptr) {
      ++gWaiterNum;
      gLockFreed->wait(guard);
      --gWaiterNum;
      continue;
    }
    const Claim blocked = *busy;
    const ZantLockState holder = *blocked.pstLock;
    claims.insert(claims.begin(), Claim{ours, IndexOf(*ours), *ours});
    Free(*ours);
    const bool announce = AnyoneWaits();
    guard.unlock();
    if (announce) AnnounceFreed();
    LogDeadlock(self, blocked, holder);
    gsZantDbSocketGlobal.sOsFunc.pfTaskDelay(kRecoveryDelayMs);
    guard.lock();
  }
  gThreads[self].pstWaitLock = nullptr;
  for (const Claim& claim : claims) Take(claim);
}

enum class Acquired { Outermost, Again, NoThreadEntry };

Acquired Acquire(TableGuard& guard, ZantLockState& lock, uint32_t taskId, const char* function) {
  if (IsHeldBy(lock, taskId)) {
    ++lock.ulLkCount;
    return Acquired::Again;
  }
  const uint32_t self = EnterThread(taskId);
  if (self == kNone) return Acquired::NoThreadEntry;

  Claim claim = {&lock, IndexOf(lock), {.ucLockFlg = 1, .ulLkCount = 1, .ulLkThdIdx = self}};
  std::memcpy(claim.sHeld.acLkFuncName, function, std::min(std::strlen(function), sizeof lock.acLkFuncName - 1));
  if (lock.ucLockFlg) {
    WaitAndTake(guard, claim);
  } else {
    Take(claim);
  }
  return Acquired::Outermost;
}

// Whether the calling thread holds the link's lock, so that the unlock hook may read the link.
bool HoldsLink(uint32_t socketId, uint32_t taskId) {
  const TableGuard guard(gTableMutex);
  return socketId < gLinkLocks->size() && IsHeldBy((*gLinkLocks)[socketId], taskId);
}

// Whether this was the holder's last unlock. Any other thread's unlock does nothing.
bool Release(ZantLockState& lock, uint32_t taskId) {
  if (!IsHeldBy(lock, taskId) || --lock.ulLkCount > 0) return false;
  ThreadEntry& thread = gThreads[lock.ulLkThdIdx];
  CheckUnlockOrder(thread, IndexOf(lock));
  Free(lock);
  if (thread.ulHeldNum == 0) thread = {};
  return true;
}

}  // namespace

void ZantLinkLock(uint32_t ulSocketId, const char* pcFuncName) {
  const uint32_t taskId = CurrentTaskId();
  if (taskId == kNone) return ZANT_PRINT(Error, "ZantGetCurrentTaskId failure! ulSocketId %u", ulSocketId);
  if (!zant::IsInitialised()) return;

  TableGuard guard(gTableMutex);
  if (ulSocketId >= gLinkLocks->size()) return;
  const Acquired acquired = Acquire(guard, (*gLinkLocks)[ulSocketId], taskId, pcFuncName);
  guard.unlock();

  if (acquired == Acquired::NoThreadEntry) {
    ZANT_PRINT(Error, "ZANT : No Thread Resoure! ulSocketId %u", ulSocketId);
  } else if (acquired == Acquired::Outermost && zant::SwitchOf(zant::Switch::LockInfo)) {
    ZANT_PRINT(Error, "\r\n ZANT : LINK LOCK! ulSocketId %u, Func:%s.", ulSocketId, pcFuncName);
  }
}

void ZantLinkUnlock(uint32_t ulSocketId, const char* pcFuncName) {
  const uint32_t taskId = CurrentTaskId();
  // Only the holder's unlock runs the hook, before the lock is given up: the hook reads the link.
  if (const ZantUnlockHook hook = gUnlockHook.load(); hook != nullptr && HoldsLink(ulSocketId, taskId)) {
    hook(ulSocketId, taskId);
  }
  TableGuard guard(gTableMutex);
  const bool freed = ulSocketId < gLinkLocks->size() && Release((*gLinkLocks)[ulSocketId], taskId);
  const bool announce = freed && AnyoneWaits();
  guard.unlock();
  if (announce) AnnounceFreed();

  if (freed && zant::SwitchOf(zant::Switch::LockInfo)) {
    ZANT_PRINT(Error, "\r\n ZANT : LINK UNLOCK! ulSocketId %u, Func:%s.", ulSocketId, pcFuncName);
  }
}

void ZantSetUnlockHook(ZantUnlockHook pfHook) { gUnlockHook = pfHook; }

void ZantGlobalLock() {
  const uint32_t taskId = CurrentTaskId();
  if (taskId == kNone) return ZANT_PRINT(Error, "ZantGetCurrentTaskId failure!");

  TableGuard guard(gTableMutex);
  const Acquired acquired = Acquire(guard, gGlobalLock, taskId, "");
  guard.unlock();
  if (acquired == Acquired::NoThreadEntry) ZANT_PRINT(Error, "ZANT : No Thread Resoure!");
}

void ZantGlobalUnlock() {
  const uint32_t taskId = CurrentTaskId();
  if (taskId == kNone) return ZANT_PRINT(Error, "ZantGetCurrentTaskId failure!");

  TableGuard guard(gTableMutex);
  const bool freed = Release(gGlobalLock, taskId);
  const bool announce = freed && AnyoneWaits();
  guard.unlock();
  if (announce) AnnounceFreed();
}

void ZantLockTblReset() {
  const TableGuard guard(gTableMutex);
  std::fill(std::begin(gThreads), std::end(gThreads), ThreadEntry{});
  gThreadsEverUsed = 0;
  *gLinkLocks = std::vector<ZantLockState>(zant::MaxSocketNum());
  gGlobalLock = {};
}

ZantLockState zant::LockState(uint32_t lockIndex) {
  const TableGuard guard(gTableMutex);
  return lockIndex < gLinkLocks->size() ? (*gLinkLocks)[lockIndex] : gGlobalLock;
}

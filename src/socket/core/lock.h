// The lock manager: one lock for each link and a global one, all recursive.
//
// Link locks come before the global lock. Callbacks run under one link's lock and may ask for any other's,
// so the manager looks for cycles: the thread that would close one gives up the lock
// that the other waits for, and takes it back together with the one it asked for. A thread that takes a second link
// lock must therefore test its first link again.
#pragma once

#include <cstdint>

// Ignored while the component is not initialised, and for an id outside the table.
void ZantLinkLock(uint32_t ulSocketId, const char* pcFuncName);
void ZantLinkUnlock(uint32_t ulSocketId, const char* pcFuncName);

// Runs in every ZantLinkUnlock by the lock's holder before the lock is given up, so that it may read the link. It is
// given the task id that the unlock asked for, so that it need not ask again. Null removes it.
using ZantUnlockHook = void (*)(uint32_t ulSocketId, uint32_t ulTaskId);
void ZantSetUnlockHook(ZantUnlockHook pfHook);

// The global lock guards the socket table, the end points in it, the association list, the hash, the link lists and
// the user table. It exists at all times.
void ZantGlobalLock();
void ZantGlobalUnlock();

// Frees every lock and makes one for each link. No other thread may be in the component.
void ZantLockTblReset();

struct ZantLockState {
  uint8_t ucLockFlg = 0;
  uint32_t ulLkCount = 0;
  char acLkFuncName[48] = {};
  uint32_t ulLkThdIdx = 0xFFFFFFFF;  // The holder's place in the thread table.
};

namespace zant {

// For displays. A lock's index is its link's id; the global lock's is MaxSocketNum().
ZantLockState LockState(uint32_t lockIndex);

class [[nodiscard]] LinkLock {
 public:
  explicit LinkLock(uint32_t id, const char* function = __builtin_FUNCTION()) : id_(id), function_(function) {
    ZantLinkLock(id_, function_);
  }
  ~LinkLock() { ZantLinkUnlock(id_, function_); }
  LinkLock(const LinkLock&) = delete;
  LinkLock& operator=(const LinkLock&) = delete;

 private:
  uint32_t id_;
  const char* function_;
};

class [[nodiscard]] GlobalLock {
 public:
  GlobalLock() { ZantGlobalLock(); }
  ~GlobalLock() { ZantGlobalUnlock(); }
  GlobalLock(const GlobalLock&) = delete;
  GlobalLock& operator=(const GlobalLock&) = delete;
};

}  // namespace zant

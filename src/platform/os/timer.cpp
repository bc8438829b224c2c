#include "platform/os/timer.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/memory.h"
#include "platform/os/thread.h"
#include "platform/util/immortal.h"
#include "platform/util/result.h"

namespace {

// The schedule is a binary heap of the running timers, earliest first. Timers with one deadline keep the order in
// which they were started.
struct Slot {
  uint64_t deadlineMs;
  uint64_t sequence;
  OsTimer* timer;

  bool operator<(const Slot& other) const {
    return std::tie(deadlineMs, sequence) < std::tie(other.deadlineMs, other.sequence);
  }
};

constexpr size_t kUnscheduled = SIZE_MAX;

constexpr uint64_t kNoWakeUp = UINT64_MAX;
constexpr uint64_t kWokenUp = 0;  // The thread has been told to look at the schedule and has not yet done so.

}  // namespace

struct OsTimer {
  OsTimerMode enMode = OsTimerMode::OneShot;
  uint32_t ulTurn = 0;  // Advanced by every start, stop and claim.
  OsTimerFn pfnExpiry = nullptr;
  OsTimerGroup* pstGroup = nullptr;
  uint32_t ulLengthMs = 0;
  uintptr_t ulParameter = 0;
  size_t ulSlot = kUnscheduled;  // Its place in the schedule.
};

struct OsTimerGroup {
  OsGroupTimerFn pfnExpiry = nullptr;
  void* pvContext = nullptr;
  std::vector<OsTimer> astTimers;
};

namespace {

class TimerService {
 public:
  // Each timer or group keeps the thread alive between these two calls. The schedule has room for every timer that
  // exists, so that starting one never allocates.
  bool AddUser(size_t timers) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !stopping_; });
    try {
      // Reserving only what is needed would copy the whole schedule for each timer made past the most there were.
      if (const size_t needed = timers_ + timers; needed > schedule_.capacity()) {
        schedule_.reserve(std::max(needed, 2 * schedule_.capacity()));
      }
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (!thread_.Joinable() && ZELM_PthreadCreate(thread_, "ucsip-timer", [this] { Run(); }) != kOk) return false;
    ++users_;
    timers_ += timers;
    return true;
  }

  // An expiry function that frees the last timer cannot join its own thread; the next last user does.
  void RemoveUser(size_t timers) {
    std::unique_lock lock(mutex_);
    timers_ -= timers;
    if (--users_ > 0 || InsideExpiry()) return;
    stopping_ = true;
    changed_.notify_all();
    lock.unlock();
    thread_.Join();
    lock.lock();
    stopping_ = false;
    changed_.notify_all();
  }

  void Start(OsTimer& timer, uint32_t milliseconds, uintptr_t parameter) {
    std::unique_lock lock(mutex_);
    timer.ulLengthMs = milliseconds;
    timer.ulParameter = parameter;
    ++timer.ulTurn;
    Unschedule(timer);
    const uint64_t deadlineMs = OsMonotonicMs() + milliseconds;
    ScheduleAt(timer, deadlineMs);
    // The thread sees a deadline no sooner than the one that it sleeps towards without being woken for it. Once woken,
    // it reads the whole schedule before it sleeps again, so the timers started until then need not wake it.
    if (deadlineMs >= wakeUpMs_) return;
    wakeUpMs_ = kWokenUp;
    lock.unlock();  // The thread would wake only to wait for the lock.
    changed_.notify_all();
  }

  void Stop(OsTimer& timer) {
    const std::lock_guard lock(mutex_);
    ++timer.ulTurn;
    Unschedule(timer);
  }

  bool Claim(OsTimer& timer, uint32_t turn) {
    const std::lock_guard lock(mutex_);
    if (timer.ulTurn != turn) return false;
    ++timer.ulTurn;
    return true;
  }

  // Stops them anew at each wake-up: the function that is running may have started them again.
  void StopForGood(OsTimer* first, size_t count) {
    std::unique_lock lock(mutex_);
    const auto stopAll = [&] { std::for_each_n(first, count, [this](OsTimer& timer) { Unschedule(timer); }); };
    changed_.wait(lock, [&] {
      stopAll();
      return InsideExpiry() || std::none_of(first, first + count, [this](OsTimer& timer) { return &timer == firing_; });
    });
  }

  bool AdvanceManually(uint64_t limitMs) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return firing_ == nullptr; });
    const bool due = !schedule_.empty() && schedule_.front().deadlineMs <= limitMs;
    OsMoveManualClockTo(due ? schedule_.front().deadlineMs : limitMs);
    if (due) FireFirst(lock);
    return due;
  }

  void Wake() {
    const std::lock_guard lock(mutex_);
    changed_.notify_all();
  }

 private:
  bool InsideExpiry() const { return firing_ != nullptr && firingThread_ == OsThreadId(); }

  void ScheduleAt(OsTimer& timer, uint64_t deadlineMs) {
    schedule_.push_back({deadlineMs, nextSequence_++, &timer});
    SiftUp(schedule_.size() - 1);
  }

  void Unschedule(OsTimer& timer) {
    const size_t slot = std::exchange(timer.ulSlot, kUnscheduled);
    if (slot == kUnscheduled) return;
    const Slot last = schedule_.back();
    schedule_.pop_back();
    if (slot == schedule_.size()) return;
    Place(slot, last);
    SiftUp(slot);
    SiftDown(last.timer->ulSlot);
  }

  void Place(size_t index, const Slot& slot) {
    schedule_[index] = slot;
    slot.timer->ulSlot = index;
  }

  void SiftUp(size_t index) {
    const Slot moving = schedule_[index];
    while (index > 0) {
      const size_t parent = (index - 1) / 2;
      if (!(moving < schedule_[parent])) break;
      Place(index, schedule_[parent]);
      index = parent;
    }
    Place(index, moving);
  }

  void SiftDown(size_t index) {
    const Slot moving = schedule_[index];
    for (;;) {
      size_t child = 2 * index + 1;
      if (child >= schedule_.size()) break;
      if (child + 1 < schedule_.size() && schedule_[child + 1] < schedule_[child]) ++child;
      if (!(schedule_[child] < moving)) break;
      Place(index, schedule_[child]);
      index = child;
    }
    Place(index, moving);
  }

  void Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      const uint64_t now = OsMonotonicMs();
      if (schedule_.empty() || firing_ != nullptr || OsIsManualClock()) {
        wakeUpMs_ = kNoWakeUp;
        changed_.wait(lock);
      } else if (const uint64_t deadline = schedule_.front().deadlineMs; deadline > now) {
        wakeUpMs_ = deadline;
        changed_.wait_for(lock, std::chrono::milliseconds(deadline - now));
      } else {
        FireFirst(lock);
      }
    }
  }

  // The function may free its timer, so nothing of the timer is touched once the lock is given up.
  void FireFirst(std::unique_lock<std::mutex>& lock) {
    OsTimer& timer = *schedule_.front().timer;
    Unschedule(timer);
    if (timer.enMode == OsTimerMode::Periodic) ScheduleAt(timer, OsMonotonicMs() + std::max(timer.ulLengthMs, 1U));
    const OsTimerFn expiry = timer.pfnExpiry;
    const OsTimerGroup* group = timer.pstGroup;
    const uintptr_t parameter = timer.ulParameter;
    const uint32_t turn = timer.ulTurn;
    firing_ = &timer;
    firingThread_ = OsThreadId();

    lock.unlock();
    try {
      if (group != nullptr) {
        group->pfnExpiry(group->pvContext, static_cast<uint32_t>(&timer - group->astTimers.data()), parameter, turn);
      } else {
        expiry(parameter);
      }
    } catch (const std::bad_alloc&) {
      // That expiry is lost; the other timers go on.
    }
    lock.lock();
    firing_ = nullptr;
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> schedule_;
  uint64_t nextSequence_ = 0;
  size_t timers_ = 0;  // Of all users, which the schedule has room for.
  const OsTimer* firing_ = nullptr;
  uint32_t firingThread_ = 0;
  uint64_t wakeUpMs_ = kNoWakeUp;  // When the thread looks at the schedule again by itself.
  size_t users_ = 0;
  bool stopping_ = false;
  OsThread thread_;
};

TimerService& Service() {
  static Immortal<TimerService> service;
  return *service;
}

}  // namespace

OsTimerPtr ZELM_CreateRelTimerM(OsTimerMode mode, OsTimerFn expiry) {
  OsPtr<OsTimer> timer = OsNew<OsTimer>();
  if (timer == nullptr || expiry == nullptr) return nullptr;
  timer->enMode = mode;
  timer->pfnExpiry = expiry;
  return OsTimerPtr(Service().AddUser(1) ? timer.release() : nullptr);
}

void ZELM_FreeRelTimer(OsTimer* timer) {
  if (timer == nullptr) return;
  const OsPtr<OsTimer> owned(timer);
  Service().StopForGood(timer, 1);
  Service().RemoveUser(1);
}

void ZELM_StartRelTimer(OsTimer& timer, uint32_t milliseconds, uintptr_t parameter) {
  Service().Start(timer, milliseconds, parameter);
}

void ZELM_StopRelTimer(OsTimer& timer) { Service().Stop(timer); }

OsTimerGroup* ZELM_InitReltimerGrp(uint32_t count, OsGroupTimerFn expiry, void* context) {
  OsPtr<OsTimerGroup> group = OsNew<OsTimerGroup>();
  if (group == nullptr || expiry == nullptr) return nullptr;
  group->pfnExpiry = expiry;
  group->pvContext = context;
  group->astTimers.resize(count);
  for (OsTimer& timer : group->astTimers) timer.pstGroup = group.get();
  return Service().AddUser(count) ? group.release() : nullptr;
}

void ZELM_FreeRelTimerGrp(OsTimerGroup* group) {
  if (group == nullptr) return;
  const OsPtr<OsTimerGroup> owned(group);
  Service().StopForGood(group->astTimers.data(), group->astTimers.size());
  Service().RemoveUser(group->astTimers.size());
}

uint32_t ZELM_StartRelTimerofGrp(OsTimerGroup& group, uint32_t index, uint32_t milliseconds, uintptr_t parameter) {
  if (index >= group.astTimers.size()) return kFailed;
  Service().Start(group.astTimers[index], milliseconds, parameter);
  return kOk;
}

uint32_t ZELM_StopRelTimerofGrp(OsTimerGroup& group, uint32_t index) {
  if (index >= group.astTimers.size()) return kFailed;
  Service().Stop(group.astTimers[index]);
  return kOk;
}

bool OsClaimGroupTimer(OsTimerGroup& group, uint32_t index, uint32_t turn) {
  return index < group.astTimers.size() && Service().Claim(group.astTimers[index], turn);
}

bool OsAdvanceManualClock(uint64_t limitMs) { return Service().AdvanceManually(limitMs); }

void OsWakeTimerThread() { Service().Wake(); }

/*
 * Hands out one-shot timers from one fixed pool and turns their expiries into host messages. Each
 * start stamps the record with a tag from 1 to 15, which travels with the manager's id through the
 * OS timer and the posted message. SipAcceptTimerExpiry then looks for that tag among the
 * manager's timers, so an expiry that was already posted when its timer was stopped or restarted
 * is dropped. SipPreInitTimer has to succeed before the first SipAssignTimer, which goes straight
 * to the pool.
 */
#include "app/core/timers.h"

#include <algorithm>
#include <array>

#include "app/core/manager.h"
#include "host/log.h"
#include "host/post.h"
#include "platform/os/clock.h"
#include "platform/os/memory.h"
#include "platform/util/immortal.h"
#include "platform/util/result.h"

namespace {

// This sizes the pool and is no limit for one manager: a manager has five timer slots, and all
// managers draw on the same records.
constexpr uint32_t kTimersPerManager = 3;
constexpr uint32_t kTimerCount = kSipManagerCount * kTimersPerManager;

// A timer's parameter is the manager id with the tag in its four free bits. The tag is posted times 16.
constexpr uint32_t kTagShift = 28;
// For manager id 0x12 and tag 3, the timer's parameter is 0x30000012 and the posted pair is 0x12
// and 0x30.
constexpr uint32_t kPostedTagShift = 4;
constexpr uint32_t kIdMask = (1U << kTagShift) - 1;
constexpr uint8_t kLastTag = 15;

struct TimerPool {
  std::array<SipTimerRec, kTimerCount> astRecords;
  uint32_t ulNextIndex = 0;
};

Immortal<OsPtr<TimerPool>> pool;

void PostExpiry(HostMsgId message, uintptr_t parameter) {
  const auto word = static_cast<uint32_t>(parameter);
  HostPost(message, word & kIdMask, word >> kTagShift << kPostedTagShift);
}

// The tag must not be 0, which every idle timer carries.
SipTimerRec* RunningWithTag(SipManager& manager, uint32_t tag) {
  for (const SipTimerPtr* timer : {&manager.pstSipTimer, &manager.pstRefreshTimer, &manager.pstRecoveryTimer,
                                   &manager.pstDrTimer, &manager.pstSecDelayTimer}) {
    if (*timer != nullptr && (*timer)->ucTag == tag) return timer->get();
  }
  return nullptr;
}

uint8_t NextFreeTag(SipManager& manager) {
  // Goes round from the last tag given, 14 to 15 and 15 to 1, so that a tag just given up is not
  // reused at once. The loop ends because five timers can hold at most five of the fifteen tags.
  do {
    manager.ucLastTimerTag = manager.ucLastTimerTag % kLastTag + 1;
  } while (RunningWithTag(manager, manager.ucLastTimerTag) != nullptr);
  return manager.ucLastTimerTag;
}

}  // namespace

void SipTimeoutFunc(uintptr_t parameter) {
  APP_LOG_INFO("SipTimeoutFunc : ulParam = 0x%x", static_cast<uint32_t>(parameter));
  PostExpiry(HostMsgId::ManagerTimeout, parameter);
}

void SipDisasterTimeoutFunc(uintptr_t parameter) { PostExpiry(HostMsgId::FailoverTimeout, parameter); }

void SipSecDelayTimeoutFunc(uintptr_t parameter) { PostExpiry(HostMsgId::SecurityDelayTimeout, parameter); }

uint32_t SipPreInitTimer() {
  APP_LOG_DEBUG("init timer cnt:%u.", kTimerCount);
  if (*pool != nullptr) return kFailed;
  *pool = OsNew<TimerPool>();
  if (*pool != nullptr) return kOk;
  APP_LOG_ERROR("mem alloc failed %zu!", sizeof(TimerPool));
  return SIP_E_ERR_NO_MEMORY;
}

// The timers handed out must be released before this, as their deleter writes to records in the
// pool.
void SipFreeTimerPool() { pool->reset(); }

SipTimerPtr SipAssignTimer(OsTimerFn expiry) {
  TimerPool& timers = **pool;
  for (uint32_t step = 0; step < kTimerCount; ++step) {
    const uint32_t index = (timers.ulNextIndex + step) % kTimerCount;
    SipTimerRec& timer = timers.astRecords[index];
    if (timer.pstOsTimer != nullptr) continue;

    timer.pstOsTimer = ZELM_CreateRelTimerM(OsTimerMode::OneShot, expiry);
    // The record stays free after a failure, and the next search starts at the same place as this
    // one.
    if (timer.pstOsTimer == nullptr) {
      APP_LOG_ERROR("create failed %u!", index);
      return nullptr;
    }
    APP_LOG_DEBUG("assigned timer %u: %p", index, static_cast<void*>(&timer));
    timers.ulNextIndex = (index + 1) % kTimerCount;
    return SipTimerPtr(&timer);
  }
  APP_LOG_ERROR("timer overflow %u!", kTimerCount);
  return nullptr;
}

void SipFreeTimer(SipTimerRec* timer) {
  APP_LOG_DEBUG("free timer : %p", static_cast<void*>(timer));
  *timer = {};
}

uint32_t SipStartTimer(SipManager& manager, const SipTimerPtr& timer, uint32_t timeoutMs) {
  if (timer == nullptr) {
    APP_LOG_ERROR("timer doesn't exist now: null timer, [timeout:%u, ssd:0x%x]", timeoutMs, manager.ulId);
    return kFailed;
  }
  if (timeoutMs == 0) {
    APP_LOG_DEBUG("timeout=0, timer no need to start now!, [ssd:%#09x]", manager.ulId);
    return kOk;
  }
  if (timer->ucTag != 0) APP_LOG_INFO("ZELM_StopRelTimer, timer : %p", static_cast<void*>(timer.get()));
  // The old tag still stands on this timer while the new one is chosen, so a restart gets a
  // different tag and an expiry of the earlier run no longer matches.
  timer->ucTag = NextFreeTag(manager);
  timer->ullDueMs = OsMonotonicMs() + timeoutMs;
  const uint32_t parameter = manager.ulId | static_cast<uint32_t>(timer->ucTag) << kTagShift;
  ZELM_StartRelTimer(*timer->pstOsTimer, timeoutMs, parameter);
  APP_LOG_INFO("ZELM_StartRelTimer timer : %p  lRet = %u, ulTimeout = %u ssd(be applyed) = %#09x",
               static_cast<void*>(timer.get()), kOk, timeoutMs, parameter);
  return kOk;
}

void SipStopTimer(const SipTimerPtr& timer) {
  if (timer == nullptr || timer->ucTag == 0) return;
  APP_LOG_DEBUG("SipStopTimer, timer : %p", static_cast<void*>(timer.get()));
  ZELM_StopRelTimer(*timer->pstOsTimer);
  // Needed beside the stop: the expiry may already be posted, and only the missing tag makes it
  // fail to match.
  timer->ucTag = 0;
}

uint32_t SipTimerRemainingMs(const SipTimerPtr& timer) {
  if (timer == nullptr || timer->ucTag == 0) return UINT32_MAX;
  const uint64_t now = OsMonotonicMs();
  return now >= timer->ullDueMs ? 0 : static_cast<uint32_t>(std::min<uint64_t>(timer->ullDueMs - now, UINT32_MAX));
}

bool SipAcceptTimerExpiry(SipManager& manager, uint32_t postedTag) {
  const uint32_t tag = postedTag >> kPostedTagShift;
  SipTimerRec* timer = tag != 0 ? RunningWithTag(manager, tag) : nullptr;
  if (timer != nullptr) timer->ucTag = 0;
  return timer != nullptr;
}

#include "platform/os/timer.h"

#include <gmock/gmock.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/thread.h"
#include "support/manual_clock.h"
#include "support/wait.h"

namespace {

using testing::ElementsAre;
using testing::Pair;

std::vector<std::pair<uint64_t, uintptr_t>> expiries;
uint64_t startMs = 0;

void RecordExpiry(uintptr_t parameter) { expiries.emplace_back(OsMonotonicMs() - startMs, parameter); }

size_t TimerThreadCount() {
  size_t count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    char name[32] = {};
    if (FILE* file = std::fopen((task.path() / "comm").c_str(), "r")) {
      count += std::fgets(name, sizeof name, file) != nullptr && std::string_view(name) == "ucsip-timer\n";
      std::fclose(file);
    }
  }
  return count;
}

class ManualTimers : public testing::Test {
 protected:
  ManualTimers() {
    expiries.clear();
    startMs = OsMonotonicMs();
  }
  ManualClock clock;
  OsTimerPtr timer = ZELM_CreateRelTimerM(OsTimerMode::OneShot, RecordExpiry);
};

TEST_F(ManualTimers, RestartFromAnotherThreadFiresOnceAtTheLaterTime) {
  ZELM_StartRelTimer(*timer, 100, 1);
  clock.Advance(60ms);
  OsThread other;
  ASSERT_EQ(ZELM_PthreadCreate(other, "restarter", [&] { ZELM_StartRelTimer(*timer, 100, 2); }), 0U);
  other.Join();
  clock.Advance(1s);
  EXPECT_THAT(expiries, ElementsAre(Pair(160, 2)));
}

TEST_F(ManualTimers, LongTimersNeedNoWaiting) {
  for (const uint32_t length : {360'000'000U, UINT32_MAX}) {
    expiries.clear();
    ZELM_StartRelTimer(*timer, length, 0);
    clock.Advance(std::chrono::milliseconds(length - 1));
    EXPECT_TRUE(expiries.empty());
    clock.Advance(1ms);
    EXPECT_EQ(expiries.size(), 1U);
  }
}

TEST_F(ManualTimers, PeriodicTimerRepeatsUntilStopped) {
  const OsTimerPtr periodic = ZELM_CreateRelTimerM(OsTimerMode::Periodic, RecordExpiry);
  ZELM_StartRelTimer(*periodic, 40, 7);
  ZELM_StartRelTimer(*timer, 50, 8);
  clock.Advance(100ms);
  ZELM_StopRelTimer(*periodic);
  clock.Advance(1s);
  EXPECT_THAT(expiries, ElementsAre(Pair(40, 7), Pair(50, 8), Pair(80, 7)));
}

TEST_F(ManualTimers, GroupReportsTheIndexAndEndsWithItsTimers) {
  OsTimerGroup* group = ZELM_InitReltimerGrp(
      3, [](void*, uint32_t index, uintptr_t parameter, uint32_t) { RecordExpiry(index + parameter); }, nullptr);
  for (const uint32_t index : {0, 1, 2}) EXPECT_EQ(ZELM_StartRelTimerofGrp(*group, index, 10 * (index + 1), 100), 0U);
  EXPECT_EQ(ZELM_StartRelTimerofGrp(*group, 3, 10, 0), 1U);
  ZELM_StopRelTimerofGrp(*group, 0);
  clock.Advance(25ms);
  ZELM_FreeRelTimerGrp(group);
  clock.Advance(1s);
  EXPECT_THAT(expiries, ElementsAre(Pair(20, 101)));
}

TEST_F(ManualTimers, ManyTimersFireByDeadlineThenStartOrderAndStoppedOnesDoNot) {
  constexpr uint32_t kTimers = 300;
  constexpr uint32_t kDeadlines = 40;  // Fewer than the timers, so that many share one.
  OsTimerGroup* group = ZELM_InitReltimerGrp(
      kTimers, [](void*, uint32_t, uintptr_t parameter, uint32_t) { RecordExpiry(parameter); }, nullptr);
  std::vector<std::pair<uint64_t, uintptr_t>> expected;
  uintptr_t started = 0;
  const auto start = [&](uint32_t index) {
    const uint32_t length = 1 + (index * 7919 + started * 31) % kDeadlines;
    ZELM_StartRelTimerofGrp(*group, index, length, started++);
    return std::pair<uint64_t, uintptr_t>(length, started - 1);
  };
  std::vector<std::pair<uint64_t, uintptr_t>> running(kTimers);
  for (uint32_t index = 0; index < kTimers; ++index) running[index] = start(index);
  for (uint32_t index = 0; index < kTimers; index += 3) ZELM_StopRelTimerofGrp(*group, index);
  for (uint32_t index = 1; index < kTimers; index += 3) running[index] = start(index);
  for (uint32_t index = 0; index < kTimers; ++index) {
    if (index % 3 != 0) expected.push_back(running[index]);
  }
  std::sort(expected.begin(), expected.end());
  clock.Advance(std::chrono::milliseconds(kDeadlines + 1));
  ZELM_FreeRelTimerGrp(group);
  EXPECT_EQ(expiries, expected);
}

TEST(Clock, StandsWhileManualAndRunsOnFromWhereItWasMoved) {
  OsSetManualClock(true);
  const uint64_t stopped = OsMonotonicMs();
  ZELM_SleepMs(5);
  EXPECT_EQ(OsMonotonicMs(), stopped);
  OsMoveManualClockTo(stopped + 3'600'000);
  OsMoveManualClockTo(stopped);
  EXPECT_EQ(OsMonotonicMs(), stopped + 3'600'000);
  OsSetManualClock(false);
  ZELM_SleepMs(5);
  const uint64_t running = OsMonotonicMs();
  EXPECT_GT(running, stopped + 3'600'000);
  EXPECT_LT(running, stopped + 3'600'000 + 1'000);
}

TEST(Clock, NeverGoesBackForAReaderWhileAnotherThreadSwitchesIt) {
  constexpr int kSwitches = 2'000;
  std::atomic<bool> done = false;
  std::atomic<bool> wentBack = false;
  OsThread reader;
  ASSERT_EQ(ZELM_PthreadCreate(reader, "reader",
                               [&] {
                                 for (uint64_t last = OsMonotonicMs(); !done;) {
                                   const uint64_t now = OsMonotonicMs();
                                   if (now < last) wentBack = true;
                                   last = now;
                                 }
                               }),
            0U);
  for (int step = 0; step < kSwitches; ++step) {
    OsSetManualClock(true);
    OsMoveManualClockTo(OsMonotonicMs() + step % 3);
    OsSetManualClock(false);
  }
  done = true;
  reader.Join();
  EXPECT_FALSE(wentBack);
}

TEST(RealTimers, FreeingWaitsForTheRunningFunctionAndEndsTheThread) {
  static std::atomic<bool> running, entered;
  OsTimerPtr timer = ZELM_CreateRelTimerM(OsTimerMode::Periodic, [](uintptr_t) {
    running = true;
    entered = true;
    ZELM_SleepMs(20);
    running = false;
  });
  ZELM_StartRelTimer(*timer, 1, 0);
  ASSERT_TRUE(WaitUntil([] { return entered.load(); }));
  EXPECT_EQ(TimerThreadCount(), 1U);
  timer.reset();
  EXPECT_FALSE(running);
  EXPECT_TRUE(WaitUntil([] { return TimerThreadCount() == 0; }));
}

// The timer thread fires while another thread starts and stops the timer; every expiry reported before the last stop
// is then stale.
TEST(RealTimers, NoExpiryIsClaimedAfterAStopFromAnotherThread) {
  constexpr uint32_t kRounds = 50;
  static std::mutex mutex;
  static std::vector<uint32_t> turns;
  turns.clear();
  const auto reported = [] {
    const std::lock_guard lock(mutex);
    return turns;
  };
  OsTimerGroup* group = ZELM_InitReltimerGrp(
      1,
      [](void*, uint32_t, uintptr_t, uint32_t turn) {
        const std::lock_guard lock(mutex);
        turns.push_back(turn);
      },
      nullptr);
  OsThread other;
  ASSERT_EQ(ZELM_PthreadCreate(other, "stopper",
                               [&] {
                                 for (uint32_t round = 1; round <= kRounds; ++round) {
                                   const size_t before = reported().size();
                                   ZELM_StartRelTimerofGrp(*group, 0, 1, round);
                                   if (round < kRounds) {
                                     ZELM_SleepMs(round % 3);
                                   } else {
                                     WaitUntil([&] { return reported().size() > before; });
                                   }
                                   ZELM_StopRelTimerofGrp(*group, 0);
                                 }
                               }),
            0U);
  other.Join();
  const std::vector<uint32_t> fired = reported();
  ASSERT_FALSE(fired.empty());
  for (const uint32_t turn : fired) EXPECT_FALSE(OsClaimGroupTimer(*group, 0, turn));
  ZELM_FreeRelTimerGrp(group);
}

}  // namespace

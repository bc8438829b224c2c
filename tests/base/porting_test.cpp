/*
 * Checks the table of functions through which the stack reaches its platform, and the timers built
 * on it. An expiry takes two steps: advancing the clock queues a message at the host, and only
 * handing that message back, singly or by Pump, runs the group's callback. Between the two a timer
 * may be restarted, stopped or freed, and the tests check that the outdated message is then
 * dropped. RecordLog captures what the porting layer reports.
 */
#include "base/porting.h"

#include <gmock/gmock.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/bringup/porting_table.h"
#include "app/bringup/stack_timers.h"
#include "base/log.h"
#include "support/manual_clock.h"
#include "support/stack_base.h"
#include "support/test_host.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

std::vector<std::string> gLogged;
uint32_t gLoggedLine;

void RecordLog(SipComponent, uint32_t, SipLogLevel, const char* file, const char* function, uint32_t line, uint32_t,
               const char* format, ...) {
  // The format is kept unexpanded, so the expected texts contain %u, and a null format leaves
  // nothing after the colon.
  gLogged.push_back(std::string(file) + " " + function + ":" + (format != nullptr ? format : ""));
  gLoggedLine = line;
}

class Porting : public StackBaseTest {
 protected:
  Porting() {
    gLogged.clear();
    SipLmRegLogFn(RecordLog);
  }
  ~Porting() override { SipLmRegLogFn(nullptr); }
};

TEST_F(Porting, TakesOneCompleteTableAndReportsWhatItLacks) {
  SipSspImpl table{};
  EXPECT_EQ(SipSspRegImpl(&table), kSipBadArgument);
  ASSERT_EQ(SipSspRegImplInit(&table), kOk);
  // Initializing the table is not enough: it is refused until the memory set, copy and move
  // functions are given. Others may stay missing, and calling one then logs an error and returns a
  // failure value.
  EXPECT_EQ(SipSspRegImpl(&table), kSipBadArgument);
  table.pfnMemSet = [](void*, uint32_t, int32_t, uint32_t) {};
  table.pfnMemCpy = table.pfnMemMov_s = [](void*, uint32_t, const void*, uint32_t) {};
  EXPECT_EQ(SipSspRegImpl(&table), kOk);
  EXPECT_EQ(SipSspRegImpl(&table), kSipBadArgument);

  gLogged.clear();
  EXPECT_EQ(SS_AllocDynMem(SipComponent::Base, 8), nullptr);
  EXPECT_EQ(SS_GetTick(), kSipNullU32);
  EXPECT_THAT(gLogged, ElementsAre("porting.cpp SS_DummyMalloc: pfnMemAlloc", "porting.cpp SS_AllocDynMem:ulSize = %u",
                                   "porting.cpp SS_GetTick:"));
  // The upper 16 bits hold 16, the lower ones the line of the latest log call.
  EXPECT_EQ(SipLmGetLastError(), 16U << 16 | gLoggedLine);
  EXPECT_NE(SS_MemCmp("a", "b", 1), 0);
}

TEST_F(Porting, SendsMessagesThroughTheHostAndRunsTasks) {
  TestHost host;
  char message[] = "abc";
  EXPECT_EQ(SS_SendMsg(1, 0, 2, 0, message, 0), kFailed);
  EXPECT_EQ(SS_SendMsg(1, 0, 2, 0, message, sizeof message), kOk);
  EXPECT_EQ(host.TakeQueued().size(), 1U);

  // Static, because the task function can capture nothing.
  static std::atomic<bool> ran;
  uint32_t taskId = 0;
  ASSERT_EQ(SS_CreateSelfTask(
                SipComponent::TransportDaemon, [] { ran = true; }, taskId),
            kOk);
  sipcfgSspJoinTasks();
  EXPECT_TRUE(ran);
}

class StackTimers : public StackBaseTest {
 protected:
  StackTimers() {
    fired.clear();
    CreateGroup();
  }
  // Runs before the host and the clock are destroyed, so the group is freed while both still
  // exist.
  ~StackTimers() override { SS_FreeReltimerGrp(kComponent, group); }

  void CreateGroup() {
    const auto record = [](uint32_t index, uint32_t parameter) { fired.emplace_back(index, parameter); };
    ASSERT_EQ(SS_InitReltimerGrp(kComponent, group, 2, record), kOk);
  }
  void Start(uint32_t index, uint32_t parameter) {
    ASSERT_EQ(SS_StartRelTimerOfGrp(kComponent, group, index, parameter, 100), kOk);
  }

  static constexpr SipComponent kComponent = SipComponent::Transaction;
  // Static because the callback captures nothing, so the constructor has to clear what the
  // previous test left.
  static inline std::vector<std::pair<uint32_t, uint32_t>> fired;
  TestHost host;
  ManualClock clock;
  SipTimerGroup group = nullptr;
};

TEST_F(StackTimers, FireOnceEvenWhenHandedBackTwice) {
  Start(1, 7);
  // Ten periods pass, yet a single message is queued, since a timer runs once for each start.
  clock.Advance(1s);
  const auto queued = host.TakeQueued();
  ASSERT_EQ(queued.size(), 1U);
  EXPECT_THAT(fired, IsEmpty());
  TestHost::HandBack(queued[0]);
  TestHost::HandBack(queued[0]);
  EXPECT_THAT(fired, ElementsAre(Pair(1, 7)));
}

TEST_F(StackTimers, ALateExpiryLeavesARestartedOrStoppedTimerAlone) {
  Start(0, 1);
  Start(1, 1);
  clock.Advance(100ms);
  // Both first expiries are already queued here. The restart and the stop must each outdate their
  // own, so the first Pump fires nothing and the second delivers only parameter 2.
  Start(0, 2);
  SS_StopRelTimerOfGrp(kComponent, group, 1);
  host.Pump();
  EXPECT_THAT(fired, IsEmpty());
  clock.Advance(100ms);
  host.Pump();
  EXPECT_THAT(fired, ElementsAre(Pair(0, 2)));
}

TEST_F(StackTimers, AStopAfterALateExpiryOrADeliveryStillStopsOrStartsTheClock) {
  Start(0, 1);
  clock.Advance(100ms);
  Start(0, 2);  // Before the first expiry is handed back, which is then dropped.
  host.Pump();
  SS_StopRelTimerOfGrp(kComponent, group, 0);
  clock.Advance(100ms);
  EXPECT_THAT(host.TakeQueued(), IsEmpty());  // Stopped on the clock, not only dropped when handed back.

  Start(1, 3);
  clock.Advance(100ms);
  host.Pump();
  SS_StopRelTimerOfGrp(kComponent, group, 1);
  // Stopping a timer that has already fired, even twice, must not keep it from starting again.
  SS_StopRelTimerOfGrp(kComponent, group, 1);
  Start(1, 4);
  clock.Advance(100ms);
  host.Pump();
  EXPECT_THAT(fired, ElementsAre(Pair(1, 3), Pair(1, 4)));
}

TEST_F(StackTimers, AnExpiryOfAFreedGroupDoesNotReachItsSuccessor) {
  Start(0, 1);
  clock.Advance(100ms);
  SS_FreeReltimerGrp(kComponent, group);
  CreateGroup();
  // The new group runs a timer at the same index, so the index alone cannot tell the old expiry
  // from a current one.
  Start(0, 2);
  host.Pump();
  EXPECT_THAT(fired, IsEmpty());
}

TEST_F(StackTimers, RefuseABadStart) {
  // Each call has one bad argument, and each gets its own code: no group, index 2 in a group of
  // two, 2 as the last argument, and 0 as the third.
  EXPECT_EQ(sipcfgSspStartTimer(nullptr, 0, 1, 0, 0), 0x20160046U);
  EXPECT_EQ(sipcfgSspStartTimer(group, 2, 1, 0, 0), 0x2016003BU);
  EXPECT_EQ(sipcfgSspStartTimer(group, 0, 1, 0, 2), 0x2016003CU);
  EXPECT_EQ(sipcfgSspStartTimer(group, 0, 0, 0, 0), 0x20160008U);
}

}  // namespace

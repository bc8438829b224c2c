/*
 * Exercises what lies between the library and its host: the callback slots, the log function, the
 * entry flag, posted work and parked items. Each test gets a TestHost of its own. Posted messages
 * wait in its queue until the test hands them back or pumps them, so the test decides when and on
 * which thread they take effect.
 */
#include <gmock/gmock.h>

#include "host/callbacks.h"
#include "host/entry.h"
#include "host/log.h"
#include "host/pending.h"
#include "host/post.h"
#include "platform/os/thread.h"
#include "support/test_host.h"

namespace {

class HostHooks : public testing::Test {
 protected:
  TestHost host;
};

TEST_F(HostHooks, NullSilencesTheLog) {
  APP_LOG_ERROR("heard %u", 1U);
  EXPECT_EQ(SIP_RegistLogFun(nullptr), 0U);
  APP_LOG_ERROR("heard %u", 2U);
  EXPECT_EQ(host.log.Count("heard"), 1U);
}

TEST_F(HostHooks, EmptySlotsAreUnwantedEventsOrFailedServices) {
  uint32_t hashed = 0;
  EXPECT_EQ(HostNotify(&SipCallFnS::pfnPortChanged, 0, 5062), 0U);
  EXPECT_EQ(HostService(&SipCallFnS::pfnIsPasswordHashed, 0, &hashed), 1U);

  host.On<&SipCallFnS::pfnIsPasswordHashed>([](uint32_t, uint32_t* answer) { *answer = 1; });
  // A null table is refused and the registered one stays, so the service still answers below.
  EXPECT_EQ(SIP_RegSipCallFnS(nullptr), SIP_E_ERR_PARAM);
  EXPECT_EQ(HostService(&SipCallFnS::pfnIsPasswordHashed, 0, &hashed), 0U);
  EXPECT_EQ(hashed, 1U);
}

TEST_F(HostHooks, OverlappingEntriesWarnOnce) {
  for (int round = 0; round < 2; ++round) {
    SIP_D_MULTIINS_CHECK_AND_LOCK;
    // Round 0 enters again while the first entry is in scope. Round 1 enters alone and must add no
    // warning.
    if (round == 0) const HostEntryFlag nested("nested");
  }
  EXPECT_EQ(host.log.Count("SIP_D_MULTIINS_CHECK_AND_LOCK return"), 1U);
}

TEST_F(HostHooks, PostedWorkRunsOnceOnTheHostsThread) {
  std::vector<uint32_t> threads;
  OsThread other;
  ZELM_PthreadCreate(other, "poster",
                     [&] { HostPostWork(HostMsgId::DeferredCall, 0, [&] { threads.push_back(OsThreadId()); }); });
  other.Join();
  const auto queued = host.TakeQueued();
  TestHost::HandBack(queued.at(0));
  // The same message handed back again finds its work already taken, so the list keeps a single
  // thread id.
  TestHost::HandBack(queued.at(0));
  EXPECT_THAT(threads, testing::ElementsAre(OsThreadId()));
}

// Items mostly come back in the order they were parked; these come back out of it, twice, as another type, and around
// one that stays out until far more than the table sweeps have passed it.
TEST_F(HostHooks, ParkedItemsAreClaimedOnceByTheirTokenInAnyOrder) {
  constexpr int kLater = 500;
  const HostToken lost = HostPark(-1);
  std::vector<HostToken> tokens;
  for (int value = 0; value < kLater; ++value) tokens.push_back(HostPark(value));
  // Even values go first, 0 up to 498; the odd ones follow from 499 down to 1.
  for (int value = 0; value < kLater; value += 2) EXPECT_EQ(HostClaim<int>(tokens[value]), value);
  for (int value = kLater - 1; value > 0; value -= 2) EXPECT_EQ(HostClaim<int>(tokens[value]), value);
  EXPECT_EQ(HostClaim<int>(tokens[1]), std::nullopt);
  // One above the newest token has not been given out yet.
  EXPECT_EQ(HostClaim<int>(HostToken{static_cast<uint64_t>(tokens.back()) + 1}), std::nullopt);

  EXPECT_EQ(HostClaim<int>(lost), -1);

  const HostToken text = HostPark(std::string("text"));
  const HostToken next = HostPark(1);
  // A claim as the wrong type returns nothing and still uses the item up, so the right type fails
  // next.
  EXPECT_EQ(HostClaim<int>(text), std::nullopt);
  EXPECT_EQ(HostClaim<std::string>(text), std::nullopt);
  EXPECT_EQ(HostClaim<int>(next), 1);
}

TEST_F(HostHooks, MessagesOfAnEarlierRunAreDroppedAndTheirItemsFreed) {
  const auto held = std::make_shared<int>(0);
  HostPostWork(HostMsgId::DeferredCall, 0, [held] { ++*held; });
  HostPost(HostMsgId::SocketComponentFailed, 0, 0);
  // An item freed with the run may park another, which waits for the next run.
  HostToken parkedWhenFreed = HostToken::None;
  HostPark(std::shared_ptr<void>(nullptr, [&](void*) { parkedWhenFreed = HostPark(1); }));
  HostEndRun();
  // The count is back to 1 before anything is pumped: ending the run itself frees the posted
  // closure.
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_EQ(HostClaim<int>(parkedWhenFreed), 1);
  // Both messages are still delivered, but neither acts.
  EXPECT_EQ(host.Pump(), 2U);
  EXPECT_EQ(*held, 0);
  EXPECT_FALSE(host.log.Contains("zant thread exit"));

  // The same message in the new run is logged, so the silence above came from the run's end.
  HostPost(HostMsgId::SocketComponentFailed, 0, 0);
  host.Pump();
  EXPECT_TRUE(host.log.Contains("zant thread exit"));
}

}  // namespace

// Fails each of the library's allocations in turn: its tagged blocks, and what its containers take.

#include "host/pending.h"
#include "host/post.h"
#include "platform/os/memory.h"
#include "soak.h"
#include "support/allocation_failures.h"
#include "support/allocation_scope.h"
#include "support/process_figures.h"

namespace {

class Allocation : public SoakTest {
 protected:
  // Runs `attempt` with the first allocation failing, then with a later one, and so on until it gets through without
  // meeting the failure; and `check` after each. The short form passes over some. Returns how many were failed.
  size_t FailInTurn(size_t briefStride, const std::function<void()>& attempt, const std::function<void()>& check) {
    size_t count = 0;
    for (size_t position = 1; !HasFailure(); position += SoakSize(briefStride, 1), ++count) {
      SCOPED_TRACE("allocation " + std::to_string(position));
      failures_.FailAt(static_cast<long>(position));
      attempt();
      const bool failed = failures_.Disarm();
      check();
      if (!failed) break;
    }
    return count;
  }

  // The host ends what is left, as its user would.
  void ExpectRecovery() {
    remote.ConverseFor(kAftermath);
    for (AutomaticHost::Call& call : local.calls) {
      if (!call.over) local.HangUp(call);
    }
    EXPECT_TRUE(TakesACall());
    EXPECT_THAT(PoolsAfterwards(), testing::IsEmpty());
  }

  AllocationFailures failures_;
  const AllocationScope scope_{AllocationScope::kFixture};
};

TEST_F(Allocation, DuringStartUp) {
  ASSERT_EQ(Start(), SIP_E_OK);
  Stop();
  const size_t blocks = OsLiveBlockCount();
  const size_t descriptors = DescriptorCount();
  size_t refusals = 0;
  const size_t count = FailInTurn(
      131,
      [&] {
        const AllocationScope scope(AllocationScope::kLibrary);
        refusals += Start() != SIP_E_OK;
      },
      [&] {
        Stop();
        EXPECT_EQ(Start(), SIP_E_OK);
        Stop();
        host.Pump();
        EXPECT_EQ(OsLiveBlockCount(), blocks);
        EXPECT_EQ(DescriptorCount(), descriptors);
      });
  ASSERT_EQ(StartBriskly(), SIP_E_OK);
  EXPECT_TRUE(TakesACall());
  EXPECT_GT(refusals, 0U);
  FIGURE("%zu allocations failed in turn; SIP_Init gave an error for %zu", count, refusals);
}

// The items still parked when a run ends are freed without taking memory, so that the library stops when none is left.
TEST(AllocationAtTheEnd, FreesTheParkedItemsWithoutTakingMemory) {
  constexpr int kParked = 100;
  const auto held = std::make_shared<int>(0);
  for (int item = 0; item < kParked; ++item) HostPark(held);
  EXPECT_TRUE(HostClaim<int>(HostPark(0)));
  AllocationFailures failures(std::this_thread::get_id());
  failures.FailAt(1);
  HostEndRun();
  EXPECT_FALSE(failures.Disarm());
  EXPECT_EQ(held.use_count(), 1);
}

// The stop goes through when memory runs out on its way, gives back all that it had, and the library starts again.
TEST_F(Allocation, DuringTheStop) {
  ASSERT_EQ(Start(), SIP_E_OK);
  Stop();
  const size_t blocks = OsLiveBlockCount();
  const size_t descriptors = DescriptorCount();
  ASSERT_EQ(Start(), SIP_E_OK);
  const size_t count = FailInTurn(
      1,
      [&] {
        const AllocationScope scope(AllocationScope::kLibrary);
        Stop();
      },
      [&] {
        EXPECT_EQ(OsLiveBlockCount(), blocks);
        EXPECT_EQ(DescriptorCount(), descriptors);
        EXPECT_EQ(Start(), SIP_E_OK);
      });
  EXPECT_GT(count, 0U);
  FIGURE("%zu allocations failed in turn", count);
}

TEST_F(Allocation, DuringACallFromThePeer) {
  ASSERT_EQ(StartBriskly(), SIP_E_OK);
  const size_t count = FailInTurn(
      5, [&] { TakesACall(); }, [&] { ExpectRecovery(); });
  EXPECT_GT(count, 0U);
  FIGURE("%zu allocations failed in turn", count);
}

TEST_F(Allocation, DuringACallToThePeer) {
  ASSERT_EQ(StartBriskly(), SIP_E_OK);
  const auto placeCall = [&] {
    local.Dial();
    remote.Converse();
    local.HangUp(local.calls.back());
    remote.Converse();
  };
  const size_t count = FailInTurn(5, placeCall, [&] { ExpectRecovery(); });
  EXPECT_GT(count, 0U);
  FIGURE("%zu allocations failed in turn", count);
}

}  // namespace

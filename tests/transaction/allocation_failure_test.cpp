// A peer's request received while memory runs out: each allocation on the host's thread fails in turn, the blocks of
// our own pools and what the standard containers take alike.

#include <ucsip/log.h>

#include <thread>

#include "support/allocation_failures.h"
#include "support/allocation_scope.h"
#include "transaction_fixture.h"

namespace {

class ServerShortOfMemory : public TransactionTest {
 protected:
  // Timer H of an answered INVITE, and timer J of any other request.
  static constexpr auto kLingering = 32s;

  void SetUp() override {
    TransactionTest::SetUp();
    SIP_RegistLogFun(nullptr);  // The fixture's record of the log would meet the failures too.
  }

  // Whatever becomes of it: a failure may drop it before the transport layer counts it.
  void Receive(const std::string& request) {
    Settle();
    peer.SendUdp(port, request);
    WaitUntil([&] { return host.Pump() != 0; });
    Settle();
  }

  // The host's thread is this one. The socket thread is left alone: a datagram that it drops never reaches the layers
  // under test.
  AllocationFailures failures_{std::this_thread::get_id()};
  const AllocationScope scope_{AllocationScope::kFixture};
};

// Whichever allocation fails, the repeat of the request finds a whole transaction or makes one, the TU hears of the
// request, and every block comes back to its pool.
TEST_F(ServerShortOfMemory, EachAllocationOfTheReceivePathMayFail) {
  for (const std::string method : {"INVITE", "OPTIONS"}) {
    bool failed = true;
    for (long position = 1; failed; ++position) {
      SCOPED_TRACE(method + ", allocation " + std::to_string(position));
      heard.clear();
      const std::string request = PeerRequest(method, {"z9hG4bK" + method + std::to_string(position)});
      failures_.FailAt(position);
      Receive(request);
      failed = failures_.Disarm();
      Receive(request);
      ASSERT_THAT(heard, testing::Contains("request " + method));
      EXPECT_EQ(Answer(486), kSipOk);
      clock.Advance(kLingering);
      ASSERT_EQ(InUse(), 0);
    }
  }
}

}  // namespace

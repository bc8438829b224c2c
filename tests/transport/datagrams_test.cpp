// Datagrams sent from several threads at once: some leave on the sender's thread and some through the dispatcher's
// queue, while links come and go on the dispatcher, and none overtakes one that its sender gave before it. Those that
// one step of the host's work sends keep their order too.
#include <atomic>
#include <map>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/os/queue.h"
#include "transport/dispatcher/messages.h"
#include "transport/dispatcher/thread.h"
#include "transport/link_manager/links.h"
#include "transport_fixture.h"

namespace {

constexpr int kSenders = 2;
constexpr int kEach = 200;
// Paced so that some sends find the dispatcher idle and others find it held or busy.
constexpr auto kHeld = std::chrono::microseconds(300);
constexpr auto kFree = std::chrono::microseconds(2000);
constexpr auto kPace = std::chrono::microseconds(400);

class Datagrams : public TransportTest {
 protected:
  void SetUp() override { StartTransport(); }

  // Numbered, and asking for no result, so that nothing of the send reaches the host.
  std::vector<TptDQueMsg> Numbered(int sender) const {
    std::vector<TptDQueMsg> requests;
    for (int n = 0; n < kEach; ++n) {
      const std::string text = Request("UDP", std::to_string(sender) + " " + std::to_string(n));
      SipRefStringPtr string;
      SipSmCreateRefString(&gSipSystemMemCp, static_cast<uint32_t>(text.size()), text.data(), string.out());
      requests.push_back({std::move(string), To(peer, kUdp), {0, 0, 0, 0}, kSipNoCompInfo});
    }
    return requests;
  }
};

TEST_F(Datagrams, KeepTheirSendersOrderWhileTheDispatcherIsBusyWithLinks) {
  std::vector<std::vector<TptDQueMsg>> requests;
  for (int sender = 0; sender < kSenders; ++sender) requests.push_back(Numbered(sender));

  std::atomic<bool> sending = true;
  std::thread churn([&] {  // Link events on the tick thread, and stretches in which the dispatcher is held.
    ScriptedPeer other;
    while (sending) {
      other.Close(other.Connect(port));
      {
        const auto held = tptd::LockDispatcher();
        std::this_thread::sleep_for(kHeld);
      }
      std::this_thread::sleep_for(kFree);
    }
  });
  std::vector<std::thread> senders;
  for (auto& own : requests) {
    senders.emplace_back([&own] {
      for (const TptDQueMsg& request : own) {
        const auto copy = [&request] {
          return TptDQueMsg{SipSmShareRefString(request.hdlText.get()), request.stNwInfo, request.stTicket,
                            request.stCompInfo};
        };
        uint32_t result = kSipOk;
        do {
          result = TptDSendMsg(copy());
        } while (result == kOsQueueFull);  // The held dispatcher may fill the queue for a while.
        EXPECT_EQ(result, kSipOk);
        std::this_thread::sleep_for(kPace);
      }
    });
  }
  std::map<int, std::vector<int>> arrived;
  for (int i = 0; i < kSenders * kEach; ++i) {  // Read meanwhile, so that the peer's socket never overflows.
    const std::string body = peer.Receive().Body();
    if (body.empty()) break;
    arrived[std::stoi(body)].push_back(std::stoi(body.substr(body.find(' '))));
  }
  for (std::thread& sender : senders) sender.join();
  sending = false;
  churn.join();

  std::vector<int> inOrder(kEach);
  std::iota(inOrder.begin(), inOrder.end(), 0);
  ASSERT_EQ(arrived.size(), size_t{kSenders});
  for (const auto& [sender, numbers] : arrived) EXPECT_EQ(numbers, inOrder) << "from sender " << sender;
  EXPECT_TRUE(host.PumpUntil([] { return SipHllmGetNumOfAllocConCb() == 0; }));
}

// The first answer of a step of the host's work leaves while the step still runs; the others, more than the
// dispatcher's queue holds, follow in their order, and each that asks for its result is reported.
TEST_F(Datagrams, ThoseOfOneStepLeaveInTheirOrderTheFirstAtOnce) {
  constexpr uint32_t kAnswers = 60;
  constexpr uint32_t kUnreportedEvery = 7;  // Those without a result in between.
  const auto isReported = [](uint32_t n) { return n % kUnreportedEvery != kUnreportedEvery - 1; };
  bool firstLeftAtOnce = false;
  onArrival = [&](const Arrival&) {
    for (uint32_t n = 0; n < kAnswers; ++n) {
      const uint32_t flags = isReported(n) ? kSipTptReportResult : 0;
      EXPECT_EQ(SendText(Request("UDP", std::to_string(n)), To(peer, kUdp), n, flags), kSipOk);
      if (n == 0) firstLeftAtOnce = peer.Receive().Body() == "0";
    }
  };
  peer.SendUdp(port, Request());
  ASSERT_TRUE(AwaitArrivals(1));
  EXPECT_TRUE(firstLeftAtOnce);
  for (uint32_t n = 1; n < kAnswers; ++n) ASSERT_EQ(peer.Receive().Body(), std::to_string(n));

  std::vector<uint32_t> inOrder;
  for (uint32_t n = 0; n < kAnswers; ++n) {
    if (isReported(n)) inOrder.push_back(n);
  }
  ASSERT_TRUE(AwaitResults(inOrder.size()));
  std::vector<uint32_t> reported;
  for (const Result& result : results) {
    EXPECT_EQ(result.code, kSent);
    reported.push_back(result.id);
  }
  EXPECT_EQ(reported, inOrder);
}

}  // namespace

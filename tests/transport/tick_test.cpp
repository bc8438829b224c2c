// When the socket thread runs: it sleeps until a socket is ready or a link has work that is counted in ticks, so a
// datagram reaches the layers above as it arrives, and an idle library does not wake at every step.
#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/clock.h"
#include "socket/core/globals.h"
#include "socket/link/tick_wait.h"
#include "support/process_figures.h"
#include "transport_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kLibraryThreads[] = {"sip-tick", "sip-dispatcher", "ucsip-timer"};

class Tick : public TransportTest {
 protected:
  void SetUp() override { StartTransport(); }
};

// With nothing to do, no thread of the library wakes: each one goes to sleep once at most in the span, the sleep that
// it was about to begin.
TEST_F(Tick, AnIdleLibrarySleepsUntilItHasWork) {
  const std::map<std::string, uint64_t> before = ThreadSleeps();
  if (!before.contains("sip-tick")) GTEST_SKIP() << "the system shows no count of a thread's sleeps in /proc/self/task";
  std::this_thread::sleep_for(3s);
  const std::map<std::string, uint64_t> after = ThreadSleeps();
  for (const std::string_view name : kLibraryThreads) {
    const std::string thread(name);
    ASSERT_TRUE(before.contains(thread) && after.contains(thread)) << name;
    EXPECT_LE(after.at(thread) - before.at(thread), 1U) << name;
  }
}

// The thread sleeps through the passes of an idle second, and the time base counts them all the same, so that stamps
// and time-outs counted in ticks keep their length in time.
TEST_F(Tick, TheTimeBaseCountsThePassesThatTheThreadSleptThrough) {
  constexpr uint64_t kPassMs = 20;
  constexpr auto kIdle = 1500ms;  // Many passes.
  const uint64_t startMs = OsRealMs();
  const uint32_t startTicks = zant::Now();
  std::this_thread::sleep_for(kIdle);
  const uint64_t sentMs = OsRealMs();
  peer.SendUdp(port, Request());
  ASSERT_TRUE(AwaitArrivals(1));  // A pass came due before the step that handed it on.
  const uint32_t ticks = zant::Now() - startTicks;
  EXPECT_GE(ticks, (sentMs - startMs) / kPassMs - 1);
  // The count before may have been as old as the thread's last sleep.
  EXPECT_LE(ticks, (OsRealMs() - startMs + 2 * kIdle.count()) / kPassMs);
}

// A datagram wakes the sleeping thread, and the step right after that wake-up hands it on: it waits neither for a
// step that comes at its own time nor for the end of the thread's sleep.
TEST_F(Tick, HandsOnADatagramAtTheWakeUpForItsSocket) {
  constexpr uint32_t kRequests = 5;
  const uint32_t before = ZantTickServedWakeUps();
  for (uint32_t i = 0; i < kRequests; ++i) {
    peer.SendUdp(port, Request());
    ASSERT_TRUE(AwaitArrivals(arrivals.size() + 1));
  }
  // A step that came at its own time as one arrived would have taken it: that may happen once.
  EXPECT_TRUE(WaitUntil([&] { return ZantTickServedWakeUps() - before >= kRequests - 1; }))
      << ZantTickServedWakeUps() - before;
}

// A burst that waits in the socket at once is handed on whole and in its order as fast as the thread's wait reports
// what is left, not a step for each datagram.
TEST_F(Tick, TakesABurstThatWaitsInTheSocketWithoutAStepForEach) {
  constexpr uint32_t kBurst = 100;
  const uint32_t before = ZantTickServedWakeUps();
  for (uint32_t i = 0; i < kBurst; ++i) peer.SendUdp(port, Request("UDP", std::to_string(i)));
  ASSERT_TRUE(AwaitArrivals(kBurst));
  // Each step takes one datagram, and the wait reports at once that more are left; one that a step coming at its
  // own time took is not counted.
  EXPECT_TRUE(WaitUntil([&] { return ZantTickServedWakeUps() - before >= kBurst - 1; }))
      << ZantTickServedWakeUps() - before;
  std::vector<std::string> expected;
  std::vector<std::string> bodies;
  for (uint32_t i = 0; i < kBurst; ++i) {
    expected.push_back(std::to_string(i));
    bodies.push_back(arrivals[i].body);
  }
  EXPECT_EQ(bodies, expected);
}

// While a send waits for room in a peer's socket, the thread looks at the link again at each step of the setting; a
// setting out of its range gives the longest step.
TEST_F(Tick, ASendThatWaitsForRoomIsTriedAgainAtTheSettingsStep) {
  constexpr uint32_t kMaxSends = 2000;  // Far more than a link holds for a peer that reads nothing.
  struct Setting {
    uint32_t ulSetMs;
    uint32_t ulStepMs;
  };
  constexpr Setting kSettings[] = {{2, 2}, {8, 8}, {0, 10}, {25, 10}};
  const std::string body(20000, 'x');
  uint32_t sent = 0;
  while (sent < kMaxSends && SendText(Request("TCP", std::to_string(sent) + body), To(peer, kTcp), sent) == kSipOk) {
    ++sent;
  }
  ASSERT_LT(sent, kMaxSends) << "the peer's socket took every send";
  for (const Setting& setting : kSettings) {
    SIP_SetZANTTICKTIME(setting.ulSetMs);
    EXPECT_TRUE(WaitUntil([&setting] { return ZantTickCountedStepMs() == setting.ulStepMs; }))
        << "set " << setting.ulSetMs << " ms, the thread waits " << ZantTickCountedStepMs() << " ms";
  }
  for (uint32_t id = 0; id < sent; ++id) ASSERT_EQ(peer.Receive().Body(), std::to_string(id) + body);
  ASSERT_TRUE(AwaitResults(sent));
}

// A connect that the host's thread starts, and the request that waits for it, wake the socket thread from its long
// sleep: it does not wait for the end of that sleep to step the connect. Every server stays up to the end, so that no
// link that closes wakes the thread meanwhile.
TEST_F(Tick, WakesForAConnectThatAnotherThreadStarts) {
  constexpr int kConnects = 3;
  std::deque<ScriptedPeer> servers;
  for (int i = 0; i < kConnects; ++i) servers.emplace_back([this] { host.Pump(); });
  for (ScriptedPeer& server : servers) {
    ASSERT_TRUE(WaitUntil(ZantTickSleepsLong)) << server.HostPort();
    const uint32_t before = ZantTickWakerWakeUps();
    ASSERT_EQ(SendText(Request("TCP"), To(server, kTcp)), kSipOk);
    EXPECT_TRUE(WaitUntil([before] { return ZantTickWakerWakeUps() != before; })) << server.HostPort();
    ASSERT_TRUE(server.Receive("OPTIONS"));
  }
}

}  // namespace

// A host that only passes the library's messages back, with no account and no registrar.

#include <ucsip/ucsip.h>

#include "platform/os/clock.h"
#include "platform/os/timer.h"
#include "platform/util/text.h"
#include "support/library.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class SmallestHost : public LibraryTest {
 protected:
  SmallestHost() {
    for (SipSgnInfo& line : config->astSgnInfo) line = {};
  }

  std::string Invite(const std::string& transport = "UDP") {
    // A new number for each INVITE renews its branch and Call-ID; with a repeated branch it would
    // count as a retransmission of the earlier one.
    const std::string serial = std::to_string(++serial_);
    return SipText("INVITE sip:nobody@127.0.0.1 SIP/2.0",
                   {"Via: SIP/2.0/" + transport + " " + peer.HostPort() + ";branch=z9hG4bK" + serial,
                    "Max-Forwards: 70", "From: <sip:bob@127.0.0.1>;tag=peer", "To: <sip:nobody@127.0.0.1>",
                    "Call-ID: " + serial, "CSeq: 1 INVITE", "Contact: <sip:bob@" + peer.HostPort() + ">"});
  }

  // Gives line 0 the peer as its server.
  PeerMessage RegisterAnew() {
    SipAccount account = {.aszNumber = "1000", .ulRegExpires = 60};
    account.astServer[0] = {"127.0.0.1", peer.Port()};
    SIP_SetAccount(0, &account, 1);
    Settle();
    peer.Forget();
    SIP_Register(0);
    return peer.Receive("REGISTER");
  }

 private:
  int serial_ = 0;
};

TEST_F(SmallestHost, RepeatsIts404UntilItIsAcknowledged) {
  ASSERT_EQ(Start(), SIP_E_OK);
  peer.SendUdp(port, Invite());
  ASSERT_TRUE(peer.Receive("404"));
  clock.Advance(2s);
  // The interval doubles from 500 ms: repeats at 500 and 500 + 1000 = 1500, while the next, at
  // 3500, lies beyond the two seconds.
  EXPECT_THAT(peer.ArrivalTimesMs("404"), ElementsAre(0, 500, 1500));
}

TEST_F(SmallestHost, AnswersOverTcp) {
  ASSERT_EQ(Start(), SIP_E_OK);
  const int connection = peer.Connect(port);
  peer.SendTcp(connection, Invite("TCP"));
  EXPECT_EQ(peer.Receive("404").connection, connection);
}

TEST_F(SmallestHost, SaysOfItselfWhatItWasLastTold) {
  ASSERT_EQ(Start(), SIP_E_OK);
  PeerMessage request = RegisterAnew();
  EXPECT_EQ(request.Header("Allow"), "PUBLISH,CANCEL,BYE,OPTIONS,ACK,INVITE");
  EXPECT_THAT(request.Headers("Supported"), IsEmpty());

  const SipSgnInfo everything = {SIP_D_ALLOW_ALL};
  EXPECT_EQ(SIP_SetSGNINFO(5, &everything), SIP_E_OK);
  EXPECT_EQ(SIP_SetUserAgent("desk phone"), SIP_E_OK);
  request = RegisterAnew();
  EXPECT_EQ(request.Header("Allow"),
            "MESSAGE,REFER,INFO,NOTIFY,SUBSCRIBE,UPDATE,PRACK,PUBLISH,CANCEL,BYE,OPTIONS,ACK,INVITE");
  EXPECT_EQ(request.Header("User-Agent"), "desk phone");
}

TEST_F(SmallestHost, TakesNewTimersWhileItRuns) {
  ASSERT_EQ(Start(), SIP_E_OK);
  const SipStackCfg timers = {.ulT1 = 200, .ulT2 = 400};
  EXPECT_EQ(SIP_SetSipStackCfg(&timers), SIP_E_OK);
  RegisterAnew();
  clock.Advance(1s);
  // Doubling T1 reaches the cap T2 at once: the intervals are 200, 400 and 400 ms.
  EXPECT_THAT(peer.ArrivalTimesMs("REGISTER"), ElementsAre(0, 200, 600, 1000));
}

TEST_F(SmallestHost, MessagesOfAnEarlierRunDoNothing) {
  ASSERT_EQ(Start(), SIP_E_OK);
  RegisterAnew();
  SIP_Unregister(0, 0);  // Its guard timer and the transaction's timers now run.
  const int connection = peer.Connect(port);
  Settle();
  // Moves the clock without pumping the host, so that what the expired timers post stays queued.
  for (const uint64_t end = OsMonotonicMs() + 5000; OsAdvanceManualClock(end);) continue;
  size_t queued = host.QueuedCount();
  ASSERT_GE(queued, 2U);
  peer.SendUdp(port, Invite());
  // Without this wait, a late datagram could pass for the TCP message awaited below.
  ASSERT_TRUE(WaitUntil([&] { return host.QueuedCount() > queued; }));
  queued = host.QueuedCount();
  peer.SendTcp(connection, Invite("TCP"));
  ASSERT_TRUE(WaitUntil([&] { return host.QueuedCount() > queued; }));
  Stop();

  const std::deque<TestHost::Item> held = host.TakeQueued();
  // The same items go back twice: here while the library is stopped, and below in a new run whose
  // fresh registration a stale message could disturb.
  for (const TestHost::Item& item : held) TestHost::HandBack(item);
  ASSERT_EQ(Start(), SIP_E_OK);
  ASSERT_TRUE(RegisterAnew());
  Settle();
  peer.Forget();
  host.log.Clear();
  for (const TestHost::Item& item : held) TestHost::HandBack(item);
  Settle();
  EXPECT_THAT(peer.Received(), IsEmpty());
  EXPECT_FALSE(host.log.Contains("SIPC_STATE_JUMP_BEGIN"));
}

}  // namespace

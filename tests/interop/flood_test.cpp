// The example host under a bounded flood of requests from SIPp, on loopback.

#include <gtest/gtest.h>

#include <set>

#include "support/phone.h"
#include "support/scripted_peer.h"
#include "support/wait.h"

namespace {

// More than the whole transaction table, whose blocks a request keeps for half a minute.
constexpr int kRequests = 850;
constexpr char kRate[] = "400";  // Requests a second.

// How many of the phone's lines begin with `event`.
int EventCount(const std::string& output, std::string_view event) {
  int count = 0;
  for (size_t start = 0; start < output.size();) {
    const size_t end = std::min(output.find('\n', start), output.size());
    if (std::string_view(output).substr(start, end - start).starts_with(event)) ++count;
    start = end + 1;
  }
  return count;
}

// The phone places a call, which is answered and ended.
void CallsOut(Phone& phone) {
  const uint16_t port = FreePort();
  Sipp callee = Sipp::Callee(port, false);
  ASSERT_TRUE(phone.Does("call service@127.0.0.1:" + std::to_string(port), "ringing")) << phone.Output();
  ASSERT_TRUE(phone.Says("connected")) << phone.Output() << callee.Output();
  ASSERT_TRUE(phone.Does("hangup", "ended 0")) << phone.Output();
  EXPECT_EQ(callee.AwaitExit(), 0) << callee.Output();
}

TEST(PhoneUnderFlood, TurnsPeersAwayWithATimeAndStillCalls) {
  Phone phone({.user = "service"});
  Sipp flood = Sipp::Client("options_flood", phone.port, false, kRequests, {"-r", kRate});
  ASSERT_EQ(flood.AwaitExit(), 0) << flood.Output() << phone.Output();
  EXPECT_GT(flood.Count("503 <-"), 0) << flood.Output();

  CallsOut(phone);
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// The burst lands in the socket within a few data steps, a third more of it than one datagram a step would answer in
// the second and a half that each request waits; a larger one is not all answered in time by a build under the thread
// sanitizer while the other tests run.
TEST(PhoneUnderFlood, AnswersABurstThatWaitsInItsSocketAtOnce) {
  constexpr int kBurst = 200;
  constexpr char kBurstRate[] = "3000";  // Requests a second.
  Phone phone({.user = "service"});
  Sipp burst = Sipp::Client("burst_of_options", phone.port, false, kBurst, {"-r", kBurstRate});
  EXPECT_EQ(burst.AwaitExit(), 0) << burst.Output() << phone.Output();  // Only when every request was answered.
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// The INVITEs of a burst on one connection draw far more answers at once than the transport has blocks for their
// reports: each call still hears its answer, whether it is taken or turned away.
TEST(PhoneUnderFlood, AnswersEveryInviteOfABurstOnOneConnection) {
  constexpr int kCalls = 300;
  constexpr char kCallRate[] = "3000";  // Calls a second.
  Phone phone({.user = "service", .transport = "tcp", .more = {"--auto-answer"}});
  Sipp caller = Sipp::Client("burst_of_invites", phone.port, true, kCalls, {"-r", kCallRate});
  EXPECT_EQ(caller.AwaitExit(), 0) << caller.Output() << phone.Output();  // Only when every call was answered.
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// An INVITE of a call in a burst, on a connection of its own; the Via names where the caller listens.
std::string BurstInvite(const ScriptedPeer& caller, uint16_t port, int call) {
  const std::string serial = std::to_string(call);
  const std::string sdp =
      "v=0\r\no=caller 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
      "m=audio 4000 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
  return SipText("INVITE sip:service@127.0.0.1:" + std::to_string(port) + " SIP/2.0",
                 {"Via: SIP/2.0/TCP " + caller.HostPort() + ";rport;branch=z9hG4bKburst" + serial,
                  "From: <sip:caller@" + caller.HostPort() + ">;tag=" + serial,
                  "To: <sip:service@127.0.0.1:" + std::to_string(port) + ">", "Call-ID: burst" + serial,
                  "CSeq: 1 INVITE", "Contact: <sip:caller@" + caller.HostPort() + ";transport=tcp>", "Max-Forwards: 70",
                  "Content-Type: application/sdp"},
                 sdp);
}

// Each INVITE of the burst comes on a connection of its own, far more connections than incoming links may stay for. A
// link that brought a call which the host may take is not closed to make room, and were it closed anyway, the call's
// answers would go to the Via's sent-by on a new connection (RFC 3261 section 18.2.2): every call that the host heard
// of is answered to its caller. A connection that the phone refused brought it nothing.
TEST(PhoneUnderFlood, AnswersEveryCallItHeardOfFromABurstOfConnections) {
  constexpr int kCalls = 200;
  Phone phone({.user = "service", .transport = "tcp", .more = {"--auto-answer"}});
  ScriptedPeer caller;
  std::vector<int> connections;
  for (int call = 0; call < kCalls; ++call) {
    connections.push_back(caller.Connect(phone.port));
    caller.SendTcp(connections.back(), BurstInvite(caller, phone.port, call));
  }
  std::set<std::string> answered;  // Call-IDs that got a final answer.
  const auto takeAnswers = [&] {
    for (const PeerMessage& message : caller.TakeAll()) {
      if (message.Status() >= 200) answered.insert(message.Header("Call-ID"));
    }
  };
  const auto over = [&](int call) {
    return answered.contains("burst" + std::to_string(call)) || !caller.IsOpen(connections[call]);
  };
  // Each connection is answered or closed in the end; one whose handshake the phone's full backlog dropped may come up
  // only when the caller's system sends it again, long after, so this wait is not what is judged.
  WaitUntil([&] {
    takeAnswers();
    for (int call = 0; call < kCalls; ++call) {
      if (!over(call)) return false;
    }
    return true;
  });
  const auto heardAnswered = [&] {
    takeAnswers();
    return static_cast<int>(answered.size()) >= EventCount(phone.Output(), "incoming");
  };
  EXPECT_TRUE(WaitUntil(heardAnswered)) << answered.size() << " answered\n" << phone.Output();
  EXPECT_GT(answered.size(), 0U);
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// Over UDP nothing that cannot be read draws a larger answer, or one to an address that no Via gives.
TEST(PhoneUnderFlood, AnswersWhatItCannotReadOnlyWithTheHeadersItMustCopy) {
  Phone phone({.user = "service"});
  Sipp sender = Sipp::Client("sends_what_cannot_be_read", phone.port, false);
  EXPECT_EQ(sender.AwaitExit(), 0) << sender.Output() << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// Over a connection, what cannot be read is answered with the headers that came and one Warning, and no more.
TEST(PhoneUnderFlood, AnswersWhatItCannotReadOnALinkWithOnlyTheHeadersThatCame) {
  Phone phone({.user = "service", .transport = "tcp"});
  Sipp sender = Sipp::Client("sends_what_lacks_headers_over_a_link", phone.port, true);
  EXPECT_EQ(sender.AwaitExit(), 0) << sender.Output() << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// Each answered call leaves two transactions lingering for 32 s, so these calls leave 720 at once: more than the
// three quarters of the table that peers' working transactions may take, which they must not be held to.
TEST(PhoneUnderFlood, AnswersEveryCallOfAPeerThatHangsUpAtOnce) {
  constexpr int kCalls = 360;
  constexpr char kCallRate[] = "24";  // Calls a second, so that all of them fall within 32 s.
  Phone phone({.user = "service", .more = {"--auto-answer"}});
  Sipp caller = Sipp::Client("hangs_up_at_once", phone.port, false, kCalls, {"-r", kCallRate});
  EXPECT_EQ(caller.AwaitExit(), 0) << caller.Output() << phone.Output();  // Only when every call succeeded.
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// While the calls last, a flood of requests fills the whole transaction table with answered ones that linger for 32 s.
// Every BYE still ends its call at the phone (RFC 3261 section 15.1.1), so that no call slot stays held, and the phone
// calls out at once.
TEST(PhoneUnderFlood, EndsEveryCallThatItsCallerHangsUpWhileItsTableIsFull) {
  constexpr int kCalls = 100;  // Fewer than the phone's call slots.
  constexpr char kCallRate[] = "50";
  constexpr char kCallMs[] = "8000";  // Longer than the flood takes, shorter than its transactions linger.
  Phone phone({.user = "service", .more = {"--auto-answer"}});
  Sipp caller = Sipp::Client("hangs_up_after_a_pause", phone.port, false, kCalls, {"-r", kCallRate, "-d", kCallMs});
  Sipp flood = Sipp::Client("options_flood", phone.port, false, kRequests, {"-r", kRate});
  ASSERT_EQ(flood.AwaitExit(), 0) << flood.Output() << phone.Output();
  EXPECT_EQ(caller.AwaitExit(), 0) << caller.Output() << phone.Output();  // Only when every BYE was answered 200.

  CallsOut(phone);
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// A flood fills the whole transaction table with answered requests that linger for 32 s, and a flood of BYEs that
// name no dialog follows. Only a BYE of a dialog that the phone holds may end a lingering transaction early, so the
// first OPTIONS, sent again once both floods are over, still finds its own and draws its first 200 again (RFC 3261
// section 17.2.2).
TEST(PhoneUnderFlood, RepeatsItsAnswerToARepeatedRequestAfterAFloodOfStrangersByes) {
  constexpr char kRepeatAfterMs[] = "15000";  // Longer than both floods take, shorter than transactions linger.
  Phone phone({.user = "service"});
  Sipp repeater = Sipp::Client("repeats_its_request", phone.port, false, 1, {"-nr", "-d", kRepeatAfterMs});
  Sipp flood = Sipp::Client("options_flood", phone.port, false, kRequests, {"-r", kRate});
  ASSERT_EQ(flood.AwaitExit(), 0) << flood.Output() << phone.Output();
  Sipp strangers = Sipp::Client("strangers_byes", phone.port, false, kRequests, {"-r", kRate});
  EXPECT_EQ(strangers.AwaitExit(), 0) << strangers.Output() << phone.Output();
  EXPECT_EQ(repeater.AwaitExit(), 0) << repeater.Output() << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// The flood fills the whole transaction table while the call rings.
TEST(PhoneUnderFlood, LetsACallThatRingsBeCancelled) {
  constexpr char kRingMs[] = "15000";  // Longer than the flood takes, shorter than its transactions linger.
  Phone phone({.user = "service"});
  Sipp caller = Sipp::Client("cancelling_caller", phone.port, false, 1, {"-d", kRingMs});
  ASSERT_TRUE(phone.Says("incoming")) << phone.Output() << caller.Output();
  Sipp flood = Sipp::Client("options_flood", phone.port, false, kRequests, {"-r", kRate});
  ASSERT_EQ(flood.AwaitExit(), 0) << flood.Output() << phone.Output();
  EXPECT_EQ(caller.AwaitExit(), 0) << caller.Output() << phone.Output();
  EXPECT_TRUE(phone.Says("ended")) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

}  // namespace

// The example host calls SIPp without a server: to an address, to a name whose first targets refuse or are closed, to a
// callee that it then transfers or sends digits to, and to the target of a transfer.

#include <gmock/gmock.h>

#include <chrono>

#include "support/dns_server.h"
#include "support/phone.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each call is answered only when its From names our user, and is then hung up by us.
void CallAndHangUp(Phone& phone, Sipp& callee, const std::string& target, Clock::duration connectsWithin = {}) {
  const Clock::time_point start = Clock::now();
  ASSERT_TRUE(phone.Does("call " + target, "connected")) << phone.Output() << callee.Output();
  if (connectsWithin != Clock::duration{}) {
    EXPECT_LT(Clock::now() - start, connectsWithin);
  }
  ASSERT_TRUE(phone.Does("hangup", "ended 0")) << phone.Output();
  EXPECT_EQ(callee.AwaitExit(), 0) << callee.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

TEST(DirectCall, ToAnAddressNamesOurUser) {
  const uint16_t port = FreePort();
  Sipp callee = Sipp::Server("answers_a_named_caller", port, false);
  Phone phone;
  CallAndHangUp(phone, callee, "service@127.0.0.1:" + std::to_string(port));
}

TEST(DirectCall, AsksForWhatItsSwitchesTurnOn) {
  const uint16_t port = FreePort();
  Sipp callee = Sipp::Server("answers_a_caller_with_timer_and_100rel", port, false);
  Phone phone({.more = {"--session-timer", "120", "--100rel"}});
  CallAndHangUp(phone, callee, "service@127.0.0.1:" + std::to_string(port));
}

// RFC 3261 section 15.1.2: the callee's BYE that crossed ours is answered 200, even when the 200 to ours came first.
TEST(DirectCall, AnswersTheCalleesByeThatCrossedItsOwn) {
  for (const std::string transport : {"udp", "tcp"}) {
    const uint16_t port = FreePort();
    Sipp callee = Sipp::Server("hangs_up_as_the_caller_does", port, transport == "tcp");
    Phone phone({.transport = transport});
    CallAndHangUp(phone, callee, "service@127.0.0.1:" + std::to_string(port));
  }
}

// RFC 3263 section 4.3: a refused connection sends the call on to the next target.
TEST(DirectCall, OverTcpReachesTheThirdTargetWhenTwoRefuse) {
  const uint16_t port = FreePort();
  const std::string service = "_sip._tcp.phones.example.test";
  const DnsServer dns({DnsServer::Host("phones.example.test", "127.0.0.1"),
                       DnsServer::Srv(service, "phones.example.test", FreePort(), 10),
                       DnsServer::Srv(service, "phones.example.test", FreePort(), 20),
                       DnsServer::Srv(service, "phones.example.test", port, 30)});
  Sipp callee = Sipp::Server("answers_a_named_caller", port, true);
  Phone phone({.transport = "tcp"});
  CallAndHangUp(phone, callee, "bob@phones.example.test");
}

// RFC 3263 section 4.3 and RFC 3261 section 18.4: the ICMP error from a closed UDP port sends the call on at once,
// not after timer B.
TEST(DirectCall, OverUdpReachesTheSecondTargetAtOnceWhenTheFirstIsClosed) {
  constexpr auto kAtOnce = std::chrono::seconds(2);
  const uint16_t port = FreePort();
  const std::string service = "_sip._udp.phones.example.test";
  const DnsServer dns({DnsServer::Host("phones.example.test", "127.0.0.1"),
                       DnsServer::Srv(service, "phones.example.test", FreePort(), 10),
                       DnsServer::Srv(service, "phones.example.test", port, 20)});
  Sipp callee = Sipp::Server("answers_a_named_caller", port, false);
  Phone phone;
  CallAndHangUp(phone, callee, "bob@phones.example.test", kAtOnce);
}

// The second run's transferee words its last Subscription-State as one peer does, with a parameter that cannot be
// read: the state and the sipfrag still tell that the transfer succeeded.
TEST(DirectCall, IsTransferredByACalleeWhoseAcceptanceHasNoContact) {
  for (const char* state : {"terminated;reason=noresource", "terminated;reason=reason=noresource"}) {
    const uint16_t port = FreePort();
    Sipp callee = Sipp::Server("accepts_a_transfer_without_contact", port, false, 1, {"-key", "state", state});
    Phone phone;
    ASSERT_TRUE(phone.Does("call service@127.0.0.1:" + std::to_string(port), "connected")) << callee.Output();
    EXPECT_TRUE(phone.Does("transfer 3000@127.0.0.1", "transferred")) << state << phone.Output() << callee.Output();
    EXPECT_TRUE(phone.Says("ended 0")) << phone.Output();
    EXPECT_EQ(callee.AwaitExit(), 0) << callee.Output();
    EXPECT_EQ(phone.Quit(), 0) << phone.Output();
  }
}

// The callee hangs up before it tells of the transfer, and its NOTIFYs name no Contact, since they go inside the
// dialog: the phone hears of the transfer all the same.
TEST(DirectCall, HearsOfATransferFromACalleeThatHangsUpFirst) {
  const uint16_t port = FreePort();
  Sipp callee = Sipp::Server("hangs_up_before_its_last_notify", port, false);
  Phone phone;
  ASSERT_TRUE(phone.Does("call service@127.0.0.1:" + std::to_string(port), "connected")) << callee.Output();
  EXPECT_TRUE(phone.Does("transfer 3000@127.0.0.1", "ended 0")) << phone.Output() << callee.Output();
  EXPECT_TRUE(phone.Says("transferred")) << phone.Output() << callee.Output();
  EXPECT_EQ(callee.AwaitExit(), 0) << callee.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// RFC 3515 section 2.4.4: a phone without a registrar calls the target of a REFER as it was given.
TEST(DirectCall, FollowsAReferToAnAddress) {
  const uint16_t port = FreePort();
  Sipp target = Sipp::Server("answers_a_named_caller", port, false);
  Phone transferor({.user = "1000"});
  Phone transferee({.user = "2000", .more = {"--auto-answer"}});
  ASSERT_TRUE(transferor.Does("call 2000@127.0.0.1:" + std::to_string(transferee.port), "connected"))
      << transferor.Output() << transferee.Output();
  EXPECT_TRUE(transferor.Does("transfer ub@127.0.0.1:" + std::to_string(port), "transferred"))
      << transferor.Output() << transferee.Output() << target.Output();
  EXPECT_TRUE(transferee.Says("referred ub")) << transferee.Output();
  EXPECT_TRUE(transferor.Says("ended 0")) << transferor.Output();
  EXPECT_TRUE(transferee.Says("ended 0")) << transferee.Output();
  EXPECT_TRUE(transferee.Does("hangup", "ended 0")) << transferee.Output();
  EXPECT_EQ(target.AwaitExit(), 0) << target.Output();
  EXPECT_EQ(transferor.Quit(), 0) << transferor.Output();
  EXPECT_EQ(transferee.Quit(), 0) << transferee.Output();
}

// Each digit waits for the answer to the one before it; the callee fails the call on one that overtakes another.
TEST(DirectCall, SendsDigitsOneAtATime) {
  const uint16_t port = FreePort();
  Sipp callee = Sipp::Server("takes_digits_one_at_a_time", port, false);
  Phone phone;
  ASSERT_TRUE(phone.Does("call service@127.0.0.1:" + std::to_string(port), "connected")) << callee.Output();
  phone.WriteLine("dtmf 2*7");
  EXPECT_EQ(callee.AwaitExit(), 0) << callee.Output() << phone.Output();
  EXPECT_TRUE(phone.Says("ended 0")) << phone.Output();
  EXPECT_THAT(phone.Output(), testing::Not(testing::HasSubstr("dtmf-refused"))) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

}  // namespace

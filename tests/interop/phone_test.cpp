// What a user of the example phone meets: holds that fail or cross, offers it cannot take, digits, ports, its own TLS
// certificate, and a quit in the middle of a call's set-up.

#include <gmock/gmock.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>

#include "support/dns_server.h"
#include "support/phone.h"

namespace {

using testing::AnyOf;
using testing::HasSubstr;
using testing::Not;

std::string Direct(const Phone& callee) { return "call 2000@127.0.0.1:" + std::to_string(callee.port); }

// The port of each "sending CODEC to ADDRESS:PORT", in order.
std::vector<std::string> SentToPorts(const std::string& output) {
  static const std::regex kSending("sending \\w+ to [0-9.]+:([0-9]+)");
  std::vector<std::string> ports;
  for (std::sregex_iterator at(output.begin(), output.end(), kSending), end; at != end; ++at) ports.push_back((*at)[1]);
  return ports;
}

// The peer refuses the hold with 491 and then holds the phone: the phone's answer says that it does not hold, and its
// hold, tried again after a while (RFC 3261 section 14.1), is inactive. The scenario checks both directions.
TEST(PhoneHolds, FollowTheAnswerAndGoInactiveWhileHeld) {
  Phone phone({.user = "service", .more = {"--auto-answer"}});
  Sipp peer = Sipp::Client("holds_while_held", phone.port, false);
  ASSERT_TRUE(phone.Says("connected")) << phone.Output() << peer.Output();
  ASSERT_TRUE(phone.Does("hold", "modified")) << phone.Output() << peer.Output();
  ASSERT_TRUE(phone.Says("modified")) << phone.Output() << peer.Output();
  EXPECT_THAT(phone.Output(), Not(HasSubstr("modify-failed"))) << peer.Output();
  ASSERT_TRUE(phone.Does("hangup", "ended 0")) << phone.Output();
  EXPECT_EQ(peer.AwaitExit(), 0) << peer.Output() << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// While the phone holds the peer, the peer holds it and then resumes its own side with recvonly: the phone goes on
// holding in its answer, and its resume offers sendrecv. The scenario checks each direction.
TEST(PhoneHolds, TakeARecvonlyOfferAsTheEndOfThePeersHold) {
  Phone phone({.user = "service", .more = {"--auto-answer"}});
  Sipp peer = Sipp::Client("resumes_while_held", phone.port, false);
  ASSERT_TRUE(phone.Says("connected")) << phone.Output() << peer.Output();
  ASSERT_TRUE(phone.Does("hold", "modified")) << phone.Output() << peer.Output();
  ASSERT_TRUE(phone.Says("modified") && phone.Says("modified")) << phone.Output() << peer.Output();
  ASSERT_TRUE(phone.Does("resume", "modified")) << phone.Output() << peer.Output();
  ASSERT_TRUE(phone.Does("hangup", "ended 0")) << phone.Output();
  EXPECT_EQ(peer.AwaitExit(), 0) << peer.Output() << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// The phone says the status that it sent itself.
TEST(PhoneRefusals, AnOfferWithoutAUsableCodecBeforeItRings) {
  Phone phone({.user = "service"});
  Sipp peer = Sipp::Client("offers_no_usable_codec", phone.port, false);
  EXPECT_EQ(peer.AwaitExit(), 0) << peer.Output() << phone.Output();
  EXPECT_TRUE(phone.Says("ended 488")) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

TEST(PhoneRefusals, ABusyCall) {
  Phone caller({.user = "1000"});
  Phone callee({.user = "2000"});
  ASSERT_TRUE(caller.Does(Direct(callee), "ringing")) << caller.Output() << callee.Output();
  EXPECT_TRUE(callee.Does("reject", "ended 486")) << callee.Output();
  EXPECT_TRUE(caller.Says("ended 486")) << caller.Output();
  EXPECT_EQ(caller.Quit(), 0);
  EXPECT_EQ(callee.Quit(), 0);
}

// Digits, and the RTP ports: each phone has its own range unless told one.
TEST(PhoneCalls, ShowReceivedDigitsAndUseTheirOwnRtpPorts) {
  Phone alice({.user = "1000"});
  Phone bob({.user = "2000", .more = {"--auto-answer", "--rtp-port", "30000"}});
  Phone carol({.user = "2000", .more = {"--auto-answer"}});
  for (Phone* callee : {&bob, &carol}) {
    ASSERT_TRUE(alice.Does(Direct(*callee), "connected")) << alice.Output() << callee->Output();
    ASSERT_TRUE(alice.Does("dtmf 5#", "sending")) << alice.Output();
    EXPECT_EQ(callee->AwaitLine("dtmf"), "dtmf 5") << callee->Output();
    EXPECT_EQ(callee->AwaitLine("dtmf"), "dtmf #") << callee->Output();
    EXPECT_TRUE(alice.Does("dtmf x", "error dtmf failed: x is not a DTMF digit")) << alice.Output();
    alice.WriteLine("dtmf 1");
    EXPECT_EQ(callee->AwaitLine("dtmf"), "dtmf 1") << callee->Output();  // Nothing came between.
    ASSERT_TRUE(alice.Does("hangup", "ended 0") && callee->Says("ended 0")) << alice.Output() << callee->Output();
  }
  const std::vector<std::string> alicePorts = SentToPorts(alice.Output());
  ASSERT_EQ(alicePorts.size(), 2U) << alice.Output();
  EXPECT_EQ(alicePorts[0], "30000");
  EXPECT_NE(alicePorts[1], "30000");
  for (Phone* callee : {&bob, &carol}) {
    EXPECT_THAT(SentToPorts(callee->Output()), testing::Each(Not(AnyOf(alicePorts[0], alicePorts[1]))));
    EXPECT_EQ(callee->Quit(), 0) << callee->Output();
  }
  EXPECT_EQ(alice.Quit(), 0);
}

// Only the callee has a certificate, so the caller takes no TLS connections: the callee's BYE comes on the connection
// that the call came on.
TEST(PhoneCalls, ServeTlsWithTheirOwnCertificate) {
  test::CertificateAuthority authority;
  const test::Credentials credentials = authority.Issue("127.0.0.1");
  Phone callee({.user = "2000",
                .transport = "tls",
                .more = {"--auto-answer", "--cert", credentials.certificatePath, "--key", credentials.keyPath}});
  Phone caller({.user = "1000", .transport = "tls", .more = {"--ca", authority.RootPath()}});
  for (Phone* hangsUp : {&caller, &callee}) {
    Phone& other = hangsUp == &caller ? callee : caller;
    ASSERT_TRUE(caller.Does(Direct(callee), "connected")) << caller.Output() << callee.Output();
    ASSERT_TRUE(hangsUp->Does("hangup", "ended 0") && other.Says("ended 0")) << caller.Output() << callee.Output();
  }
  EXPECT_EQ(caller.Quit(), 0);
  EXPECT_EQ(callee.Quit(), 0);
}

// The user hangs up before the peer's ACK has come: the call ends for good, with a BYE once the ACK is in.
TEST(PhoneCalls, StayEndedWhenTheAcknowledgementComesLate) {
  Phone phone({.user = "service", .more = {"--auto-answer"}});
  Sipp peer = Sipp::Client("acknowledges_late", phone.port, false);
  ASSERT_TRUE(phone.Says("incoming")) << phone.Output() << peer.Output();
  ASSERT_TRUE(phone.Does("hangup", "ended 0")) << phone.Output();
  EXPECT_EQ(peer.AwaitExit(), 0) << peer.Output() << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
  EXPECT_THAT(phone.Output(), Not(AnyOf(HasSubstr("connected"), HasSubstr("error"))));
}

// A call that the phone cancels lasts until its INVITE has a final answer, however late: RFC 3261 section 17.1.1.3 has
// a 487 acknowledged, and section 15 a 200 that crossed the CANCEL acknowledged and ended with BYE.
class CancelledCall : public testing::TestWithParam<std::string> {
 protected:
  Sipp Callee(const char* scenario) { return Sipp::Server(scenario, port, GetParam() == "tcp"); }
  bool Rings() { return phone.Does("call service@127.0.0.1:" + std::to_string(port), "ringing"); }

  const uint16_t port = FreePort();
  Phone phone{{.transport = GetParam()}};
};

class PhoneQuitting : public CancelledCall {};

TEST_P(PhoneQuitting, WhileACallRingsAcknowledgesThe487) {
  Sipp callee = Callee("rings_until_cancelled");
  ASSERT_TRUE(Rings()) << phone.Output() << callee.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
  EXPECT_EQ(callee.AwaitExit(), 0) << callee.Output() << phone.Output();
}

TEST_P(PhoneQuitting, WhileACallRingsHangsUpOnAnAnswerThatCrossesTheCancel) {
  Sipp callee = Callee("answers_despite_the_cancel");
  ASSERT_TRUE(Rings()) << phone.Output() << callee.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
  EXPECT_EQ(callee.AwaitExit(), 0) << callee.Output() << phone.Output();
}

// The user hears of the end at once, and the phone sees the call to its end meanwhile.
class PhoneHangingUp : public CancelledCall {};

TEST_P(PhoneHangingUp, ARingingCallEndsItAtOnce) {
  for (const char* scenario : {"rings_until_cancelled", "answers_despite_the_cancel"}) {
    SCOPED_TRACE(scenario);
    Sipp callee = Callee(scenario);
    ASSERT_TRUE(Rings()) << phone.Output() << callee.Output();
    EXPECT_TRUE(phone.Does("hangup", "ended 0")) << phone.Output();
    EXPECT_EQ(callee.AwaitExit(), 0) << callee.Output() << phone.Output();
  }
  EXPECT_THAT(phone.Output(), testing::Not(testing::HasSubstr("ended 487")));
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

INSTANTIATE_TEST_SUITE_P(Transports, PhoneQuitting, testing::Values("udp", "tcp"),
                         [](const auto& row) { return row.param; });
INSTANTIATE_TEST_SUITE_P(Transports, PhoneHangingUp, testing::Values("udp", "tcp"),
                         [](const auto& row) { return row.param; });

bool HasIpv6Loopback() {
  const int socket = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const sockaddr_in6 address = {.sin6_family = AF_INET6, .sin6_addr = in6addr_loopback};
  const bool bound = socket >= 0 && bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (socket >= 0) close(socket);
  return bound;
}

// RFC 3986 section 3.2.2: an IPv6 address before a port is written in brackets.
TEST(PhoneCalls, ShowIpv6AddressesInBrackets) {
  if (!HasIpv6Loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback address";
  Phone callee({.user = "2000", .more = {"--auto-answer"}, .address = "[::1]"});
  Phone caller({.address = "[::1]"});
  ASSERT_TRUE(caller.Does("call 2000@[::1]:" + std::to_string(callee.port), "connected"))
      << caller.Output() << callee.Output();
  EXPECT_TRUE(caller.Says("sending")) << caller.Output();
  EXPECT_THAT(caller.Output(), testing::ContainsRegex("sending \\w+ to \\[::1\\]:[0-9]+")) << caller.Output();
  ASSERT_TRUE(caller.Does("hangup", "ended 0") && callee.Says("ended 0")) << caller.Output() << callee.Output();
  EXPECT_EQ(caller.Quit(), 0);
  EXPECT_EQ(callee.Quit(), 0);
}

// RFC 3261 section 25.1: a host name may be one label, as a server and as a call's target. A target without a host that
// can be used is told as such, and not as something to try later.
TEST(PhoneCalls, TakeHostNamesOfOneLabel) {
  const DnsServer dns({DnsServer::Host("pbx", "127.0.0.1")});
  const Kamailio server;
  Phone registered({.servers = {"pbx:" + std::to_string(server.port)}});
  EXPECT_TRUE(registered.Says("registered")) << registered.Output() << server.Output();
  Phone callee({.user = "2000", .more = {"--auto-answer"}});
  Phone caller;
  ASSERT_TRUE(caller.Does("call 2000@pbx:" + std::to_string(callee.port), "connected"))
      << caller.Output() << callee.Output();
  ASSERT_TRUE(caller.Does("hangup", "ended 0") && callee.Says("ended 0")) << caller.Output() << callee.Output();
  caller.WriteLine("call 2000@no_such_host:5060");
  EXPECT_EQ(caller.AwaitLine("error"), "error call failed: the argument is not one that it takes") << caller.Output();
  EXPECT_EQ(registered.Quit(), 0) << registered.Output();
  EXPECT_EQ(caller.Quit(), 0) << caller.Output();
  EXPECT_EQ(callee.Quit(), 0) << callee.Output();
}

// A call that nobody answers or cancels does not hold its room for ever.
TEST(PhoneRefusals, ACallThatRingsPastTheRingTimeout) {
  Phone phone({.user = "service", .more = {"--ring-timeout", "1"}});
  Sipp caller = Sipp::Client("rings_past_the_timeout", phone.port, false);
  EXPECT_EQ(caller.AwaitExit(), 0) << caller.Output() << phone.Output();
  EXPECT_TRUE(phone.Says("ended 480")) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

}  // namespace

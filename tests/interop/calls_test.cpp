// The example host holds calls with SIPp, with baresip through Kamailio, and with another of its kind.

#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/util/text.h"
#include "support/dns_server.h"
#include "support/phone.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// The parameter is the transport: the phone takes it as text, SIPp as the flag from IsTcp.
class PhoneWithSipp : public testing::TestWithParam<std::string> {
 protected:
  static bool IsTcp() { return GetParam() == "tcp"; }
};

// Calls follow one another on one phone, each ended before the next is dialled. SIPp gets the same
// count as the loop, and its exit status then covers all three calls.
TEST_P(PhoneWithSipp, Calls) {
  constexpr int kCalls = 3;
  const uint16_t port = FreePort();
  Sipp sipp = Sipp::Callee(port, IsTcp(), kCalls);
  Phone phone({.transport = GetParam()});
  for (int call = 0; call < kCalls; ++call) {
    ASSERT_TRUE(phone.Does("call service@127.0.0.1:" + std::to_string(port), "ringing")) << phone.Output();
    ASSERT_TRUE(phone.Says("connected")) << phone.Output() << sipp.Output();
    ASSERT_TRUE(phone.Does("hangup", "ended 0")) << phone.Output();
  }
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

TEST_P(PhoneWithSipp, AnswersManyCallsAtOnce) {
  constexpr int kCalls = 20;
  Phone phone({.user = "service", .transport = GetParam(), .more = {"--auto-answer"}});
  // At 40 calls a second the 20 calls start within half a second, and each lasts 1000 ms, so they
  // overlap.
  Sipp sipp = Sipp::Caller(phone.port, IsTcp(), kCalls, {"-r", "40", "-d", "1000"});
  ASSERT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
  for (int call = 0; call < kCalls; ++call) ASSERT_TRUE(phone.Says("ended 0")) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// The transport doubles as the suffix of the test's name, where GoogleTest takes only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Transports, PhoneWithSipp, testing::Values("udp", "tcp"),
                         [](const auto& row) { return row.param; });

// How both sides are set for SRTP, and whether the call is then encrypted.
struct SrtpSetting {
  const char* name;
  const char* baresipParameters;
  std::vector<std::string> phoneOptions;
  bool encrypted;
  bool answeredOnly = false;  // Our offers never use RTP/SAVPF.

  // GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
  // bytes.
  friend void PrintTo(const SrtpSetting& setting, std::ostream* out) { *out << setting.name; }
};

// The search resumes one character after each hit, so overlapping hits count: "aa" is found twice
// in "aaa". An empty wanted text is found once more than the text has characters.
size_t CountOf(std::string_view text, std::string_view wanted) {
  size_t count = 0;
  for (size_t at = text.find(wanted); at != std::string_view::npos; at = text.find(wanted, at + 1)) ++count;
  return count;
}

// baresip offers Opus, G.722 and G.711 in that order, and the phone prefers Opus too.
class PhoneWithBaresip : public testing::TestWithParam<SrtpSetting> {
 protected:
  // A fatal failure here skips the test's body, but TearDown still runs.
  void SetUp() override { ASSERT_TRUE(phone.Says("registered")) << phone.Output(); }
  void TearDown() override {
    EXPECT_EQ(phone.Quit(), 0);
    // A skipped test has made no call, so the expectations about media below would not hold for
    // it.
    if (IsSkipped()) return;
    // Compared for equality, so a call that is encrypted when it should be plain fails too.
    EXPECT_EQ(ContainsText(phone.Output(), "encrypted"), GetParam().encrypted);
    EXPECT_EQ(ContainsText(baresip.Output(), "SRTP is Enabled"), GetParam().encrypted);
    EXPECT_THAT(phone.Output(), Not(HasSubstr("sending pcm")));
    EXPECT_THAT(baresip.Output(), HasSubstr("Set audio encoder: opus"));
    // Matches an encoder whose name does not begin with "o", so a switch to another codec at any
    // time in the call is noticed.
    EXPECT_THAT(baresip.Output(), Not(testing::ContainsRegex("Set audio encoder: [^o]")));
    // Comes last so that failures of the checks above also bring the logs.
    if (HasFailure()) ADD_FAILURE() << phone.Output() << baresip.Output() << server.Output();
  }

  // Each resume sends Opus again.
  void HoldAndResumeFromBothSides() {
    ASSERT_TRUE(phone.Says("sending opus"));
    ASSERT_TRUE(phone.Does("hold", "modified"));
    ASSERT_TRUE(phone.Does("resume", "modified"));
    // Polled, because the phone's "modified" does not tell how far baresip's output has come. In
    // the offer and answer of SDP, recvonly is the reply to a sendonly hold.
    EXPECT_TRUE(WaitUntil([&] { return ContainsText(baresip.Output(), "a=recvonly"); }));
    // Earlier "sending opus" lines stay in the output, so only growth proves that baresip's resume
    // restarted the sending: with 2 lines before it, a third must come.
    const size_t sent = CountOf(phone.Output(), "sending opus");
    baresip.Command("hold");
    ASSERT_TRUE(phone.Says("modified"));
    baresip.Command("resume");
    ASSERT_TRUE(phone.Says("modified"));
    EXPECT_TRUE(WaitUntil([&] { return CountOf(phone.Output(), "sending opus") > sent; }));
    EXPECT_THAT(baresip.Output(), HasSubstr("a=sendonly"));
  }

  // Must stay declared before baresip and phone: both are built from the server, and members are
  // constructed in the order of declaration and destroyed in reverse.
  const Kamailio server;
  Baresip baresip{"2000", server, GetParam().baresipParameters};
  Phone phone{{.servers = {server.HostPort()}, .more = GetParam().phoneOptions}};
};

TEST_P(PhoneWithBaresip, CallsHoldsAndHangsUp) {
  if (GetParam().answeredOnly) GTEST_SKIP() << "the phone offers RTP/SAVP, which this baresip refuses";
  ASSERT_TRUE(phone.Does("call 2000", "ringing"));
  // Waited for before the accept, since until then baresip has no call to accept.
  ASSERT_THAT(baresip.AwaitEvent("CALL_INCOMING"), HasSubstr("sip:1000@"));
  baresip.Command("accept");
  ASSERT_TRUE(phone.Says("connected"));
  ASSERT_NE(baresip.AwaitEvent("CALL_ESTABLISHED"), "");
  // A fatal assertion in a helper leaves only the helper; this wrapper ends the test as well.
  ASSERT_NO_FATAL_FAILURE(HoldAndResumeFromBothSides());
  // Two commands in one write: the digit goes out right before the hang-up, and only the end of
  // the call is awaited.
  ASSERT_TRUE(phone.Does("dtmf 5\nhangup", "ended"));
  EXPECT_NE(baresip.AwaitEvent("CALL_CLOSED"), "");
}

// The same course with the roles swapped: baresip dials through the server and also ends the call.
TEST_P(PhoneWithBaresip, AnswersHoldsAndIsHungUpOn) {
  baresip.Command("dial", "sip:1000@" + server.HostPort());
  ASSERT_TRUE(phone.Says("incoming 2000"));
  ASSERT_NE(baresip.AwaitEvent("CALL_RINGING"), "");
  ASSERT_TRUE(phone.Does("answer", "connected"));
  ASSERT_NE(baresip.AwaitEvent("CALL_ESTABLISHED"), "");
  ASSERT_NO_FATAL_FAILURE(HoldAndResumeFromBothSides());
  baresip.Command("hangup");
  EXPECT_TRUE(phone.Says("ended 0"));
}

// SDES-SRTP as RFC 4568 has it: on RTP/SAVP, on RTP/SAVPF, and best-effort on RTP/AVP.
INSTANTIATE_TEST_SUITE_P(
    Media, PhoneWithBaresip,
    testing::Values(SrtpSetting{"Rtp", "", {}, false}, SrtpSetting{"Srtp", ";mediaenc=srtp-mand", {"--srtp"}, true},
                    SrtpSetting{"SrtpWithFeedback", ";mediaenc=srtp-mandf", {"--srtp"}, true, true},
                    SrtpSetting{"BestEffortSrtp", ";mediaenc=srtp", {"--srtp-policy", "optional"}, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(UnansweredCallsWithBaresip, AreRejectedOrCancelledByEitherSide) {
  const Kamailio server;
  Baresip baresip("2000", server, "");
  Phone phone({.servers = {server.HostPort()}});
  ASSERT_TRUE(phone.Says("registered")) << phone.Output();

  for (const bool phoneCalls : {true, false}) {
    for (const bool phoneEnds : {true, false}) {
      SCOPED_TRACE(testing::Message() << "phone calls: " << phoneCalls << ", phone ends: " << phoneEnds);
      phoneCalls ? phone.WriteLine("call 2000") : baresip.Command("dial", "sip:1000@" + server.HostPort());
      ASSERT_TRUE(phone.Says(phoneCalls ? "ringing" : "incoming")) << phone.Output() << baresip.Output();
      // Both sides must know of the call before one ends it; otherwise the hang-up could overtake
      // the ringing and give another result.
      ASSERT_NE(baresip.AwaitEvent(phoneCalls ? "CALL_INCOMING" : "CALL_RINGING"), "") << baresip.Output();
      phoneEnds ? phone.WriteLine(phoneCalls ? "hangup" : "reject") : baresip.Command("hangup");
      // The caller who gives up sees 0 on the phone, and a refusal by either side shows as 486.
      // When baresip cancels its own call, the phone reports 487.
      const char* ended = phoneCalls ? (phoneEnds ? "ended 0" : "ended 486") : (phoneEnds ? "ended 486" : "ended 487");
      EXPECT_EQ(phone.AwaitLine("ended"), ended);
      // Lets baresip finish with this call before the next round begins.
      ASSERT_NE(baresip.AwaitEvent("CALL_CLOSED"), "") << baresip.Output();
    }
  }
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// Looks through PATH and then /usr/sbin, which an ordinary user's PATH may lack. An unset PATH
// gives ":/usr/sbin", whose empty first field is skipped; it would otherwise name a file in the
// root folder.
bool IsOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(std::string(path != nullptr ? path : "") + ":/usr/sbin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Ends the TCP connections on that local port, as a peer's restart would. Empty when `ss` ended one; else why not.
std::string CloseConnectionsOn(uint16_t port) {
  if (!IsOnPath("ss")) return "ss is not installed (it comes with iproute2)";
  // Matches the port at either end, since both sides run on this machine. For port 5070 the filter
  // reads "( sport = :5070 or dport = :5070 )".
  const std::string ends = "( sport = :" + std::to_string(port) + " or dport = :" + std::to_string(port) + " )";
  ChildProcess ss({"ss", "-K", "-t", "state", "established", ends});
  if (ss.AwaitExit() != 0) return "ss -K failed: " + ss.Output();
  // A zero exit status is not enough: the port has to appear among the sockets that ss lists as
  // ended.
  if (ContainsText(ss.Output(), ":" + std::to_string(port))) return {};
  // ss says nothing of a socket that it could not end.
  return "ss -K ended no connection on port " + std::to_string(port) +
         ": this kernel cannot destroy sockets (it lacks CONFIG_INET_DIAG_DESTROY), or the test lacks CAP_NET_ADMIN";
}

// A direct call over TCP goes on after its connection has closed: each side reaches the other where it listens.
TEST(DirectCallsWithBaresip, OutliveTheirTcpConnection) {
  const Kamailio server;
  Baresip baresip("2000", server, "");
  Phone phone({.transport = "tcp"});
  // A lambda, so that the outputs are read when an assertion fails, not when the test starts.
  const auto outputs = [&] { return phone.Output() + "--\n" + baresip.Output(); };
  for (const bool phoneEnds : {true, false}) {
    SCOPED_TRACE(phoneEnds ? "the phone hangs up" : "baresip hangs up");
    // Names the phone's own port, so the call does not pass through the server, which is here for
    // baresip's setup.
    baresip.Command("dial", "sip:1000@127.0.0.1:" + std::to_string(phone.port) + ";transport=tcp");
    ASSERT_TRUE(phone.Says("incoming")) << outputs();
    ASSERT_TRUE(phone.Does("answer", "connected")) << outputs();
    ASSERT_NE(baresip.AwaitEvent("CALL_ESTABLISHED"), "") << outputs();
    // The first closing shows whether this machine can do it at all, and skips the test if not. By
    // the second one below that is known, so a failure there counts.
    if (const std::string refusal = CloseConnectionsOn(phone.port); !refusal.empty()) GTEST_SKIP() << refusal;

    // With the connection gone, the phone's hold has to reach baresip over a new one; baresip's
    // hold then tests the other direction.
    ASSERT_TRUE(phone.Does("hold", "modified")) << outputs();
    baresip.Command("hold");
    ASSERT_TRUE(phone.Says("modified")) << outputs();
    // Closed again so that the hang-up, too, cannot use the connection that the holds opened.
    ASSERT_EQ(CloseConnectionsOn(phone.port), "");
    if (phoneEnds) {
      ASSERT_TRUE(phone.Does("hangup", "ended 0")) << outputs();
    } else {
      baresip.Command("hangup");
      ASSERT_TRUE(phone.Says("ended 0")) << outputs();
    }
    ASSERT_NE(baresip.AwaitEvent("CALL_CLOSED"), "") << outputs();
    EXPECT_THAT(baresip.Output(), Not(HasSubstr("Connection refused"))) << outputs();
  }
  EXPECT_EQ(phone.Quit(), 0) << outputs();
}

class TwoPhones : public testing::TestWithParam<std::string> {};

TEST_P(TwoPhones, HoldACallThroughAServerThatChallengesIt) {
  // The phones are given a name, not an address: the DNS server resolves it to loopback, and the
  // certificate issued for it lets the TLS case verify the server against the root passed with
  // --ca.
  const std::string name = "sip.example.test";
  test::CertificateAuthority authority;
  const DnsServer dns({DnsServer::Host(name, "127.0.0.1")});
  const Kamailio server({.challengeCalls = true, .trace = true, .tls = authority.Issue(name)});
  const auto optionsOf = [&](const char* user) -> PhoneOptions {
    return {.user = user,
            .servers = {name + ":" + std::to_string(GetParam() == "tls" ? server.tlsPort : server.port)},
            .transport = GetParam(),
            .more = {"--ca", authority.RootPath()}};
  };
  Phone alice(optionsOf("1000"));
  Phone bob(optionsOf("2000"));
  const auto outputs = [&] { return alice.Output() + "--\n" + bob.Output() + "--\n" + server.Output(); };
  ASSERT_TRUE(alice.Says("registered") && bob.Says("registered")) << outputs();

  // Alice calls in both rounds, but hold, resume and hang-up come from Alice first and then from
  // Bob, so requests within the call are sent by the caller and by the callee.
  for (Phone* ender : {&alice, &bob}) {
    ASSERT_TRUE(alice.Does("call 2000", "ringing") && bob.Says("incoming 1000")) << outputs();
    ASSERT_TRUE(bob.Does("answer", "connected") && alice.Says("connected")) << outputs();
    Phone* other = ender == &alice ? &bob : &alice;
    for (const char* command : {"hold", "resume"}) {
      ASSERT_TRUE(ender->Does(command, "modified") && other->Says("modified")) << outputs();
    }
    ASSERT_TRUE(ender->Does("hangup", "ended 0") && other->Says("ended 0")) << outputs();
  }
  // Without this the test would also pass if the server let the calls through unchallenged.
  EXPECT_THAT(server.Output(), HasSubstr("SIP/2.0 407"));
  EXPECT_EQ(alice.Quit(), 0) << outputs();
  EXPECT_EQ(bob.Quit(), 0) << outputs();
}

INSTANTIATE_TEST_SUITE_P(Transports, TwoPhones, testing::Values("udp", "tcp", "tls"),
                         [](const auto& row) { return row.param; });

}  // namespace

// The example host registers with a real Kamailio.

#include <gmock/gmock.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <thread>

#include "support/dns_server.h"
#include "support/phone.h"
#include "support/process_figures.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr char kName[] = "sip.example.test";
constexpr char kOtherName[] = "other.example.test";

// A phone that has nothing to do spends far less than this share of its time awake.
constexpr std::chrono::milliseconds kQuietSpan(500);
constexpr int kMostAwakeShare = 10;  // One in this many.

class PhoneWithKamailio : public testing::TestWithParam<std::string> {
 protected:
  // Over TLS a server goes by the name in its certificate.
  static std::string Address(const Kamailio& one, const std::string& name) {
    return GetParam() == "tls" ? name + ":" + std::to_string(one.tlsPort) : one.HostPort();
  }
  PhoneOptions Options() const {
    return {.servers = {Address(server, kName)}, .transport = GetParam(), .more = {"--ca", authority.RootPath()}};
  }

  test::CertificateAuthority authority;
  const DnsServer dns{{DnsServer::Host(kName, "127.0.0.1"), DnsServer::Host(kOtherName, "127.0.0.1")}};
  Kamailio server{{.tls = authority.Issue(kName)}};
};

TEST_P(PhoneWithKamailio, RegistersWithDigestAndUnregisters) {
  Phone phone(Options());
  ASSERT_TRUE(phone.Says("registered")) << phone.Output() << server.Output();
  EXPECT_TRUE(phone.Does("unregister", "unregistered")) << phone.Output();
  EXPECT_TRUE(phone.Does("register", "registered")) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
  EXPECT_TRUE(phone.Says("unregistered"));
}

TEST_P(PhoneWithKamailio, AWrongPasswordEndsInTheServersLastChallenge) {
  PhoneOptions options = Options();
  options.password = "not-this-one";
  options.more.emplace_back("--verbose");
  Phone phone(options);
  EXPECT_TRUE(phone.Says("register-failed 401")) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0);
  EXPECT_THAT(phone.Output(), testing::Not(HasSubstr(options.password)));
}

TEST_P(PhoneWithKamailio, FailsOverWhenItsServerIsStopped) {
  const Kamailio spare({.tls = authority.Issue(kOtherName)});
  PhoneOptions options = Options();
  options.servers.push_back(Address(spare, kOtherName));
  Phone phone(options);
  ASSERT_TRUE(phone.Says("registered " + options.servers[0])) << phone.Output();
  server.Stop();
  // On a link the library notices by itself; on UDP only with its next REGISTER.
  if (GetParam() == "udp") phone.WriteLine("register");
  EXPECT_TRUE(phone.Says("registered " + options.servers[1])) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

INSTANTIATE_TEST_SUITE_P(Transports, PhoneWithKamailio, testing::Values("udp", "tcp", "tls"),
                         [](const auto& row) { return row.param; });

TEST(PhoneOverTls, DoesNotRegisterWithAServerThatItCannotTrust) {
  test::CertificateAuthority authority;
  const test::CertificateAuthority stranger("Another Root");
  const DnsServer dns({DnsServer::Host(kName, "127.0.0.1"), DnsServer::Host(kOtherName, "127.0.0.1")});
  const Kamailio server({.tls = authority.Issue(kName)});
  const struct {
    std::string name;
    std::vector<std::string> roots;
    std::string event;
  } cases[] = {
      {kName, {"--ca", stranger.RootPath()}, "register-failed 801"},
      {kOtherName, {"--ca", authority.RootPath()}, "register-failed 801"},
      {kName, {}, "register-failed 835"},
  };
  for (const auto& [name, roots, event] : cases) {
    Phone phone({.servers = {name + ":" + std::to_string(server.tlsPort)}, .transport = "tls", .more = roots});
    EXPECT_EQ(phone.AwaitLine("register"), event) << phone.Output();
    EXPECT_EQ(phone.Quit(), 0) << phone.Output();
  }
}

// A server set up as today's defaults have it takes forward-secret suites alone (RFC 9325 section 4.2.1).
TEST(PhoneOverTls, RegistersWithAServerThatTakesOnlyForwardSecretSuites) {
  constexpr char kForwardSecret[] = "ECDHE+AESGCM";
  if (!test::OffersSuites(kForwardSecret)) GTEST_SKIP() << "this OpenSSL offers no ECDHE suite with AES-GCM";
  test::CertificateAuthority authority;
  const DnsServer dns({DnsServer::Host(kName, "127.0.0.1")});
  const Kamailio server({.tls = authority.Issue(kName), .tlsCiphers = kForwardSecret});
  Phone phone({.servers = {std::string(kName) + ":" + std::to_string(server.tlsPort)},
               .transport = "tls",
               .more = {"--ca", authority.RootPath()}});
  EXPECT_TRUE(phone.Says("registered")) << phone.Output() << server.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// A server that asks each client for its certificate gets the one that the phone serves with, over TLS 1.2 and 1.3
// alike, and refuses a phone without one as a failed handshake.
TEST(PhoneOverTls, ShowsItsCertificateToAServerThatDemandsOne) {
  test::CertificateAuthority authority;
  const DnsServer dns({DnsServer::Host(kName, "127.0.0.1")});
  const test::Credentials own = authority.Issue("phone.test");
  const std::vector<std::string> shown = {"--cert", own.certificatePath, "--key", own.keyPath};
  const struct {
    KamailioOptions server;
    std::vector<std::string> certificate;
    std::string event;
  } cases[] = {
      {{.tls = authority.Issue(kName), .tlsMethod = "TLSv1.2+", .clientRootPath = authority.RootPath()},
       shown,
       "registered"},
      {{.tls = authority.Issue(kName), .clientRootPath = authority.RootPath()}, shown, "registered"},
      {{.tls = authority.Issue(kName), .clientRootPath = authority.RootPath()}, {}, "register-failed 802"},
  };
  for (const auto& [options, certificate, event] : cases) {
    SCOPED_TRACE(options.tlsMethod + " " + event + (certificate.empty() ? " without a certificate" : ""));
    const Kamailio server(options);
    std::vector<std::string> more = {"--ca", authority.RootPath()};
    more.insert(more.end(), certificate.begin(), certificate.end());
    Phone phone(
        {.servers = {std::string(kName) + ":" + std::to_string(server.tlsPort)}, .transport = "tls", .more = more});
    EXPECT_TRUE(phone.AwaitLine("register").starts_with(event)) << phone.Output() << server.Output();
    EXPECT_EQ(phone.Quit(), 0) << phone.Output();
  }
}

// The refusal of the first REGISTER comes back as an ICMP error, so the phone moves on to the next server long before
// a server's silence would count.
TEST(PhoneOverUdp, MovesOnAtOnceFromAServerThatDoesNotListen) {
  constexpr auto kLongBeforeSilence = std::chrono::seconds(2);
  const Kamailio server;
  const std::string closed = "127.0.0.1:" + std::to_string(FreePort());
  Phone phone({.servers = {closed, server.HostPort()}});
  EXPECT_FALSE(phone.AwaitLine("registered " + server.HostPort(), kLongBeforeSilence).empty())
      << phone.Output() << server.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

TEST(PhoneProgram, UnregistersOnCtrlCAndAtTheEndOfInput) {
  const Kamailio server;
  for (const bool interrupted : {true, false}) {
    Phone phone({.servers = {server.HostPort()}});
    ASSERT_TRUE(phone.Says("registered")) << phone.Output();
    interrupted ? phone.Signal(SIGINT) : phone.CloseInput();
    EXPECT_TRUE(phone.Says("unregistered")) << phone.Output();
    EXPECT_EQ(phone.AwaitExit(), 0);
  }
}

// What the library queued woke the phone; once it is handled, the phone sleeps until more comes.
TEST(PhoneProgram, SleepsOnceItHasHandledWhatWasQueued) {
  const Kamailio server;
  Phone phone({.servers = {server.HostPort()}});
  ASSERT_TRUE(phone.Says("registered")) << phone.Output();
  const std::chrono::nanoseconds before = ProcessorTime(phone.Id());
  ASSERT_GT(before.count(), 0) << "the phone's processor clock cannot be read";
  std::this_thread::sleep_for(kQuietSpan);
  EXPECT_LT(ProcessorTime(phone.Id()) - before, kQuietSpan / kMostAwakeShare);
}

// Once registered, an idle phone has nothing to wake for: none of its threads goes to sleep more than once in the span,
// the sleep that it was about to begin. Over TCP, where no transaction lingers after its answer.
TEST(PhoneProgram, SleepsUntilSomethingComes) {
  constexpr auto kIdleSpan = std::chrono::seconds(3);
  const Kamailio server;
  Phone phone({.servers = {server.HostPort()}, .transport = "tcp"});
  ASSERT_TRUE(phone.Says("registered")) << phone.Output();
  const std::map<std::string, uint64_t> before = ThreadSleeps(phone.Id());
  if (before.empty()) GTEST_SKIP() << "the system shows no count of a thread's sleeps in /proc";
  std::this_thread::sleep_for(kIdleSpan);
  for (const auto& [name, sleeps] : ThreadSleeps(phone.Id())) {
    EXPECT_LE(sleeps - before.at(name), 1U) << name << phone.Output();
  }
}

TEST(PhoneProgram, TwoThatStartTogetherDrawDifferentIdentifiers) {
  ScriptedPeer servers[2];
  const Phone first({.servers = {servers[0].HostPort()}});
  const Phone second({.servers = {servers[1].HostPort()}});
  const PeerMessage one = servers[0].Receive("REGISTER");
  const PeerMessage other = servers[1].Receive("REGISTER");
  ASSERT_TRUE(one && other);
  EXPECT_NE(ParameterOf(one.Header("From"), "tag"), ParameterOf(other.Header("From"), "tag"));
  EXPECT_NE(ParameterOf(one.Header("Via"), "branch"), ParameterOf(other.Header("Via"), "branch"));
  EXPECT_NE(one.Header("Call-ID"), other.Header("Call-ID"));
}

TEST(PhoneProgram, ExplainsWhatItCannotDo) {
  const ScriptedPeer occupant;
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"--help"}, 0, "PHONE_PASSWORD"},
      {{"--help"}, 0, "needed to take TLS calls"},
      {{"--session-timer", "89"}, 2, "cannot use --session-timer 89"},
      {{"--ring-timeout", "3m"}, 2, "cannot use --ring-timeout 3m"},
      {{"--loud"}, 2, "unknown option --loud"},
      {{"--user"}, 2, "--user needs NUMBER"},
      {{"--user", "1"}, 2, "--listen and --user are required"},
      {{"--transport", "sctp"}, 2, "cannot use --transport sctp"},
      {{"--user", "1", "--listen", occupant.HostPort()}, 1, "busy"},
  };
  for (auto [arguments, exitCode, message] : cases) {
    arguments.insert(arguments.begin(), BuiltFile("phone"));
    ChildProcess program(arguments);
    EXPECT_EQ(program.AwaitExit(), exitCode) << message;
    EXPECT_THAT(program.Output(), HasSubstr(message));
  }
  Phone phone;
  EXPECT_TRUE(phone.Does("dance", "error unknown command"));
  EXPECT_TRUE(phone.Does("hangup", "error hangup failed: there is no such call"));
}

// A phone that will be challenged without a password, or that cannot trust a TLS server, says so as it starts.
TEST(PhoneProgram, SaysWhatItsServersWillNeed) {
  const ScriptedPeer server;
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    const char* message;
  } cases[] = {
      {{}, {}, "PHONE_PASSWORD is not set"},
      {{"--transport", "tls"}, {"PHONE_PASSWORD=secret"}, "TLS to a server needs --ca"},
  };
  ASSERT_EQ(unsetenv("PHONE_PASSWORD"), 0);
  for (auto [arguments, environment, message] : cases) {
    arguments.insert(arguments.begin(), {BuiltFile("phone"), "--listen", "127.0.0.1:" + std::to_string(FreePort()),
                                         "--user", "1", "--server", server.HostPort()});
    ChildProcess program(arguments, environment);
    program.CloseInput();
    EXPECT_EQ(program.AwaitExit(), 0) << program.Output();
    EXPECT_THAT(program.Output(), HasSubstr(message));
  }
  Phone phone({.servers = {server.HostPort()}});
  EXPECT_THAT(phone.Output(), Not(HasSubstr("is not set")));
}

// Input that cannot be watched for readiness, such as a file or /dev/null, is read to its end all the same.
TEST(PhoneProgram, TakesItsCommandsFromAFile) {
  const TemporaryFolder folder;
  const struct {
    std::string input;
    const char* output;
  } cases[] = {
      {folder.Write("commands", "dance\nhangup\n"), "error unknown command dance\nerror hangup failed"},
      {"/dev/null", "ready"},
  };
  for (const auto& [input, output] : cases) {
    ChildProcess program({"/bin/sh", "-c", R"(exec "$0" --listen "127.0.0.1:$1" --user 1 <"$2")", BuiltFile("phone"),
                          std::to_string(FreePort()), input});
    EXPECT_EQ(program.AwaitExit(), 0) << program.Output();
    EXPECT_THAT(program.Output(), HasSubstr(output));
  }
}

// RFC 5627 section 8.4: the registrar grants a public GRUU to an instance, so a request aimed at that GRUU, as the ACK
// and BYE of a call that the instance answered with it, must reach the instance's registered Contact.
TEST(RegistrarWithGruu, SendsWhatIsAimedAtAGruuToTheRegisteredContact) {
  const Kamailio server({.trace = true});
  const uint16_t calleePort = FreePort();
  Sipp callee = Sipp::Server("answers_at_its_gruu", calleePort, false);
  Sipp registrant = Sipp::Client(
      "registers_an_instance", server.port, false, 1,
      {"-key", "contact", "127.0.0.1:" + std::to_string(calleePort), "-au", "3000", "-ap", Kamailio::kPassword});
  ASSERT_EQ(registrant.AwaitExit(), 0) << registrant.Output() << server.Output();
  Phone caller({.servers = {server.HostPort()}});
  ASSERT_TRUE(caller.Says("registered")) << caller.Output();
  ASSERT_TRUE(caller.Does("call 3000", "connected")) << caller.Output() << callee.Output() << server.Output();
  EXPECT_TRUE(caller.Does("hangup", "ended 0")) << caller.Output();
  EXPECT_EQ(callee.AwaitExit(), 0) << callee.Output() << caller.Output();
  EXPECT_EQ(caller.Quit(), 0) << caller.Output();
}

}  // namespace

/*
 * Starts Kamailio, SIPp and baresip as child processes on loopback and holds each constructor back
 * until its program can be used. Kamailio is probed with SIP requests, a listening SIPp by its
 * open port, and baresip by its registration and an answer on its control connection. Ports come
 * from FreePort, so several programs can run side by side.
 */
#include "support/real_peers.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/util/format.h"
#include "platform/util/text.h"

namespace {

constexpr char kEmptyTables[] = "/usr/share/kamailio/dbtext/kamailio";

bool AnswersSip(uint16_t port) {
  ScriptedPeer probe;
  const std::string options =
      SipText("OPTIONS sip:nobody@127.0.0.1:" + std::to_string(port) + " SIP/2.0",
              {"Via: SIP/2.0/UDP " + probe.HostPort() + ";branch=z9hG4bKprobe", "From: <sip:probe@127.0.0.1>;tag=1",
               "To: <sip:nobody@127.0.0.1>", "Call-ID: probe", "CSeq: 1 OPTIONS"});
  // The request is sent anew in each round, because a datagram that arrives before the server has
  // bound its port is lost.
  return WaitUntil([&] {
    probe.SendUdp(port, options);
    return static_cast<bool>(probe.Receive({}, 50ms));
  });
}

// Media and control get ports of their own, so that several SIPps can run at once. The timeout,
// together with `-timeout_error`, turns a run that hangs into a failed one.
std::vector<std::string> SippArguments(uint16_t port, bool tcp, int calls, const std::vector<std::string>& scenario) {
  std::vector<std::string> arguments = {"sipp",
                                        "-nostdin",
                                        "-bind_local",
                                        "-i",
                                        "127.0.0.1",
                                        "-p",
                                        std::to_string(port),
                                        "-t",
                                        tcp ? "t1" : "u1",
                                        "-mi",
                                        "127.0.0.1",
                                        "-mp",
                                        std::to_string(FreePort()),
                                        "-ci",
                                        "127.0.0.1",
                                        "-cp",
                                        std::to_string(FreePort()),
                                        "-m",
                                        std::to_string(calls),
                                        "-timeout",
                                        "600s",
                                        "-timeout_error"};
  arguments.insert(arguments.end(), scenario.begin(), scenario.end());
  return arguments;
}

// The caller owns the descriptor. A refused connection fails the test but still returns the
// socket.
int ConnectTo(uint16_t port) {
  const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}};
  EXPECT_EQ(connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return connection;
}

// The two %u are the SIP port and then the control port, in the order the constructor passes them.
// Player and source share the aubridge device "loop", so the sound that comes in is what goes out.
// The DNS server is a loopback address, which keeps name lookups on this machine.
constexpr char kBaresipConfig[] = R"(
net_interface 127.0.0.1
dns_server 127.0.0.1:9
sip_listen 127.0.0.1:%u
ctrl_tcp_listen 127.0.0.1:%u
rtp_ports 61000-65000
audio_player aubridge,loop
audio_source aubridge,loop
audio_alert aubridge,alert
module_path /usr/lib/baresip/modules
module opus.so
module g722.so
module g711.so
module aubridge.so
module srtp.so
module_app account.so
module_app menu.so
module_app ctrl_tcp.so
)";

}  // namespace

Kamailio::Kamailio(KamailioOptions options) : options_(std::move(options)) {
  // The tables must be in place before Start, since the command line names this folder as the
  // presence database.
  if (options_.presence) std::filesystem::copy(kEmptyTables, folder_.Path());
  Start();
}

// Each definition becomes a `-A` option for registrar.cfg. Text values carry their own quotes,
// because the definition is put into the configuration as it stands. `-DD` keeps the server in the
// foreground and `-E` sends its log to stderr.
std::vector<std::string> Kamailio::Arguments() const {
  std::vector<std::string> definitions = {"UDP_LISTEN=udp:" + HostPort(), "TCP_LISTEN=tcp:" + HostPort(),
                                          FormatText("PASSWORD=\"%s\"", kPassword)};
  if (options_.challengeCalls) definitions.emplace_back("CHALLENGE_CALLS");
  if (options_.trace) definitions.emplace_back("TRACE");
  if (options_.presence) definitions.push_back("PRESENCE_DB=\"text://" + folder_.Path() + "\"");
  if (options_.tls) {
    definitions.push_back("TLS_LISTEN=tls:127.0.0.1:" + std::to_string(tlsPort));
    definitions.push_back("CERT=\"" + options_.tls->certificatePath + "\"");
    definitions.push_back("KEY=\"" + options_.tls->keyPath + "\"");
    // An empty option adds no definition. These three count only together with `tls`.
    if (!options_.tlsCiphers.empty()) definitions.push_back("CIPHERS=\"" + options_.tlsCiphers + "\"");
    if (!options_.tlsMethod.empty()) definitions.push_back("TLS_METHOD=\"" + options_.tlsMethod + "\"");
    if (!options_.clientRootPath.empty()) definitions.push_back("CLIENT_ROOTS=\"" + options_.clientRootPath + "\"");
  }
  std::vector<std::string> arguments = {"kamailio", "-DD",          "-E", "-f",          BuiltFile("registrar.cfg"),
                                        "-Y",       folder_.Path(), "-w", folder_.Path()};
  for (const std::string& definition : definitions) arguments.insert(arguments.end(), {"-A", definition});
  return arguments;
}

void Kamailio::Start() {
  process_.reset();
  // The new process binds the same ports as the old one, so both must be free before it starts.
  WaitUntil([this] { return !IsUdpPortOpen(port) && !IsTcpPortOpen(port); });
  process_.emplace(Arguments());
  EXPECT_TRUE(AnswersSip(port)) << Output();
}

Sipp::Sipp(uint16_t port, bool tcp, int calls, const std::vector<std::string>& scenario, bool listens)
    : ChildProcess(SippArguments(port, tcp, calls, scenario)) {
  // A client has no port that others wait for, so its constructor returns at once.
  if (!listens) return;
  EXPECT_TRUE(WaitUntil([=] { return tcp ? IsTcpPortOpen(port) : IsUdpPortOpen(port); })) << Output();
}

Sipp Sipp::Caller(uint16_t targetPort, bool tcp, int calls, std::vector<std::string> more) {
  // The scenario and the target go in front of the caller's extra arguments.
  more.insert(more.begin(), {"-sn", "uac", "127.0.0.1:" + std::to_string(targetPort)});
  return Sipp(FreePort(), tcp, calls, more, false);
}

std::string Sipp::ScenarioPath(const std::string& file) { return BuiltFile("scenarios/" + file); }

int Sipp::Count(const std::string& row) const {
  const std::string output = Output();
  // SIPp prints its statistics again and again, so the last match is the newest. The search for
  // the figure starts at the first space after the match begins, which skips digits in the row's
  // own name: for "503 <-   2   0" it passes over 503 and gives 2.
  const size_t start = output.rfind(row);
  if (start == std::string::npos) return 0;
  const size_t figure = output.find_first_of("0123456789", output.find(' ', start));
  return figure != std::string::npos ? std::atoi(output.c_str() + figure) : 0;
}

Sipp Sipp::Client(const std::string& name, uint16_t targetPort, bool tcp, int calls, std::vector<std::string> more) {
  more.insert(more.begin(), {"-sf", ScenarioPath(name + ".xml"), "127.0.0.1:" + std::to_string(targetPort)});
  return Sipp(FreePort(), tcp, calls, more, false);
}

Sipp Sipp::Server(const std::string& name, uint16_t port, bool tcp, int calls, std::vector<std::string> more) {
  more.insert(more.begin(), {"-sf", ScenarioPath(name + ".xml")});
  return Sipp(port, tcp, calls, more, true);
}

Baresip::Baresip(const std::string& user, const Kamailio& server, const std::string& accountParameters) {
  // The control port is kept in a variable because it is needed three times: in the configuration,
  // for the wait and for the connection.
  const uint16_t controlPort = FreePort();
  folder_.Write("config", FormatText(kBaresipConfig, FreePort(), controlPort));
  folder_.Write("accounts", "<sip:" + user + "@" + server.HostPort() + ">;auth_pass=" + Kamailio::kPassword +
                                accountParameters + "\n");
  // stdbuf makes the output line-buffered, so that the wait below sees the binding as soon as it
  // is printed.
  process_.emplace(std::vector<std::string>{"stdbuf", "-oL", "baresip", "-4", "-s", "-f", folder_.Path()});
  EXPECT_TRUE(WaitUntil([&] { return IsTcpPortOpen(controlPort) && ContainsText(Output(), "[1 binding]"); }))
      << Output();
  control_ = ConnectTo(controlPort);

  // Its events reach us only once it has accepted the connection, which its answer to a command shows.
  Command("reginfo");
  char first = 0;
  // The byte read here is gone from the stream. AwaitEvent does not miss it, since it searches for
  // text and ignores the length prefixes.
  EXPECT_TRUE(WaitUntil([&] { return recv(control_, &first, 1, MSG_DONTWAIT) == 1; })) << Output();
}

Baresip::~Baresip() { close(control_); }

void Baresip::Command(const std::string& command, const std::string& parameters) {
  // The texts go in unescaped, so they must hold no quotes or backslashes. The message is framed
  // as a netstring, its length first: "hold" without parameters is sent as
  // 30:{"command":"hold","params":""}, with the comma at the end.
  const std::string json = FormatText(R"({"command":"%s","params":"%s"})", command.c_str(), parameters.c_str());
  const std::string netstring = std::to_string(json.size()) + ":" + json + ",";
  send(control_, netstring.data(), netstring.size(), MSG_NOSIGNAL);
}

std::string Baresip::AwaitEvent(const std::string& type) {
  std::string event;
  // An event is complete once "},", the end of its JSON and the comma of its netstring, has come;
  // until then the text waits in `unread_`. The result begins at the type field and lacks the
  // closing brace. Everything before the match is dropped with it, so events must be awaited in
  // the order in which they arrive.
  WaitUntil([&] {
    char buffer[4096];
    for (ssize_t n; (n = recv(control_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) unread_.append(buffer, n);
    const size_t start = unread_.find("\"type\":\"" + type + "\"");
    const size_t end = unread_.find("},", start);
    if (end == std::string::npos) return false;
    event = unread_.substr(start, end - start);
    unread_.erase(0, end);
    return true;
  });
  return event;
}

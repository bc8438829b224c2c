// The real programs that the library is tried against, each on loopback ports of its own. Show `Output()` when an
// expectation about one fails.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/certificates.h"
#include "support/child_process.h"
#include "support/scripted_peer.h"

struct KamailioOptions {
  bool challengeCalls = false;
  bool presence = false;
  bool trace = false;  // Its output shows every message.
  std::optional<test::Credentials> tls;
  std::string tlsCiphers;      // OpenSSL's cipher string for TLS 1.2; empty for Kamailio's own default.
  std::string tlsMethod;       // As its tls module names the versions, like "TLSv1.2+"; empty for TLS 1.2 alone.
  std::string clientRootPath;  // Set: each client must show a certificate that leads to this root.
};

// A registrar and record-routing proxy that takes any user with the right password.
class Kamailio {
 public:
  static constexpr char kPassword[] = "open-sesame";

  // Returns once it answers.
  explicit Kamailio(KamailioOptions options = {});

  // Stop is abrupt, and Start forgets every registration.
  void Start();
  void Stop() { process_->Kill(); }

  std::string HostPort() const { return "127.0.0.1:" + std::to_string(port); }
  std::string Output() const { return process_->Output(); }

  const uint16_t port = FreePort();  // UDP and TCP.
  const uint16_t tlsPort = FreePort();

 private:
  std::vector<std::string> Arguments() const;

  KamailioOptions options_;
  TemporaryFolder folder_;
  std::optional<ChildProcess> process_;
};

// SIPp with one of its own scenarios. It exits with 0 when every call succeeded. As callee it lingers for four seconds
// after each BYE, and counts a TCP connection that closes meanwhile as a failure.
class Sipp : public ChildProcess {
 public:
  // Answers that many calls on `port`, and returns once it listens.
  static Sipp Callee(uint16_t port, bool tcp, int calls = 1) { return Sipp(port, tcp, calls, {"-sn", "uas"}, true); }
  // Calls the user "service" at that port.
  static Sipp Caller(uint16_t targetPort, bool tcp, int calls = 1, std::vector<std::string> more = {});

  // One of our own scenarios, tests/interop/scenarios/`name`.xml. A client sends to `targetPort`; a server returns once
  // it listens on `port`.
  static Sipp Client(const std::string& name, uint16_t targetPort, bool tcp, int calls = 1,
                     std::vector<std::string> more = {});
  static Sipp Server(const std::string& name, uint16_t port, bool tcp, int calls = 1,
                     std::vector<std::string> more = {});
  // Where that scenario's files are.
  static std::string ScenarioPath(const std::string& file);

  // The first figure of the last row of its statistics that begins so, such as "503 <-"; 0 when there is none.
  int Count(const std::string& row) const;

 private:
  Sipp(uint16_t port, bool tcp, int calls, const std::vector<std::string>& scenario, bool listens);
};

// A baresip without a sound device that registers `user` with the server. It offers Opus, G.722 and G.711, in that
// order, and can do SRTP.
class Baresip {
 public:
  // `accountParameters` is like ";answermode=auto;mediaenc=srtp-mand". Returns once it is registered.
  Baresip(const std::string& user, const Kamailio& server, const std::string& accountParameters = ";answermode=auto");
  ~Baresip();

  // Such as ("dial", "sip:bob@127.0.0.1:5060"), "accept", "hold", "resume", "transfer" or "hangup".
  void Command(const std::string& command, const std::string& parameters = {});
  // Waits for the next event of that type, such as "CALL_INCOMING", "CALL_ESTABLISHED" or "CALL_CLOSED", and gives its
  // JSON text; empty when none came.
  std::string AwaitEvent(const std::string& type);

  // With a trace of its SIP messages.
  std::string Output() const { return process_->Output(); }

 private:
  TemporaryFolder folder_;
  std::optional<ChildProcess> process_;
  int control_ = -1;
  std::string unread_;
};

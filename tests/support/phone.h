// The example host, driven through its standard input. Show `Output()` when an expectation fails.
#pragma once

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/real_peers.h"

struct PhoneOptions {
  std::string user = "1000";
  std::vector<std::string> servers;  // Each "host:port".
  std::string transport = "udp";
  std::vector<std::string> more;  // Such as "--auto-answer".
  std::string password = Kamailio::kPassword;
  std::vector<std::string> environment;
  uint16_t port = FreePort();
  std::string address = "127.0.0.1";  // Where it listens; an IPv6 one in brackets.
};

class Phone : public ChildProcess {
 public:
  // Returns once it is ready. With UCSIP_TEST_LOG in the environment, its output has the library's log.
  explicit Phone(const PhoneOptions& options = {});

  // Waits for the next event that begins so.
  [[nodiscard]] bool Says(std::string_view event) { return !AwaitLine(event).empty(); }
  [[nodiscard]] bool Does(std::string_view command, std::string_view event) {
    WriteLine(command);
    return Says(event);
  }
  // Gives the exit code.
  int Quit() {
    WriteLine("quit");
    return AwaitExit();
  }

  const uint16_t port;
};

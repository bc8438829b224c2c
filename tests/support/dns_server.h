// A dnsmasq on loopback that is the library's name server while it lives. Names that it was not given do not exist.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

class DnsServer {
 public:
  explicit DnsServer(const std::vector<std::string>& records);

  // A silent server keeps its port, and leaves every query unanswered.
  void SetSilent(bool silent);

  // An A or AAAA record; a name may have several.
  static std::string Host(const std::string& name, const std::string& address);
  // `name` is like "_sip._udp.example.test".
  static std::string Srv(const std::string& name, const std::string& target, uint16_t port, uint16_t priority = 0);

 private:
  std::optional<ChildProcess> process_;
};

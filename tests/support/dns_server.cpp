#include "support/dns_server.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "support/scripted_peer.h"
#include "support/wait.h"

namespace {

constexpr char kServersVariable[] = "SIP_DNS_SERVERS";

}  // namespace

DnsServer::DnsServer(const std::vector<std::string>& records) {
  const uint16_t port = FreePort();
  // In its debug mode it keeps its user, and so its parent-death signal.
  std::vector<std::string> arguments = {"dnsmasq",
                                        "--no-daemon",
                                        "--conf-file=/dev/null",
                                        "--log-facility=/dev/null",
                                        "--no-resolv",
                                        "--no-hosts",
                                        "--no-round-robin",
                                        "--local=/#/",
                                        "--bind-interfaces",
                                        "--listen-address=127.0.0.1",
                                        "--port=" + std::to_string(port)};
  arguments.insert(arguments.end(), records.begin(), records.end());
  process_.emplace(arguments);
  EXPECT_TRUE(WaitUntil([port] { return IsUdpPortOpen(port); })) << "dnsmasq did not start";
  setenv(kServersVariable, ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
}

void DnsServer::SetSilent(bool silent) { process_->Signal(silent ? SIGSTOP : SIGCONT); }

std::string DnsServer::Host(const std::string& name, const std::string& address) {
  return "--host-record=" + name + "," + address;
}

std::string DnsServer::Srv(const std::string& name, const std::string& target, uint16_t port, uint16_t priority) {
  return "--srv-host=" + name + "," + target + "," + std::to_string(port) + "," + std::to_string(priority);
}

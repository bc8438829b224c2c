#include "support/dns_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "support/scripted_peer.h"
#include "support/wait.h"

namespace {

constexpr char kServersVariable[] = "SIP_DNS_SERVERS";

// dnsmasq opens its UDP and TCP sockets together.
bool IsListening(uint16_t port) {
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}};
  const bool connected = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return connected;
}

int Spawn(std::vector<std::string> arguments) {
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  const pid_t process = fork();
  if (process != 0) return process;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  execvp(pointers[0], pointers.data());
  execv("/usr/sbin/dnsmasq", pointers.data());  // Seldom on an ordinary user's path.
  _exit(EXIT_FAILURE);
}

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
  process_ = Spawn(arguments);
  EXPECT_TRUE(WaitUntil([port] { return IsListening(port); })) << "dnsmasq did not start";
  setenv(kServersVariable, ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
}

DnsServer::~DnsServer() {
  if (process_ <= 0) return;
  kill(process_, SIGKILL);
  waitpid(process_, nullptr, 0);
}

std::string DnsServer::Host(const std::string& name, const std::string& address) {
  return "--host-record=" + name + "," + address;
}

std::string DnsServer::Srv(const std::string& name, const std::string& target, uint16_t port, uint16_t priority) {
  return "--srv-host=" + name + "," + target + "," + std::to_string(port) + "," + std::to_string(priority);
}

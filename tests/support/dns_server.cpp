/*
 * Runs name servers on loopback and points the library at them through an environment variable.
 * DnsServer drives a dnsmasq child, FailingNameServer turns each query into an error reply, and
 * SlowSrvAnswers relays to a DnsServer and delays chosen answers. Each constructor sets the same
 * variable, so the latest one built takes over, and a SlowSrvAnswers must come after its
 * DnsServer. The last two each work on a thread of their own, which their destructor stops and
 * joins before closing the sockets.
 */
#include "support/dns_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>

#include "support/scripted_peer.h"
#include "support/wait.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kServersVariable[] = "SIP_DNS_SERVERS";
constexpr size_t kHeaderSize = 12;
constexpr size_t kIdSize = 2;
constexpr uint16_t kTypeSrv = 33;
constexpr size_t kDatagramSize = 65536;
// Bounds both how long a destructor waits for its thread to notice the stop flag and how late a
// held answer is noticed.
constexpr int kPollMs = 5;
constexpr uint32_t kUsualTtlSeconds = 3600;  // Unless the records say otherwise.
constexpr size_t kFlagsAt = 2;
constexpr uint8_t kResponseFlag = 0x80;  // QR, in the first byte of the flags.
constexpr uint8_t kResponseCodeMask = 0x0F;
constexpr size_t kCountsAt = 6;  // Answer, authority and additional counts, after the question count.
constexpr size_t kCountsSize = 6;

void UseAsNameServer(const sockaddr_in& address) {
  setenv(kServersVariable, ("127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str(), 1);
}

// Port 0 lets the kernel choose a free port at bind, which getsockname then reads back.
sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// The question of a DNS message, lower case; empty when it has none that we can read.
std::pair<std::string, uint16_t> QuestionOf(std::string_view message) {
  std::string name;
  size_t at = kHeaderSize;
  // Each label is a length byte followed by that many characters, and a zero byte ends the name: 3
  // "sip" 4 "test" 0 becomes "sip.test".
  while (at < message.size() && message[at] != 0) {
    const auto length = static_cast<uint8_t>(message[at]);
    // The loop condition keeps `at` below the size, so this subtraction cannot wrap.
    if (length > message.size() - at - 1) return {};
    if (!name.empty()) name += '.';
    name.append(message.substr(at + 1, length));
    at += 1 + length;
  }
  // The closing zero byte and the two bytes of the type must all be present.
  if (at + 3 > message.size()) return {};
  // DNS names ignore case but the lookup in the delays does not, so names given to SlowSrvAnswers
  // must be lower case, with no dot at the end.
  std::ranges::transform(name, name.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
  // Going through uint8_t stops a byte of 0x80 or more from being sign-extended. Bytes 0x00 0x21
  // give 33, the SRV type.
  const auto type =
      static_cast<uint16_t>(static_cast<uint8_t>(message[at + 1]) << 8 | static_cast<uint8_t>(message[at + 2]));
  return {name, type};
}

// Keeps its own copy of the answer and the asker, because the relay reuses its buffer and may
// overwrite the asker's entry while the answer waits.
struct Held {
  Clock::time_point stDue;
  sockaddr_in stAsker;
  std::string strAnswer;
};

}  // namespace

DnsServer::DnsServer(const std::vector<std::string>& records) : port_(FreePort()) {
  Serve(records);
  // Serve has already waited for the port to open, so the library is not sent to a server that is
  // still starting.
  UseAsNameServer(Loopback(port_));
}

void DnsServer::Change(const std::vector<std::string>& records) {
  // The old process must be gone and its port free first. Otherwise the new one could not bind,
  // and the check in Serve could mistake the old socket for the new.
  process_.reset();
  EXPECT_TRUE(WaitUntil([this] { return !IsUdpPortOpen(port_); })) << "dnsmasq did not stop";
  Serve(records);
}

// Records are dnsmasq options, as Host, Srv and Ttl return them, added after the fixed ones. The
// empty configuration, --no-resolv and --no-hosts keep the machine's own settings out of the
// answers.
void DnsServer::Serve(const std::vector<std::string>& records) {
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
                                        "--port=" + std::to_string(port_)};
  arguments.insert(arguments.end(), records.begin(), records.end());
  const std::string ttl = Ttl(kUsualTtlSeconds);
  // Compares only the part before the equals sign, "--local-ttl", so a record with any other
  // number of seconds also suppresses the default.
  const auto givesTtl = [&ttl](const std::string& record) { return record.starts_with(ttl.substr(0, ttl.find('='))); };
  if (std::ranges::none_of(records, givesTtl)) arguments.push_back(ttl);
  process_.emplace(arguments);
  EXPECT_TRUE(WaitUntil([this] { return IsUdpPortOpen(port_); })) << "dnsmasq did not start";
}

// A stopped process keeps its socket open, so queries wait in the kernel's buffer and dnsmasq can
// read them once it continues.
void DnsServer::SetSilent(bool silent) { process_->Signal(silent ? SIGSTOP : SIGCONT); }

std::string DnsServer::Host(const std::string& name, const std::string& address) {
  return "--host-record=" + name + "," + address;
}

std::string DnsServer::Srv(const std::string& name, const std::string& target, uint16_t port, uint16_t priority,
                           uint16_t weight) {
  // The option's order differs from that in an SRV record: target, port, priority, weight, as in
  // "--srv-host=_sip._udp.example.test,a.example.test,5060,0,0".
  return "--srv-host=" + name + "," + target + "," + std::to_string(port) + "," + std::to_string(priority) + "," +
         std::to_string(weight);
}

std::string DnsServer::Ttl(uint32_t seconds) { return "--local-ttl=" + std::to_string(seconds); }

FailingNameServer::FailingNameServer(uint8_t responseCode)
    : responseCode_(responseCode), socket_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  const bool ready = bind(socket_, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
                     getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  EXPECT_TRUE(ready) << "no socket for the failing name server";
  UseAsNameServer(address);
  // The thread starts last, once the socket is bound and its address published.
  thread_ = std::thread([this] {
    std::string datagram(kDatagramSize, '\0');
    while (!stopping_) {
      pollfd watched = {socket_, POLLIN, 0};
      // The wait is bounded and the read below does not block, so a quiet socket still brings the
      // loop back to the stop flag.
      poll(&watched, 1, kPollMs);
      sockaddr_in asker{};
      socklen_t askerSize = sizeof asker;
      const ssize_t length = recvfrom(socket_, datagram.data(), datagram.size(), MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&asker), &askerSize);
      // The signed comparison also skips the -1 that recvfrom returns when nothing has arrived.
      if (length < static_cast<ssize_t>(kHeaderSize)) continue;
      // The query itself becomes the reply, so its id and question stay in place for the asker to
      // match.
      datagram[kFlagsAt] = static_cast<char>(datagram[kFlagsAt] | kResponseFlag);
      // Replaces the low four bits and keeps the rest: 0x20 with code 3 becomes 0x23. The code
      // must be at most 15, or it would set other flags.
      datagram[kFlagsAt + 1] = static_cast<char>((datagram[kFlagsAt + 1] & ~kResponseCodeMask) | responseCode_);
      // A query may carry additional records, such as EDNS options; the zeroed counts declare none
      // in the reply.
      std::fill_n(datagram.begin() + kCountsAt, kCountsSize, '\0');
      sendto(socket_, datagram.data(), static_cast<size_t>(length), 0, reinterpret_cast<const sockaddr*>(&asker),
             askerSize);
    }
  });
}

FailingNameServer::~FailingNameServer() {
  stopping_ = true;
  thread_.join();
  close(socket_);
}

SlowSrvAnswers::SlowSrvAnswers(const DnsServer& server, std::map<std::string, std::chrono::milliseconds> delays)
    : delays_(std::move(delays)),
      front_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)),
      back_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  const sockaddr_in target = Loopback(server.Port());
  const bool ready = bind(front_, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
                     getsockname(front_, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
                     connect(back_, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
  EXPECT_TRUE(ready) << "no socket for the slow name server";
  UseAsNameServer(address);
  thread_ = std::thread([this] { Run(); });
}

SlowSrvAnswers::~SlowSrvAnswers() {
  stopping_ = true;
  // Answers still held at this point are dropped unsent.
  thread_.join();
  close(front_);
  close(back_);
}

// Queries go on at once; each answer goes back to whoever asked with the query's id.
void SlowSrvAnswers::Run() {
  std::map<std::string, sockaddr_in> askers;  // By query id.
  std::vector<Held> held;
  std::string datagram(kDatagramSize, '\0');
  while (!stopping_) {
    pollfd watched[] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
    poll(watched, std::size(watched), kPollMs);
    sockaddr_in asker{};
    socklen_t size = sizeof asker;
    const ssize_t query =
        recvfrom(front_, datagram.data(), datagram.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&asker), &size);
    if (query >= static_cast<ssize_t>(kHeaderSize)) {
      // A repeated id replaces the earlier asker, so answers that arrive from then on go to the
      // latest one.
      askers[datagram.substr(0, kIdSize)] = asker;
      send(back_, datagram.data(), static_cast<size_t>(query), 0);
    }
    const ssize_t answer = recv(back_, datagram.data(), datagram.size(), MSG_DONTWAIT);
    if (answer >= static_cast<ssize_t>(kHeaderSize) && askers.contains(datagram.substr(0, kIdSize))) {
      const std::string text = datagram.substr(0, static_cast<size_t>(answer));
      const auto [name, type] = QuestionOf(text);
      // Other query types for the same name find no rule and pass without delay.
      const auto rule = type == kTypeSrv ? delays_.find(name) : delays_.end();
      const std::chrono::milliseconds delay = rule != delays_.end() ? rule->second : std::chrono::milliseconds(0);
      // kNever drops the answer here. A delay of zero is already due when the time is read below,
      // so it leaves in the same pass.
      if (delay != kNever) held.push_back({Clock::now() + delay, askers[text.substr(0, kIdSize)], text});
    }
    // One reading of the clock serves both sending and erasing. With two, an answer that fell due
    // in between would be erased without being sent.
    const Clock::time_point now = Clock::now();
    for (const Held& due : held) {
      if (due.stDue > now) continue;
      sendto(front_, due.strAnswer.data(), due.strAnswer.size(), 0, reinterpret_cast<const sockaddr*>(&due.stAsker),
             sizeof due.stAsker);
    }
    std::erase_if(held, [now](const Held& due) { return due.stDue <= now; });
  }
}

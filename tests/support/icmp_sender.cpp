#include "support/icmp_sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kIcmpHeader = 8;
constexpr size_t kIpv4Header = 20;
constexpr size_t kIpv6Header = 40;
constexpr size_t kUdpHeader = 8;
constexpr uint8_t kUdp = 17;
constexpr uint8_t kHops = 64;
// The system acts on a too big itself and keeps the smaller MTU for the route, for every program on the machine, so
// the messages name MTUs that bound no datagram: the largest IPv4 packet, and more than any IPv6 link carries.
constexpr uint16_t kIpv4Mtu = 0xFFFF;
constexpr uint32_t kIpv6Mtu = 0xFFFFFFFF;
constexpr uint8_t kTooBigType = 2;
constexpr uint8_t kUnreachableType = 3;
constexpr uint8_t kFragmentationCode = 4;

void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<uint8_t>(value);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  Put16(bytes, at, static_cast<uint16_t>(value >> 16));
  Put16(bytes, at + 2, static_cast<uint16_t>(value));
}

// RFC 1071.
uint16_t Checksum(const std::vector<uint8_t>& bytes) {
  uint32_t sum = 0;
  for (size_t i = 0; i < bytes.size(); i += 2) {
    sum += static_cast<uint32_t>(bytes[i] << 8) + (i + 1 < bytes.size() ? bytes[i + 1] : 0);
  }
  while ((sum >> 16) != 0) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

// The quoted IP header, for a datagram whose UDP payload is `payload` bytes long.
void PutQuotedIpHeader(std::vector<uint8_t>& message, bool ipv6, size_t payload) {
  const size_t at = kIcmpHeader;
  if (ipv6) {
    message[at] = 0x60;
    Put16(message, at + 4, static_cast<uint16_t>(kUdpHeader + payload));
    message[at + 6] = kUdp;
    message[at + 7] = kHops;
    message[at + 23] = 1;  // ::1, as source and destination.
    message[at + 39] = 1;
    return;
  }
  message[at] = 0x45;
  Put16(message, at + 2, static_cast<uint16_t>(kIpv4Header + kUdpHeader + payload));
  message[at + 8] = kHops;
  message[at + 9] = kUdp;
  Put32(message, at + 12, INADDR_LOOPBACK);
  Put32(message, at + 16, INADDR_LOOPBACK);
}

}  // namespace

IcmpSender::IcmpSender(bool ipv6) : ipv6_(ipv6) {
  socket_ = ipv6 ? ::socket(AF_INET6, SOCK_RAW, IPPROTO_ICMPV6) : ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
  if (socket_ < 0) failure_ = std::string("no raw socket to send ICMP errors with: ") + std::strerror(errno);
}

IcmpSender::~IcmpSender() {
  if (socket_ >= 0) ::close(socket_);
}

bool IcmpSender::Send(Kind kind, uint16_t fromPort, uint16_t toPort, std::string_view quote) const {
  const size_t ipHeader = ipv6_ ? kIpv6Header : kIpv4Header;
  std::vector<uint8_t> message(kIcmpHeader + ipHeader + kUdpHeader);
  message[0] = kind.ucType;
  message[1] = kind.ucCode;
  if (ipv6_ && kind.ucType == kTooBigType) Put32(message, 4, kIpv6Mtu);
  if (!ipv6_ && kind.ucType == kUnreachableType && kind.ucCode == kFragmentationCode) Put16(message, 6, kIpv4Mtu);
  PutQuotedIpHeader(message, ipv6_, quote.size());
  const size_t udp = kIcmpHeader + ipHeader;
  Put16(message, udp, fromPort);
  Put16(message, udp + 2, toPort);
  Put16(message, udp + 4, static_cast<uint16_t>(kUdpHeader + quote.size()));
  message.insert(message.end(), quote.begin(), quote.end());
  if (!ipv6_) Put16(message, 2, Checksum(message));  // The system fills in that of ICMPv6.

  sockaddr_storage to{};
  socklen_t length = 0;
  if (ipv6_) {
    auto& address = reinterpret_cast<sockaddr_in6&>(to);
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    length = sizeof address;
  } else {
    auto& address = reinterpret_cast<sockaddr_in&>(to);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof address;
  }
  return ::sendto(socket_, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&to), length) ==
         static_cast<ssize_t>(message.size());
}

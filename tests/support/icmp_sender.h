// Sends ICMP and ICMPv6 errors, as a router or a host on the way would, about a UDP datagram that went from one
// loopback port to another: the system delivers each to the socket that sent the datagram. It needs a raw socket,
// and so the right to open one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class IcmpSender {
 public:
  // (type, code) of the messages that tests send.
  struct Kind {
    uint8_t ucType;
    uint8_t ucCode;
  };
  static constexpr Kind kPortUnreachable = {3, 3};
  static constexpr Kind kHostUnreachable = {3, 1};
  static constexpr Kind kFragmentationNeeded = {3, 4};
  static constexpr Kind kTtlExceeded = {11, 0};
  static constexpr Kind kParameterProblem = {12, 0};
  static constexpr Kind kPort6Unreachable = {1, 4};
  static constexpr Kind kPacketTooBig = {2, 0};
  static constexpr Kind kHopLimitExceeded = {3, 0};
  static constexpr Kind kUnknownNextHeader = {4, 1};
  static constexpr Kind kBadHeaderField = {4, 0};

  // IPv6 when `ipv6`, on ::1; else IPv4, on 127.0.0.1.
  explicit IcmpSender(bool ipv6 = false);
  IcmpSender(const IcmpSender&) = delete;
  IcmpSender& operator=(const IcmpSender&) = delete;
  ~IcmpSender();

  // Empty when it can send; else why not, for a test to skip with.
  const std::string& Failure() const { return failure_; }

  // An error about a datagram from `fromPort` to `toPort`, quoting `quote`: its first bytes, or others. A too big or
  // fragmentation needed message names an MTU that bounds no datagram.
  bool Send(Kind kind, uint16_t fromPort, uint16_t toPort, std::string_view quote) const;

 private:
  bool ipv6_;
  int socket_ = -1;
  std::string failure_;
};

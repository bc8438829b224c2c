#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/net/epoll.h"
#include "platform/net/socket.h"
#include "support/icmp_sender.h"

namespace {

constexpr uint32_t kPatienceMs = 10000;
constexpr uint8_t kByte[] = {7};

net::SockAddr Loopback(uint16_t family, uint16_t port = 0) {
  if (family == net::kFamilyIpv6) return {family, port, {0, 0, 0, htonl(1)}};
  return {family, port, {htonl(INADDR_LOOPBACK)}};
}

class Net : public testing::Test {
 protected:
  ~Net() override {
    for (const net::Socket socket : sockets_) net::Close(socket);
  }

  net::Socket Open(uint16_t family, uint32_t type) {
    net::Socket socket = net::kNoSocket;
    EXPECT_EQ(net::Open(family, type, 0, socket), 0);
    return sockets_.emplace_back(socket);
  }

  static net::SockAddr BindAnyPort(net::Socket socket, uint16_t family = net::kFamilyIpv4) {
    net::SockAddr local = Loopback(family);
    EXPECT_EQ(net::Bind(socket, local), 0);
    EXPECT_EQ(net::GetLocalAddress(socket, local), 0);
    return local;
  }

  static net::Readiness Await(net::Socket socket, net::Readiness wanted) {
    net::Readiness ready;
    EXPECT_EQ(net::Select(socket, wanted, kPatienceMs, ready), 0);
    return ready;
  }

  static bool HasIpv6() {
    net::Socket socket = net::kNoSocket;
    const bool works = net::Open(net::kFamilyIpv6, net::kDatagram, 0, socket) == 0 &&
                       net::Bind(socket, Loopback(net::kFamilyIpv6)) == 0;
    net::Close(socket);
    return works;
  }

  std::vector<net::Socket> sockets_;
  uint32_t count_ = 0;
};

TEST_F(Net, AnOversizeDatagramFailsTheReadAndTheNextOneArrivesWithItsSender) {
  const net::Socket receiver = Open(net::kFamilyIpv4, net::kDatagram);
  const net::Socket sender = Open(net::kFamilyIpv4, net::kDatagram);
  const net::SockAddr to = BindAnyPort(receiver);
  const net::SockAddr from = BindAnyPort(sender);
  ASSERT_EQ(net::SendTo(sender, std::vector<uint8_t>(9), 0, to, count_), 0);
  ASSERT_EQ(net::SendTo(sender, std::vector<uint8_t>(8), 0, to, count_), 0);

  uint8_t buffer[8];
  net::SockAddr peer;
  EXPECT_EQ(net::ReceiveFrom(receiver, buffer, 0, peer, count_), EMSGSIZE);
  EXPECT_EQ(count_, 0U);
  EXPECT_EQ(net::ReceiveFrom(receiver, buffer, 0, peer, count_), 0);
  EXPECT_EQ(count_, 8U);
  EXPECT_EQ(peer.usPort, from.usPort);
  EXPECT_EQ(peer.aulAddress, from.aulAddress);
}

// The refusal of a datagram to a closed port waits in the error queue with that port, and does not fail the next
// send to another one, which the waiting error would otherwise do. IPv6 gives its errors by another option.
TEST_F(Net, ADatagramToAClosedPortComesBackAsAnErrorOfThatPortAlone) {
  for (const uint16_t family : {net::kFamilyIpv4, net::kFamilyIpv6}) {
    if (family == net::kFamilyIpv6 && !HasIpv6()) continue;
    SCOPED_TRACE(family);
    const net::Socket sender = Open(family, net::kDatagram);
    const net::Socket receiver = Open(family, net::kDatagram);
    net::Socket gone = net::kNoSocket;
    ASSERT_EQ(net::Open(family, net::kDatagram, 0, gone), 0);
    BindAnyPort(sender, family);
    const net::SockAddr open = BindAnyPort(receiver, family);
    const net::SockAddr closed = BindAnyPort(gone, family);
    net::Close(gone);

    ASSERT_EQ(net::SendTo(sender, kByte, 0, closed, count_), 0);
    const net::Readiness ready = Await(sender, {.bReadable = true});
    EXPECT_TRUE(ready.bError);
    EXPECT_EQ(net::SendTo(sender, kByte, 0, open, count_), 0);
    EXPECT_EQ(count_, 1U);

    uint8_t quote[4];
    net::DatagramError refused;
    ASSERT_EQ(net::ReceiveError(sender, quote, refused), 0);
    EXPECT_EQ(refused.iError, ECONNREFUSED);
    EXPECT_TRUE(refused.bRefusal);
    EXPECT_EQ(refused.stDestination.usFamily, family);
    EXPECT_EQ(refused.stDestination.usPort, closed.usPort);
    ASSERT_EQ(refused.ulQuoted, sizeof kByte);
    EXPECT_EQ(quote[0], kByte[0]);
    EXPECT_EQ(net::ReceiveError(sender, quote, refused), EAGAIN);
    EXPECT_FALSE(Await(receiver, {.bReadable = true}).bError);
  }
}

// The sockets are blocking: a read that waited would hang the test. An ICMP error is no datagram, and stays queued.
TEST_F(Net, AReadOfWhatWaitsNeverWaitsAndLeavesAnIcmpErrorQueued) {
  const net::Socket sender = Open(net::kFamilyIpv4, net::kDatagram);
  const net::Socket receiver = Open(net::kFamilyIpv4, net::kDatagram);
  net::Socket gone = net::kNoSocket;
  ASSERT_EQ(net::Open(net::kFamilyIpv4, net::kDatagram, 0, gone), 0);
  const net::SockAddr from = BindAnyPort(sender);
  const net::SockAddr to = BindAnyPort(receiver);
  const net::SockAddr closed = BindAnyPort(gone);
  net::Close(gone);
  ASSERT_EQ(net::SendTo(sender, kByte, 0, closed, count_), 0);
  ASSERT_TRUE(Await(sender, {.bReadable = true}).bError);

  uint8_t buffer[8];
  net::SockAddr peer;
  EXPECT_EQ(net::ReceiveWaiting(sender, buffer, peer, count_), EAGAIN);
  net::DatagramError refused;
  EXPECT_EQ(net::ReceiveError(sender, {}, refused), 0);
  EXPECT_EQ(refused.iError, ECONNREFUSED);

  ASSERT_EQ(net::SendTo(sender, kByte, 0, to, count_), 0);
  ASSERT_TRUE(Await(receiver, {.bReadable = true}).bReadable);
  EXPECT_EQ(net::ReceiveWaiting(receiver, buffer, peer, count_), 0);
  EXPECT_EQ(count_, sizeof kByte);
  EXPECT_EQ(peer.usPort, from.usPort);
  EXPECT_EQ(net::ReceiveWaiting(receiver, buffer, peer, count_), EAGAIN);
}

// RFC 3261 section 18.4: only the unreachables and the parameter problems are refusals; a routing loop or a path-MTU
// signal says nothing of the peer. Each comes with the bytes of the datagram that it quotes, as many as the buffer
// holds.
TEST_F(Net, AnIcmpErrorSaysWhetherItRefusesTheDatagramAndGivesWhatItQuotes) {
  struct Case {
    bool ipv6;
    IcmpSender::Kind kind;
    bool refusal;
  };
  constexpr Case kCases[] = {
      {false, IcmpSender::kPortUnreachable, true},  {false, IcmpSender::kHostUnreachable, true},
      {false, IcmpSender::kTtlExceeded, false},     {false, IcmpSender::kFragmentationNeeded, false},
      {false, IcmpSender::kParameterProblem, true}, {true, IcmpSender::kPort6Unreachable, true},
      {true, IcmpSender::kPacketTooBig, false},     {true, IcmpSender::kHopLimitExceeded, false},
      {true, IcmpSender::kUnknownNextHeader, true}, {true, IcmpSender::kBadHeaderField, true},
  };
  const std::string sent = "OPTIONS sip:b@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1;branch=z9hG4bK1\r\n";
  for (const Case& row : kCases) {
    SCOPED_TRACE(testing::Message() << "ipv6 " << row.ipv6 << ", type " << +row.kind.ucType << " code "
                                    << +row.kind.ucCode);
    if (row.ipv6 && !HasIpv6()) continue;
    const IcmpSender icmp(row.ipv6);
    if (!icmp.Failure().empty()) GTEST_SKIP() << icmp.Failure();
    const uint16_t family = row.ipv6 ? net::kFamilyIpv6 : net::kFamilyIpv4;
    const net::Socket sender = Open(family, net::kDatagram);
    const net::SockAddr from = BindAnyPort(sender, family);
    constexpr uint16_t kServerPort = 5060;
    ASSERT_TRUE(icmp.Send(row.kind, net::SwapPort(from.usPort), kServerPort, sent));
    ASSERT_TRUE(Await(sender, {.bReadable = true}).bError);

    std::vector<uint8_t> quote(sent.size() - 1);
    net::DatagramError error;
    ASSERT_EQ(net::ReceiveError(sender, quote, error), 0);
    EXPECT_EQ(error.bRefusal, row.refusal);
    EXPECT_EQ(net::SwapPort(error.stDestination.usPort), kServerPort);
    ASSERT_EQ(error.ulQuoted, quote.size());
    EXPECT_EQ(std::string(quote.begin(), quote.end()), sent.substr(0, quote.size()));
  }
}

TEST_F(Net, AnIpv6SocketLeavesIpv4AloneAndTakesTheTypeOfServiceAsItsTrafficClass) {
  if (!HasIpv6()) GTEST_SKIP() << "no IPv6 loopback";
  const net::Socket socket = Open(net::kFamilyIpv6, net::kDatagram);
  const uint32_t expedited = 0xB8;
  ASSERT_EQ(net::SetOption(socket, net::kLevelIp, net::kOptTypeOfService, &expedited, sizeof expedited), 0);

  for (const auto& [name, expected] : {std::pair{IPV6_V6ONLY, 1U}, {IPV6_TCLASS, expedited}}) {
    uint32_t value = 0;
    socklen_t length = sizeof value;
    getsockopt(static_cast<int>(socket), IPPROTO_IPV6, name, &value, &length);
    EXPECT_EQ(value, expected);
  }
  EXPECT_EQ(BindAnyPort(socket, net::kFamilyIpv6).usFamily, net::kFamilyIpv6);
}

uint32_t KernelTypeOfService(net::Socket socket) {
  uint32_t value = 0;
  socklen_t length = sizeof value;
  getsockopt(static_cast<int>(socket), IPPROTO_IP, IP_TOS, &value, &length);
  return value;
}

int SetTypeOfService(net::Socket socket, uint32_t value) {
  return net::SetOption(socket, net::kLevelIp, net::kOptTypeOfService, &value, sizeof value);
}

TEST_F(Net, TheTypeOfServiceReachesANewSocketOnAReusedDescriptorAndFollowsEachChange) {
  const uint32_t expedited = 0xB8;
  const uint32_t plain = 0;
  net::Socket first = net::kNoSocket;
  ASSERT_EQ(net::Open(net::kFamilyIpv4, net::kDatagram, 0, first), 0);
  ASSERT_EQ(SetTypeOfService(first, expedited), 0);
  net::Close(first);

  const net::Socket second = Open(net::kFamilyIpv4, net::kDatagram);
  EXPECT_EQ(second, first);  // Else the test proves less than it claims.
  ASSERT_EQ(SetTypeOfService(second, expedited), 0);
  EXPECT_EQ(KernelTypeOfService(second), expedited);
  ASSERT_EQ(SetTypeOfService(second, plain), 0);
  EXPECT_EQ(KernelTypeOfService(second), plain);
}

TEST_F(Net, LingerZeroResetsTheConnectionAndSendingThenRaisesNoSignal) {
  const net::Socket listener = Open(net::kFamilyIpv4, net::kStream);
  const net::Socket client = Open(net::kFamilyIpv4, net::kStream);
  const net::SockAddr address = BindAnyPort(listener);
  ASSERT_EQ(net::Listen(listener, 1), 0);
  ASSERT_EQ(net::Connect(client, address), 0);
  net::SockAddr peer;
  net::Socket accepted = net::kNoSocket;
  ASSERT_EQ(net::Accept(listener, peer, accepted), 0);
  EXPECT_NE(fcntl(static_cast<int>(accepted), F_GETFD) & FD_CLOEXEC, 0);

  const net::Linger reset{1, 0};
  EXPECT_EQ(net::SetOption(accepted, net::kLevelSocket, net::kOptLinger, &reset, sizeof reset), 0);
  net::Close(accepted);
  ASSERT_TRUE(Await(client, {.bReadable = true}).bReadable);
  EXPECT_EQ(net::Send(client, kByte, 0, count_), ECONNRESET);
  EXPECT_EQ(net::Send(client, kByte, 0, count_), EPIPE);
}

TEST_F(Net, ARefusedConnectIsReadableAndWritableAndTellsItsErrorOnce) {
  const net::SockAddr nobodyListens = BindAnyPort(Open(net::kFamilyIpv4, net::kStream));
  const net::Socket client = Open(net::kFamilyIpv4, net::kStream);
  uint32_t on = 1;
  ASSERT_EQ(net::Control(client, net::kSetNonBlocking, on), 0);
  ASSERT_TRUE(net::WouldBlock(net::Connect(client, nobodyListens)));

  const net::Readiness ready = Await(client, {true, true, true});
  EXPECT_TRUE(ready.bReadable && ready.bWritable && !ready.bException);
  for (const int expected : {ECONNREFUSED, 0}) {
    int error = -1;
    uint32_t length = sizeof error;
    EXPECT_EQ(net::GetOption(client, net::kLevelSocket, net::kOptError, &error, length), 0);
    EXPECT_EQ(error, expected);
  }
}

TEST_F(Net, SelectAndEpollServeDescriptorsBeyondTheClassicLimit) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  const int high = fcntl(static_cast<int>(Open(net::kFamilyIpv4, net::kDatagram)), F_DUPFD_CLOEXEC, 2 * FD_SETSIZE);
  if (high < 0) GTEST_SKIP() << "the descriptor limit is too low";
  const net::Socket socket = sockets_.emplace_back(static_cast<net::Socket>(high));
  ASSERT_EQ(net::SendTo(socket, kByte, 0, BindAnyPort(socket), count_), 0);
  EXPECT_TRUE(Await(socket, {.bReadable = true}).bReadable);

  int32_t epoll = -1;
  ASSERT_EQ(net::EpollCreate(epoll), 0);
  sockets_.push_back(static_cast<net::Socket>(epoll));
  ASSERT_EQ(net::EpollControl(epoll, net::EpollRequest::Add, socket, {net::kEpollReadable, 42}), 0);
  net::EpollEvent events[2] = {};
  ASSERT_EQ(net::EpollWait(epoll, events, 0, count_), 0);
  ASSERT_EQ(count_, 1U);
  EXPECT_EQ(events[0].ulEvents, net::kEpollReadable);
  EXPECT_EQ(events[0].ulLinkId, 42U);
}

TEST_F(Net, TheLoopbackAddressComesLast) {
  uint32_t addresses[64];
  const uint32_t count = net::GetHostIpv4Addresses(addresses);
  ASSERT_GT(count, 0U);
  EXPECT_EQ(ntohl(addresses[count - 1]) >> 24, 127U);
}

}  // namespace

// The listening sockets, their marking, and the firewall-traversal socket that can take their place.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "transport/dispatcher/qos.h"
#include "transport/dispatcher/servers.h"
#include "transport/link_manager/links.h"
#include "transport/link_manager/local_addresses.h"
#include "transport_fixture.h"

namespace {

using testing::ElementsAre;

// A plain UDP socket on loopback, which keeps its port busy and can read a datagram's type of service.
class UdpSocket {
 public:
  // The port is in host order. A failed bind only marks the test as failed, and the object lives
  // on with an unbound socket.
  explicit UdpSocket(int port) {
    const sockaddr_in address{AF_INET, htons(static_cast<uint16_t>(port)), {htonl(INADDR_LOOPBACK)}};
    const int on = 1;
    // The kernel attaches the type of service to a datagram only when asked, so this is set before
    // any can arrive.
    setsockopt(socket_, IPPROTO_IP, IP_RECVTOS, &on, sizeof on);
    EXPECT_EQ(bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  ~UdpSocket() { close(socket_); }

  // Takes one datagram off the socket. No data buffer is given, so its payload is dropped and only
  // the control message is read. The result is the whole byte, with the DSCP in its upper six
  // bits, or -1 if nothing came in time.
  int ReceiveTypeOfService() const {
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    msghdr message{.msg_control = control, .msg_controllen = sizeof control};
    return WaitUntil([&] { return recvmsg(socket_, &message, MSG_DONTWAIT) >= 0; })
               ? *CMSG_DATA(CMSG_FIRSTHDR(&message))
               : -1;
  }

 private:
  // Initialized before the constructor's body runs, which already sets an option on it and binds
  // it.
  const int socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
};

class Servers : public TransportTest {
 protected:
  // A failed assertion here leaves only this helper; the calling test goes on.
  void Reconfigure(bool force = false) { ASSERT_EQ(SIP_SetLocalAddr(&local, force), kSipOk); }

  // Asks with port 0 and reads back the port that the library fills in; -1 means that it reports
  // no server for that protocol and family.
  static int ListeningPort(SipTransportType protocol, const char* family = "0.0.0.0") {
    TptAddr address = Address(family, 0, protocol);
    return SipTptDGetLocalSrvAddr(address) == kSipOk ? address.iPort : -1;
  }

  // A reference into the fixture's configuration: a test's change is in place for StartTransport,
  // and a running library is given it by Reconfigure.
  SipLocalAddrCfg& local = config->stLocalAddrCfg;
};

TEST_F(Servers, HoldTheirPortsOnlyWhileTheLibraryRuns) {
  EXPECT_EQ(SIP_CheckPortCanBind(&local), 1U);
  StartTransport();
  EXPECT_EQ(SIP_CheckPortCanBind(&local), 0U);
  EXPECT_EQ(ListeningPort(kTls), -1);
  EXPECT_EQ(ListeningPort(kTcp, "::"), -1);
  // An accepted connection exists when the library stops, so the last check also covers a port
  // that has served one.
  peer.SendTcp(peer.Connect(port), Request("TCP"));
  ASSERT_TRUE(AwaitArrivals(1));
  arrivals.clear();
  Stop();
  EXPECT_EQ(SIP_CheckPortCanBind(&local), 1U);
}

// A burst of peers that connect at once all get through the handshake at once: none waits out a SYN that a full
// queue of the listener dropped, which the peer sends again only after a second (RFC 6298 section 2).
TEST_F(Servers, TakeABurstOfConnectsWithoutAnyWaitingForARetry) {
  StartTransport();
  constexpr int kPeers = 300;
  constexpr auto kSynRetry = std::chrono::seconds(1);
  const sockaddr_in listener{AF_INET, htons(static_cast<uint16_t>(port)), {htonl(INADDR_LOOPBACK)}};
  std::vector<pollfd> connects;
  for (int count = 0; count < kPeers; ++count) {
    // Non-blocking, so that connect returns while its handshake is still under way and all 300
    // overlap.
    const int connection = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(connection, 0);
    connects.push_back({connection, POLLOUT, 0});
    connect(connection, reinterpret_cast<const sockaddr*>(&listener), sizeof listener);
  }
  const auto start = std::chrono::steady_clock::now();
  size_t done = 0;
  // The limit is twice the retry time, so a late handshake ends the loop in a failed check and not
  // in an endless wait.
  while (done < connects.size() && std::chrono::steady_clock::now() - start < 2 * kSynRetry) {
    // Sockets are counted in order: with 0 to 9 ready and 10 pending, done stays at 10 even if 11
    // is ready.
    poll(connects.data() + done, connects.size() - done, 10);
    while (done < connects.size() && connects[done].revents != 0) ++done;
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(done, connects.size());
  EXPECT_LT(elapsed, kSynRetry);
  for (const pollfd& connection : connects) {
    // An error or a hang-up sets revents too, so a finished connect need not be a successful one;
    // the socket's own error tells. The -1 stays if getsockopt itself fails.
    int error = -1;
    socklen_t length = sizeof error;
    getsockopt(connection.fd, SOL_SOCKET, SO_ERROR, &error, &length);
    EXPECT_EQ(error, 0);
    close(connection.fd);
  }
  Settle();
}

TEST_F(Servers, ServeBothFamiliesOnOnePort) {
  if (!SipTptDCheckAddrCanBind(Address("::1", 0, kUdp))) GTEST_SKIP() << "no IPv6 on this machine";
  local.bIpv6Enabled = 1;
  std::memcpy(local.aucIpv6Addr, &in6addr_loopback, sizeof in6addr_loopback);
  StartTransport();
  for (const auto& [protocol, name] : {std::pair(kUdp, "UDP"), {kTcp, "TCP"}}) {
    arrivals.clear();
    // The library sends to its own listener, so the request is the first arrival and the answer to
    // it the second.
    SendText(Request(name), {Address("::1", port, protocol), Address("::1", port, protocol), kSipNullU32});
    ASSERT_TRUE(AwaitArrivals(1));
    Answer(arrivals[0]);
    ASSERT_TRUE(AwaitArrivals(2));
    EXPECT_EQ(arrivals[1].network.stSrcAddr.enAddressType, SipHostType::Ipv6);
  }
  EXPECT_EQ(ListeningPort(kUdp), port);
}

TEST_F(Servers, AreKeptUnlessTheirAddressChangesOrTheHostInsists) {
  StartTransport();
  host.log.Clear();
  Reconfigure();
  EXPECT_EQ(host.log.Count("Create success"), 0U);

  // A listener with an accepted link is reopened too.
  peer.Connect(port);
  Settle();
  EXPECT_EQ(
      SipTptDCfgSrvEx({{Address("127.0.0.1", port, kUdp)}, {Address("127.0.0.1", port, kTcp)}}, true, false, false),
      kSipOk);
  // The log was cleared once, above, so the counts add up: none, then one each for UDP and TCP,
  // then a third for the UDP server that moves.
  EXPECT_EQ(host.log.Count("Create success"), 2U);

  local.ausPort[SIP_E_TRANSPORT_UDP] = FreePort();
  // While this is set, even a forced call leaves the server on its old port. Once it is cleared,
  // the changed port is enough without force.
  SIP_SetUseQub(1);
  Reconfigure(true);
  EXPECT_EQ(ListeningPort(kUdp), port);
  SIP_SetUseQub(0);
  Reconfigure();
  EXPECT_EQ(ListeningPort(kUdp), local.ausPort[SIP_E_TRANSPORT_UDP]);
  EXPECT_EQ(host.log.Count("Create success"), 3U);
}

TEST_F(Servers, MoveOffABusyPortOnlyWhenAllowed) {
  std::vector<int> moves;
  host.On<&SipCallFnS::pfnPortChanged>([&](uint32_t, uint16_t newPort) { moves.push_back(newPort); });
  // Holds only the UDP port, and must do so before the library starts.
  const UdpSocket busy(port);
  StartTransport();
  EXPECT_EQ(ListeningPort(kUdp), -1);

  local.bNextPort = 1;
  Reconfigure();
  const int moved = ListeningPort(kUdp);  // Another program may hold the first few.
  // The search goes up in steps of two: from 5060 it would try 5062, then 5064.
  EXPECT_TRUE(moved > port && (moved - port) % 2 == 0) << moved;
  // One report, with the port that was finally taken; the busy ones on the way are not reported.
  EXPECT_THAT(moves, ElementsAre(moved));
  TptAddr source;
  SipHllmGetLocalAddr(nullptr, kUdp, source);
  EXPECT_EQ(source.iPort, moved);
}

TEST_F(Servers, OneOnEveryAddressSendsForTheConfiguredOne) {
  local.bAnyAddr = 1;
  StartTransport();
  SendText(Request(), To(peer, kUdp));
  // The datagram leaves from the listening port, not from one that the system picked.
  EXPECT_EQ(peer.Receive().sourcePort, port);
}

TEST_F(Servers, MarkTheirDatagrams) {
  config->stStackCfg.ulDscp = 46;
  StartTransport();
  EXPECT_TRUE(host.log.Contains("win32SetQos success, protocol=17, dscp=46"));
  TptNwInfo network = To(peer, kUdp);
  // Also redirects the network's destination from the peer to this receiver.
  const UdpSocket receiver(network.stDstAddr.iPort = FreePort());
  SendText(Request(), network);
  // The DSCP sits above two other bits: 46 << 2 is 184, or 0xB8. Likewise 10 << 2 gives the 40
  // below.
  EXPECT_EQ(receiver.ReceiveTypeOfService(), 0xB8);
  SIP_CfgTptDSetDSCPValue(10);
  SendText(Request(), network);
  EXPECT_EQ(receiver.ReceiveTypeOfService(), 40);

  constexpr auto kProtocol = zant::Protocol::Udp;
  // A DSCP has six bits, so 64 is refused and 63, further down, is the highest accepted. The other
  // refusals are for an address without a server and for a destination.
  EXPECT_EQ(win32SetQos(kProtocol, QosHostType::Source, "127.0.0.1", port, 64), kQosFailed);
  EXPECT_EQ(win32SetQos(kProtocol, QosHostType::Source, "192.0.2.255", port, 1), kQosFailed);
  EXPECT_EQ(win32SetQos(kProtocol, QosHostType::Destination, "127.0.0.1", port, 1), kQosFailed);
  EXPECT_EQ(win32SetQos(kProtocol, QosHostType::Source, "127.0.0.1", port, 63), kQosOk);
  EXPECT_EQ(QOS_DelFilter(QosHostType::Source, "127.0.0.1", port), kQosOk);
  EXPECT_EQ(QOS_DelFilter(QosHostType::Source, "127.0.0.1", port), kQosFailed);

  // The filter's removal cleared the server's marking, and a server opened anew has none: each send sets it again.
  SendText(Request(), network);
  EXPECT_EQ(receiver.ReceiveTypeOfService(), 40);
  Reconfigure(true);
  SendText(Request(), network);
  EXPECT_EQ(receiver.ReceiveTypeOfService(), 40);
}

TEST_F(Servers, ThePortRangeHasAtMost64Ports) {
  StartTransport();
  uint16_t taken = 0;
  EXPECT_EQ(SipHllmAllocLocalPort(taken), kSipFailure);
  local.usFirstLocalPort = 5060;
  local.usLastLocalPort = 5200;
  SipHllmResetLocalServer(local);
  while (SipHllmAllocLocalPort(taken) == kSipOk) continue;
  // 5060 to 5200 would be 141 ports, but the 64th, 5060 + 63, is the last one given out. The
  // failing call that ends the loop leaves the variable as it was.
  EXPECT_EQ(taken, 5123);

  local.usLastLocalPort = 5060;  // No range: the old one stays.
  SipHllmResetLocalServer(local);
  // All 64 are taken, so the port released here is the only one that the next call can give.
  hllm::ReleaseLocalPort(5062);
  EXPECT_EQ(SipHllmAllocLocalPort(taken), kSipOk);
  EXPECT_EQ(taken, 5062);
}

class Traversal : public Servers {
 protected:
  // Starts with the ordinary servers and then changes the mode, so the traversal socket has to
  // take over a port that they were using.
  void SetUp() override {
    StartTransport();
    local.enFirewallMode = SIP_E_FIREWALL_TRAVERSAL;
    Reconfigure();
  }
};

TEST_F(Traversal, CarriesEverythingAsDatagramsUntilTheModeIsLeft) {
  for (const SipTransportType protocol : {kUdp, kTcp, kTls}) {
    SendText(Request(), To(peer, protocol));
    const PeerMessage request = peer.Receive();
    // No connection number: even what was addressed over TCP or TLS came as a datagram.
    EXPECT_EQ(request.connection, -1);
    EXPECT_EQ(request.sourcePort, port);
  }
  // The oversized request goes first, so that it would be the first arrival if it were not
  // dropped.
  peer.SendUdp(port, Request("UDP", std::string(4096, 'x')));
  peer.SendUdp(port, Request("UDP", "fits"));
  ASSERT_TRUE(AwaitArrivals(1));
  EXPECT_EQ(arrivals[0].body, "fits");
  EXPECT_TRUE(SipDsmIsTptAddrEqual(arrivals[0].network.stSrcAddr, Address("127.0.0.1", peer.Port(), kUdp)));
  EXPECT_EQ(ListeningPort(kTls), port);

  local.enFirewallMode = SIP_E_FIREWALL_NONE;
  Reconfigure();
  peer.SendUdp(port, Request("UDP", std::string(4096, 'x')));
  EXPECT_TRUE(AwaitArrivals(2));
}

TEST_F(Traversal, SendsOnlyWhatFitsAFrameAndOnlyToIpv4) {
  TptNwInfo ipv6 = To(peer, kUdp);
  ipv6.stDstAddr = Address("::1", peer.Port(), kUdp);
  // One byte too many; 4095 is the longest text that goes out. This send fails last, only after
  // the clock has moved on, hence the order 2, 3, 1 below.
  SendText(std::string(4096, 'x'), To(peer, kUdp), 1);
  SendText(Request(), ipv6, 2);
  SendText(std::string(4095, 'x'), To(peer, kUdp), 3);
  EXPECT_EQ(peer.Receive().text.size(), 4095U);
  EXPECT_TRUE(host.log.Contains("IP_FRAME_LEN"));
  clock.Advance(30s);
  std::vector<std::pair<uint32_t, uint32_t>> outcomes;
  for (const Result& result : results) outcomes.emplace_back(result.id, result.code);
  EXPECT_THAT(outcomes, ElementsAre(std::pair(2, kTptFailLink), std::pair(3, kSent), std::pair(1, kTptFailSend)));
}

TEST_F(Traversal, RebindsOnlyWhenItMustAndRetriesABusyPort) {
  Reconfigure();
  // This one bind is from SetUp; the repeated call added none.
  EXPECT_EQ(host.log.Count("sip socket bind ip"), 1U);
  Reconfigure(true);
  EXPECT_EQ(host.log.Count("sip socket bind ip"), 2U);

  const uint16_t newPort = local.ausPort[SIP_E_TRANSPORT_UDP] = FreePort();
  {
    // Holds the new port only to the end of this block, so the first bind fails and the retry a
    // second later, with no further call, finds it free.
    const UdpSocket busy(newPort);
    Reconfigure();
    EXPECT_EQ(ListeningPort(kUdp), -1);
  }
  clock.Advance(1s);
  peer.SendUdp(newPort, Request());
  EXPECT_TRUE(AwaitArrivals(1));
}

}  // namespace

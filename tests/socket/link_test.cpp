/*
 * Takes links through their whole life over real loopback sockets: creation, connecting,
 * accepting, control and deletion, with the refusals along the way. A test starts the fixture,
 * makes links and moves the library on with ticks, then compares states, recorded events, error
 * codes and counters. The callbacks onSetOptions, onNewConnection and onEvent let a test act in
 * the middle of a library step, mostly to delete the link being worked on. Many checks rest on the
 * listener's use count and on the number of allocated records, which must return to their earlier
 * values after a failure.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <deque>

#include "socket/info/link_info.h"
#include "socket/link/accept.h"
#include "socket/table/end_point.h"
#include "socket/table/link_list.h"
#include "socket/tli/tli.h"
#include "socket_fixture.h"
#include "support/wait.h"

namespace {

using namespace zant;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using enum LinkEvent;

class Links : public SocketTest {
 protected:
  // The parameter is set from the beforeAlloc callback, which therefore has to be in place before
  // Start runs. The lambda keeps copies of both arguments, and the library gets the address of its
  // copy of the value.
  void StartWith(ExtParameter parameter, uint32_t value) {
    setup.beforeAlloc = [=] { ASSERT_EQ(ZantSetExtInitParameter(parameter, &value), kSuccess); };
    Start();
  }

  // A server link with a remote address waits for that one peer. Its creation also makes a
  // listener on the local address, or shares the one already there, and ulListenId leads to it.
  Link AwaitPeer(const ZantSockAddr& peer) {
    Link link;
    EXPECT_EQ(Create(ZANT_LINK_CONFIG_SERVER, Protocol::Tcp, &server, &peer, link), kSuccess);
    return link;
  }

  // The listener itself counts as one use, each link waiting for a named peer as one, and each
  // accepted connection as one. A waiting link whose peer has arrived thus brings the count to 1 +
  // 1 + 1 = 3.
  static uint32_t UsesOf(uint32_t listenerId) { return LinkAt(listenerId).ulServerNum; }
  static uint32_t LinkNum() { return gsZantDbSocketGlobal.ulAllocSocketNum; }

  const ZantSockAddr server = Loopback(FreePort());
};

TEST_F(Links, AConnectIsReportedOnBothSidesOverBothFamilies) {
  StartWith(ExtParameter::CreateConnectedSocketList, 1);
  for (const bool ipV6 : {false, true}) {
    // The skip returns from the whole test, but by then the IPv4 pass has been checked.
    if (ipV6 && !HasIpv6Loopback()) GTEST_SKIP() << kNoIpv6Loopback;
    const ZantSockAddr address = Loopback(server.usPort, ipV6);
    Listen(address);
    const Link client = Connect(address);
    EXPECT_EQ(StateOf(client), LinkState::Connecting);
    const Link far = AwaitAccepted();
    ASSERT_TRUE(TickUntilEvent(client, EstablishSucc));
    EXPECT_THAT(EventsOf(far), ElementsAre(EstablishSucc));
    // The accepted side's remote address must equal the client's local one, which shows that the
    // two records are the ends of the same connection.
    EXPECT_TRUE(ZantDbEndPointIsSame(LinkAt(far.ulSocketId).sRemoteAddr, LinkAt(client.ulSocketId).sLocalAddr));
    EXPECT_EQ(ListedLinks(gstZantConnSocketList).size(), 2u);

    EXPECT_EQ(Delete(client), kSuccess);
    ASSERT_TRUE(TickUntilEvent(far, Unestablish));
    // Losing the peer does not free the record: it stays in the Failed state until its user
    // deletes it, though it has already left the list of connected links.
    EXPECT_EQ(StateOf(far), LinkState::Failed);
    EXPECT_THAT(ListedLinks(gstZantConnSocketList), IsEmpty());
  }
}

TEST_F(Links, WorksWithDescriptorsAbove1024) {
  rlimit limit = {};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
  if (limit.rlim_cur < 2048 || setrlimit(RLIMIT_NOFILE, &limit) != 0) GTEST_SKIP() << "too few descriptors";
  // The system hands out the lowest free descriptor, so holding all of them up to 1100 pushes the
  // sockets opened afterwards above 1024. Start comes after this for the same reason.
  std::vector<int> ballast;
  while (ballast.empty() || ballast.back() < 1100) ballast.push_back(open("/dev/null", O_RDONLY));

  Start();
  Listen(server);
  const Link client = Connect(server);
  EXPECT_GT(ZantApiGetSocketIdFromZantLinkID(client.ulSocketId), 1024u);
  Send(client, Framed("high"));
  EXPECT_TRUE(TickUntil([&] { return Texts() == std::vector<std::string>{"high"}; }));
  for (const int descriptor : ballast) close(descriptor);
}

TEST_F(Links, AConnectToAClosedPortFails) {
  Start();
  // The socket is bound but does not listen, so TCP refuses the connect, while the binding keeps
  // the port from being taken by a listener elsewhere.
  const RawSocket boundOnly(Protocol::Tcp);
  const Link client = Connect(boundOnly.Address());
  ASSERT_TRUE(TickUntilEvent(client, EstablishFailure));
  EXPECT_EQ(StateOf(client), LinkState::Failed);
  // One more tick shows that the failure is reported once and not again in later steps.
  Tick();
  EXPECT_THAT(EventsOf(client), ElementsAre(EstablishFailure));
  EXPECT_EQ(Send(client, "x"), kSendNotSetUp);
}

TEST_F(Links, AnUnansweredConnectTimesOut) {
  StartWith(ExtParameter::ConnectMaxTryTimes, 3);
  // A listener whose queue is full ignores further attempts.
  const RawSocket listener = RawSocket::Listener(0);
  const RawSocket filler = RawSocket::ConnectedTo(listener.Address());
  net::Readiness queued;
  // The filler's connection must sit in the queue before the link tries, or the link could take
  // that place itself and connect.
  net::Select(listener.Handle(), {.bReadable = true}, kPatience.count(), queued);
  const Link client = Connect(listener.Address());
  // With three tries allowed, the first two ticks stay silent and the third reports the failure.
  Tick();
  Tick();
  EXPECT_THAT(EventsOf(client), IsEmpty());
  Tick();
  EXPECT_THAT(EventsOf(client), ElementsAre(EstablishFailure));
}

TEST_F(Links, AClientWithoutALocalEndPointUsesOneAddressOfTheHost) {
  Start();
  Link link;
  ASSERT_EQ(Create(ZANT_LINK_CONFIG_CLIENT, Protocol::Udp, nullptr, nullptr, link), kSuccess);
  EXPECT_EQ(LinkAt(link.ulSocketId).sLocalAddr.ucIpAddrNum, 1);
}

TEST_F(Links, ARefusedRequestLeavesNothingBehind) {
  Start();
  // A raw listener outside the library holds this port, so the library's own attempt to use the
  // address fails in the system call and shows up as CallFailed.
  const RawSocket busy = RawSocket::Listener();
  const ZantSockAddr busyAddress = busy.Address();
  const ZantSockAddr anyPort = Loopback(0);
  Listen(server);
  OpenUdp(server);
  // The same fault can carry different codes: flag 7 gives BadInput over TCP but BadParameter over
  // UDP, and local port 0 over TCP gives BadInput with flag 0 but NullPointer with flag 1.
  const struct {
    uint8_t flag;
    Protocol protocol;
    const ZantSockAddr *local, *remote;
    Error code;
  } cases[] = {
      {1, Protocol{1}, &server, nullptr, Error::BadProtocol},
      {7, Protocol::Tcp, &server, nullptr, Error::BadInput},
      {0, Protocol::Tcp, &anyPort, nullptr, Error::BadInput},
      {1, Protocol::Tcp, &anyPort, nullptr, Error::NullPointer},
      {1, Protocol::Tcp, &server, nullptr, Error::Abnormal},  // The listener has another name.
      {1, Protocol::Tcp, &busyAddress, nullptr, Error::CallFailed},
      {1, Protocol::Tcp, &busyAddress, &server, Error::CallFailed},
      {0, Protocol::Tcp, &server, &busyAddress, Error::CallFailed},
      {7, Protocol::Udp, &server, nullptr, Error::BadParameter},
      {0, Protocol::Sctp, &anyPort, &server, Error::CallFailed},
  };
  for (const auto& [flag, protocol, local, remote, code] : cases) {
    Link link;
    EXPECT_EQ(Create(flag, protocol, local, remote, link), kFailure);
    EXPECT_EQ(ErrorWord(), code) << "request " << link.ulAppConnectId;
    // The listener and the UDP link made above are the two records. A refused request that kept
    // its record would raise the number here and in the user's own count below.
    EXPECT_EQ(LinkNum(), 2u);
  }
  EXPECT_EQ(gpsZantDbAppUser[user].ulSocketNum, 2u);
}

TEST_F(Links, ASecondRequestReturnsTheSameListener) {
  Start();
  const Link first = Listen(server);
  Tick();
  Link second = {first.ulAppConnectId};
  // Asking again succeeds because the connect id is the listener's own; the same address under
  // another id is refused with Abnormal.
  ASSERT_EQ(Create(ZANT_LINK_CONFIG_SERVER, Protocol::Tcp, &server, nullptr, second), kSuccess);
  EXPECT_EQ(second.ulSocketId, first.ulSocketId);
  EXPECT_EQ(second.ulLinkEstTime, first.ulLinkEstTime);
}

TEST_F(Links, TheUserIsWarnedAsTheTableFills) {
  setup.para.ulMaxSocketNum = 2;
  Start();
  EXPECT_THAT(EventsOf(Listen(server)), IsEmpty());
  // The second link fills 2 of 2 records and gets the warning, while the first, at 1 of 2, does
  // not. A third request finds no record, so NoResource is reported under an empty name.
  EXPECT_THAT(EventsOf(OpenUdp(server)), ElementsAre(ResourceOverThreshold));
  Link link;
  EXPECT_EQ(Create(ZANT_LINK_CONFIG_CLIENT, Protocol::Tcp, nullptr, &server, link), kFailure);
  EXPECT_EQ(ErrorWord(), Error::CallFailed);
  EXPECT_THAT(EventsOf({}), ElementsAre(NoResource));
}

TEST_F(Links, ALinkDeletedDuringItsCreationIsNotUsedAgain) {
  Start();
  const RawSocket listener = RawSocket::Listener();
  const ZantSockAddr remote = listener.Address();
  // The third kind needs a listener besides its own record, so a count of 0 also shows that this
  // listener went away with the failed link.
  const auto createEachKind = [&] {
    Link client, listening, waiting;
    EXPECT_EQ(Create(ZANT_LINK_CONFIG_CLIENT, Protocol::Udp, &server, &remote, client), kFailure);
    EXPECT_EQ(Create(ZANT_LINK_CONFIG_SERVER, Protocol::Tcp, &server, nullptr, listening), kFailure);
    EXPECT_EQ(Create(ZANT_LINK_CONFIG_SERVER, Protocol::Tcp, &server, &remote, waiting), kFailure);
    EXPECT_EQ(LinkNum(), 0u);
  };
  onSetOptions = Delete;
  createEachKind();

  onSetOptions = nullptr;
  // A threshold of 0 makes the library warn even in a nearly empty table, so onEvent gets its
  // chance to delete the link while Create is still at work on it.
  SetUser(UserRequest::LinkThreshold, uint8_t{0});
  onEvent = [](const Link& link, LinkEvent) {
    if (link.ulAppConnectId != kNone) Delete(link);
  };
  createEachKind();
}

TEST_F(Links, AListenerOutlivesItsAcceptedLinks) {
  Start();
  const Link listener = Listen(server);
  const RawSocket peer = RawSocket::ConnectedTo(server);
  const Link link = AwaitAccepted();
  EXPECT_EQ(Delete(listener), kFailure);
  // BadInput stands here for a listener still in use; once the accepted link is gone, the same
  // call succeeds.
  EXPECT_EQ(ErrorWord(), Error::BadInput);
  EXPECT_EQ(Delete(link), kSuccess);
  EXPECT_EQ(Delete(listener), kSuccess);
}

TEST_F(Links, AcceptsAreBoundedPerTick) {
  Start();
  // The backlog has to exceed the 15 peers, so that all of them are waiting when the first tick
  // comes. That tick accepts 10 and leaves 5 for later ones.
  SetUser(UserRequest::ListenBacklog, 32u);
  Listen(server);
  std::deque<RawSocket> peers;
  while (peers.size() < 15) peers.push_back(RawSocket::ConnectedTo(server));
  Tick();
  EXPECT_EQ(accepted.size(), 10u);
  EXPECT_TRUE(TickUntil([&] { return accepted.size() == 15; }));
}

TEST_F(Links, AConnectionThatTheUserDropsDuringTheAcceptLeavesTheListenerAsItWas) {
  Start();
  const Link listener = Listen(server);
  // The comma drops the client link that Connect returns and keeps the accepted one. From here on
  // there are three records: listener, client and keeper.
  const Link keeper = (Connect(server), AwaitAccepted());
  const auto deleteOn = [](LinkEvent wanted) {
    return [wanted](const Link& link, LinkEvent event) {
      // The client's own EstablishSucc may still be outstanding at this point; without the check
      // for the Server type the callback would delete that link too and upset the count of 3.
      if (event == wanted && LinkAt(link.ulSocketId).ucConnectType == ConnectType::Server) Delete(link);
    };
  };
  // onNewConnection is cleared before each way, but onEvent stays until the next way replaces it,
  // and the threshold of 0 is never taken back. A way added after the last one would run under
  // both.
  const std::function<void()> ways[] = {
      [&] { onNewConnection = [](const Link&) { return kFailure; }; },
      [&] { onNewConnection = Delete; },
      [&] { onNewConnection = [](const Link& link) { return Delete(link), kFailure; }; },
      [&] { onEvent = deleteOn(EstablishSucc); },
      [&] { onEvent = deleteOn(ResourceOverThreshold), SetUser(UserRequest::LinkThreshold, uint8_t{0}); },
  };
  for (const auto& arrange : ways) {
    onNewConnection = nullptr;
    arrange();
    RawSocket peer = RawSocket::ConnectedTo(server);
    // Draining lets the peer notice the end of the stream, which proves that the dropped
    // connection was really closed and not just forgotten.
    ASSERT_TRUE(TickUntil([&] { return peer.Drain(), peer.SawEnd(); }));
    EXPECT_EQ(UsesOf(listener.ulSocketId), 2u);
    EXPECT_EQ(LinkNum(), 3u);
  }
  EXPECT_EQ(StateOf(keeper), LinkState::Connected);
}

TEST_F(Links, TheListenerMayBeDeletedWhileItOffersAConnection) {
  Start();
  const Link listener = Listen(server);
  // The result of Delete serves as the answer to the offer: kSuccess accepts the connection
  // although its listener has just gone. The second peer, already waiting, must then not be
  // accepted through the freed record.
  onNewConnection = [&](const Link&) { return Delete(listener); };
  const RawSocket first = RawSocket::ConnectedTo(server);
  const RawSocket second = RawSocket::ConnectedTo(server);
  const Link link = AwaitAccepted();
  EXPECT_EQ(accepted.size(), 1u);
  EXPECT_EQ(Delete(link), kSuccess);
  EXPECT_EQ(LinkNum(), 0u);
}

TEST_F(Links, WhatTheUserQueuesOnTheAcceptEventIsKept) {
  Start();
  Listen(server);
  // 8 MiB is more than the socket takes at once, so Send answers kSendQueued and later ticks send
  // the rest. If the accept set up the send queue after the event, the greeting would be lost.
  const std::string greeting(8 << 20, 'g');
  onEvent = [&](const Link& link, LinkEvent) { EXPECT_EQ(Send(link, greeting), kSendQueued); };
  RawSocket peer = RawSocket::ConnectedTo(server);
  size_t arrived = 0;
  EXPECT_TRUE(TickUntil([&] { return (arrived += peer.Drain().size()) == greeting.size(); }));
}

TEST_F(Links, AServerConnectLinkTakesItsPeerAgainAndAgain) {
  Start();
  const ZantSockAddr peerAddress = Loopback(FreePort());
  const Link link = AwaitPeer(peerAddress);
  const uint32_t listenerId = LinkAt(link.ulSocketId).ulListenId;
  for (const std::string_view text : {"first", "second"}) {
    EXPECT_EQ(StateOf(link), LinkState::Connecting);
    EXPECT_EQ(UsesOf(listenerId), 2u);
    RawSocket peer = RawSocket::ConnectedTo(server, peerAddress.usPort);
    // The half message must not outlive its connection.
    peer.Send(Framed(text) + "900:cut");
    ASSERT_TRUE(TickUntil([&] { return !messages.empty() && messages.back().text == text; }));
    EXPECT_EQ(UsesOf(listenerId), 3u);
    peer.Reset();
    ASSERT_TRUE(TickUntil([&] { return StateOf(link) != LinkState::Connected; }));
  }
  EXPECT_THAT(EventsOf(link), ElementsAre(EstablishSucc, Unestablish, EstablishSucc, Unestablish));
  // A connection from the awaited address goes to the waiting link and is never offered to the
  // user as a new one.
  EXPECT_THAT(accepted, IsEmpty());

  RawSocket peer = RawSocket::ConnectedTo(server, peerAddress.usPort);
  ASSERT_TRUE(TickUntil([&] { return StateOf(link) == LinkState::Connected; }));
  // This closes the accepted socket but keeps the link and its claim on the listener, so the uses
  // fall from 3 to 2. A second call finds no connection and fails.
  EXPECT_EQ(ZantSuCloseAcceptSocket(link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime), kSuccess);
  EXPECT_EQ(UsesOf(listenerId), 2u);
  EXPECT_EQ(Counter(GlobalStat::EstSrvConnNum), 0u);
  EXPECT_EQ(ZantSuCloseAcceptSocket(link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime), kFailure);
}

TEST_F(Links, APeerThatReturnsBeforeItsLossIsNoticedReplacesItsOldSocket) {
  Start();
  const ZantSockAddr peerAddress = Loopback(FreePort());
  const Link link = AwaitPeer(peerAddress);
  RawSocket first = RawSocket::ConnectedTo(server, peerAddress.usPort);
  ASSERT_TRUE(TickUntilEvent(link, EstablishSucc));
  // The descriptor is noted now because the record will hold the new one after the peer's return.
  const net::Socket oldSocket = LinkAt(link.ulSocketId).ulAssocId;
  first.Reset();

  const RawSocket second = RawSocket::ConnectedTo(server, peerAddress.usPort);
  const ZantSocketInfo& listener = LinkAt(LinkAt(link.ulSocketId).ulListenId);
  // The accept step is called directly instead of through a tick, because a tick could read the
  // old socket first and notice the loss, which is just what must not happen here.
  ASSERT_TRUE(
      WaitUntil([&] { return ZantTliConnectPending(Protocol::Tcp, listener.ulAssocId, IdOf(listener)) == kSuccess; }));
  net::SockAddr unread;
  EXPECT_EQ(net::GetLocalAddress(oldSocket, unread), EBADF);
  // The new connection replaces the old one, so the uses stay at 3 and the connected count at 1;
  // counting it as an addition would keep the listener from ever being released.
  EXPECT_EQ(UsesOf(IdOf(listener)), 3u);
  EXPECT_EQ(Counter(GlobalStat::EstSrvConnNum), 1u);
  second.Send(Framed("again"));
  EXPECT_TRUE(TickUntil([&] { return !messages.empty(); }));
}

TEST_F(Links, AServerConnectLinkWithoutMemoryLeavesTheCountersAsTheyWere) {
  Start();
  const Link waiting = AwaitPeer(Loopback(FreePort()));
  ZantRegisterMemAlloc([](size_t) -> void* { return nullptr; });
  // Flipping the lowest bit gives a port that surely differs, such as 40001 for 40000. The request
  // thus fails for want of memory and not as a duplicate of the waiting peer.
  const ZantSockAddr other = Loopback(LinkAt(waiting.ulSocketId).sRemoteAddr.usPort ^ 1);
  Link refused;
  EXPECT_EQ(Create(ZANT_LINK_CONFIG_SERVER, Protocol::Tcp, &server, &other, refused), kFailure);
  EXPECT_EQ(Counter(GlobalStat::SrvConnNum), 1u);
  EXPECT_EQ(UsesOf(LinkAt(waiting.ulSocketId).ulListenId), 2u);
}

TEST_F(Links, AListenerThatNobodyAskedForGoesWithItsLastDependant) {
  Start();
  const ZantSockAddr peerAddress = Loopback(FreePort());
  const Link connected = AwaitPeer(peerAddress);
  const Link waiting = AwaitPeer(Loopback(1));
  Link duplicate;
  EXPECT_EQ(Create(ZANT_LINK_CONFIG_SERVER, Protocol::Tcp, &server, &peerAddress, duplicate), kFailure);
  RawSocket peer = RawSocket::ConnectedTo(server, peerAddress.usPort);
  ASSERT_TRUE(TickUntilEvent(connected, EstablishSucc));
  peer.Reset();
  // No tick has run since the reset, so the link is deleted while it still counts as connected.
  // Both its waiting use and its connection use must be given back, or the listener would outlive
  // the last link.
  EXPECT_EQ(Delete(connected), kSuccess);
  EXPECT_EQ(LinkNum(), 2u);
  EXPECT_EQ(Delete(waiting), kSuccess);
  EXPECT_EQ(LinkNum(), 0u);

  const Link again = AwaitPeer(peerAddress);
  // Listen takes over the listener that was made for the waiting link. From then on it belongs to
  // the user and stays when its last dependant goes.
  const Link listener = Listen(server);
  EXPECT_EQ(Delete(again), kSuccess);
  EXPECT_EQ(StateOf(listener), LinkState::Listening);
}

TEST_F(Links, OnlyTheRightNameDeletesALink) {
  Start();
  // The stamp is judged only for links made after this switch, so it comes before the link is
  // opened.
  SetUser(UserRequest::JudgeEstTime, uint8_t{1});
  const Link link = OpenUdp(server);
  const auto [name, id, stamp] = link;
  const std::pair<Link, Error> cases[] = {
      {{name, MaxSocketNum(), stamp}, Error::BadSocket},
      {{name, id + 1, stamp}, Error::BadSocket},
      {{kNone, id, stamp}, Error::AppConnectIdMismatch},
      {{name, id, stamp + 1}, Error::EstTimeMismatch},
  };
  for (const auto& [wrong, code] : cases) {
    EXPECT_EQ(Delete(wrong), kFailure);
    EXPECT_EQ(ErrorWord(), code);
  }
  EXPECT_EQ(Counter(GlobalStat::VerifyFailNum), 3u);
  EXPECT_EQ(Delete(link), kSuccess);
}

TEST_F(Links, ARefusedCloseStillReleasesTheRecord) {
  Start();
  const Link link = OpenUdp(server);
  // The hook closes the real descriptor and then reports failure. The plus sign turns the lambda
  // into a function pointer, which the cast below needs.
  const auto refuse = +[](uint32_t socket, int32_t*) { return net::Close(socket), kFailure; };
  ZantRegisterSocketHook(SocketHook::Close, reinterpret_cast<AnyFunction>(refuse));
  EXPECT_EQ(Delete(link), kFailure);
  EXPECT_EQ(ErrorWord(), Error::Failure);
  // The record is freed although the close failed; otherwise each such failure would use up a
  // place in the table for good.
  EXPECT_EQ(LinkNum(), 0u);
}

TEST_F(Links, ControlChecksItsValues) {
  Start();
  auto [link, peer] = ConnectToRawPeer();
  // The steps build on each other, so their order matters. Mode 0 is accepted after mode 1 but
  // refused after mode 2, and a CongestionOnset of 99 is refused until CongestionDiscard has been
  // set to 50.
  const struct {
    LinkRequest request;
    uint64_t value;
    uint32_t result;
  } steps[] = {
      {LinkRequest::RecvReportMode, 3, kFailure},    {LinkRequest::RecvReportMode, 1, kSuccess},
      {LinkRequest::RecvReportMode, 0, kSuccess},    {LinkRequest::RecvReportMode, 2, kSuccess},
      {LinkRequest::RecvReportMode, 0, kFailure},    {LinkRequest::SendMode, 1, kSuccess},
      {LinkRequest::SendMode, 0, kFailure},          {LinkRequest::CongestionOnset, 99, kFailure},
      {LinkRequest::CongestionDiscard, 0, kFailure}, {LinkRequest::CongestionDiscard, 50, kSuccess},
      {LinkRequest::CongestionOnset, 99, kSuccess},  {LinkRequest::AsynchronousMode, 1, kFailure},
      {LinkRequest::SctpPara, 1, kFailure},          {LinkRequest::TlsAtOnce, 2, kFailure},
      {LinkRequest::Blocking, 1, kSuccess},          {LinkRequest{20}, 0, kFailure},
  };
  for (const auto& [request, value, result] : steps) {
    EXPECT_EQ(Control(link, request, value), result) << int(request) << " " << value;
  }
  EXPECT_EQ(fcntl(static_cast<int>(ZantApiGetSocketIdFromZantLinkID(link.ulSocketId)), F_GETFL) & O_NONBLOCK, 0);
  // The new connect id takes effect at once: the link is then deleted under 77, with its socket id
  // and stamp unchanged.
  EXPECT_EQ(Control(link, LinkRequest::AppConnectId, 77u), kSuccess);
  EXPECT_EQ(Delete({77, link.ulSocketId, link.ulLinkEstTime}), kSuccess);
}

TEST_F(Links, SocketOptionsReachTheSocket) {
  Start();
  auto [link, peer] = ConnectToRawPeer();
  EXPECT_EQ(Control(link, LinkRequest::SocketOption, ZantSockOpt{OptLevel::Socket, OptName::Linger, {0x10001, 7}}),
            kSuccess);
  net::Linger linger = {};
  int32_t length = sizeof linger;
  EXPECT_EQ(ZantApiGetSockOpt(link.ulSocketId, net::kLevelSocket, net::kOptLinger, &linger, &length), kSuccess);
  EXPECT_EQ(linger.usOnOff, 1);
  EXPECT_EQ(linger.usSeconds, 7);

  int32_t service = 0x60;
  EXPECT_EQ(ZantApiSetSockOpt(link.ulSocketId, net::kLevelIp, net::kOptTypeOfService, &service, sizeof service),
            kSuccess);
  service = 0;
  EXPECT_EQ(ZantApiGetSockOpt(link.ulSocketId, net::kLevelIp, net::kOptTypeOfService, &service, &length), kSuccess);
  EXPECT_EQ(service, 0x60);

  EXPECT_EQ(Control(link, LinkRequest::SocketOption, ZantSockOpt{OptLevel::Socket, OptName::SendVpnId}), kFailure);
  EXPECT_THAT(log, HasSubstr("ZANT_SO_SENDVPNID only for socket WEZ!"));
}

TEST_F(Links, AnAsynchronousUserIsDrivenByItsQueue) {
  constexpr uint32_t kQueue = 9;
  // The callbacks below capture nothing, so the queue has to be static for them to reach it.
  static std::deque<ZantAsyMsg> queue;
  const ZantQueFunc functions = {
      [](const char*, uint32_t, uint32_t* id, uint32_t, uint32_t) { return *id = kQueue, kSuccess; },
      [](uint32_t, uint32_t, void* buffer, uint32_t size) {
        // A result of 0 tells the library that the queue is empty. Otherwise size bytes are copied
        // from the front, so size must not exceed that of one ZantAsyMsg.
        if (queue.empty()) return 0u;
        std::memcpy(buffer, &queue.front(), size);
        queue.pop_front();
        return size;
      },
      [](uint32_t) { return kSuccess; }};
  setup.beforeAlloc = [&] { ZantRegisterCallBackFunc(CallBackTable::MessageQueue, &functions); };
  Start();
  ASSERT_EQ(SetUser(UserRequest::AsynchronousMode, uint8_t{1}), kSuccess);
  const RawSocket listener = RawSocket::Listener();
  const Link link = Connect(listener.Address());
  const RawSocket peer = listener.Accept();
  const auto socket = static_cast<uint16_t>(ZantApiGetSocketIdFromZantLinkID(link.ulSocketId));
  const auto post = [](uint32_t magic, uint32_t descriptor, AsyEvent event) {
    queue.push_back({magic, kQueue, 0, static_cast<uint16_t>(descriptor), event});
    ZantTickTask();
  };

  // The message has the wrong magic and names a descriptor that belongs to no link, so it must be
  // dropped without touching that descriptor.
  post(0, listener.Handle(), AsyEvent::Readable);
  EXPECT_NE(fcntl(static_cast<int>(listener.Handle()), F_GETFD), -1) << "a malformed message closed a descriptor";
  EXPECT_THAT(EventsOf(link), IsEmpty());

  post(kAsyMagic, socket, AsyEvent::Connected);
  EXPECT_EQ(Send(link, "out"), kSendDone);
  peer.Send(Framed("in"));
  net::Readiness ready;
  // The bytes must have reached the socket before the message is posted, since the Readable
  // message is what makes the library read.
  net::Select(socket, {.bReadable = true}, kPatience.count(), ready);
  post(kAsyMagic, socket, AsyEvent::Readable);
  EXPECT_THAT(Texts(), ElementsAre("in"));
  post(kAsyMagic, socket, AsyEvent::PeerClosed);
  EXPECT_THAT(EventsOf(link), ElementsAre(EstablishSucc, Unestablish));
}

}  // namespace

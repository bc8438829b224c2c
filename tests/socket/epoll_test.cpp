/*
 * Tests the epoll variant of the component's tick, which an ordinary start does not prepare.
 * Supply creates the descriptors and arrays it works on, Watch registers a link's socket, and
 * WatchedConnect also puts the link on the list of pending connects. A test then waits until the
 * sockets are ready and runs a tick, so that the outcome does not depend on timing. TearDown takes
 * the supplied parts away again.
 */
#include "socket/epoll/registration.h"
#include "socket/epoll/tick.h"
#include "socket/socket_fixture.h"
#include "socket/table/link_list.h"
#include "support/wait.h"

namespace {

using namespace zant;
using testing::ElementsAre;
using testing::IsEmpty;

class EpollTick : public SocketTest {
 protected:
  void SetUp() override { Start(); }

  // What a user of the epoll tick has to provide.
  void Supply() {
    net::EpollCreate(gsZantDbSocketGlobal.iEpfd);
    net::EpollCreate(gListenEpollFd);
    // The component is given bare pointers into these vectors, so they must not be resized while
    // it uses them. There is one element for each possible socket.
    ready_.resize(MaxSocketNum());
    nodes_.resize(MaxSocketNum());
    gpsZantEpollEvent = ready_.data();
    Connecting().pstListNode = nodes_.data();
  }

  void TearDown() override {
    // The descriptors go back to -1 and the pointers are dropped before the base class tears down,
    // so that nothing in the component still refers to this fixture's storage.
    for (int32_t* descriptor : {&gsZantDbSocketGlobal.iEpfd, &gListenEpollFd})
      net::Close(std::exchange(*descriptor, -1));
    gpsZantEpollEvent = nullptr;
    Connecting() = {};
    SocketTest::TearDown();
  }

  static ZantLinkList& Connecting() { return gsZantDbSndRcvGlobal.stConnectingList; }
  static uint32_t SocketOf(const Link& link) { return LinkAt(link.ulSocketId).ulShrAssocId; }

  static Link Watch(const Link& link, uint32_t bits = net::kEpollReadable) {
    EXPECT_EQ(ZantAddToEpollFd(link.ulSocketId, SocketOf(link), bits), kSuccess);
    return link;
  }

  Link WatchedConnect(const ZantSockAddr& remote) {
    // The completion of a TCP connect is reported as writability, so a connecting socket is
    // watched for both.
    const Link link = Watch(Connect(remote), net::kEpollReadable | net::kEpollWritable);
    ZantAddToLinkList(Connecting(), link.ulSocketId);
    return link;
  }

  // Waits for readiness without consuming it. The outcome is not checked here, since the tick that
  // follows shows whether the event was there.
  static void AwaitReady(const Link& link, net::Readiness wanted = {.bReadable = true}) {
    net::Readiness ready;
    net::Select(SocketOf(link), wanted, static_cast<uint32_t>(kPatience.count()), ready);
  }

  std::vector<net::EpollEvent> ready_;
  std::vector<ZantLinkListNode> nodes_;
};

TEST_F(EpollTick, EveryRegistrationFailsAfterAnOrdinaryStartUp) {
  const uint32_t socket = SocketOf(Listen(Loopback(FreePort())));
  const std::function<uint32_t()> calls[] = {
      [&] { return ZantAddToEpollFd(0, socket, 1); },
      [&] { return ZantModifyInEpollFd(0, socket, 1); },
      [&] { return ZantDelFromEpollFd(socket); },
      [&] { return ZantSetSocketInEpollFd(gListenEpollFd, 0, socket, 1); },
      [&] { return ZantAddToDevpollFd(0, socket, 1); },
      [&] { return ZantDelFromDevpollFd(socket); },
      [&] { return ZantEpollCheckSocketTickTask(), kFailure; },
  };
  for (const auto& call : calls) {
    // The word is cleared before each call, so an error left by the previous one cannot pass for
    // this one's.
    ZantSetErrorCode(Error::None);
    EXPECT_EQ(call(), kFailure);
    EXPECT_EQ(ErrorWord(), Error::CallFailed);
  }
}

TEST_F(EpollTick, OneTickAcceptsOnTwoListenersAndCompletesOrFailsConnects) {
  Supply();
  const ZantSockAddr addresses[] = {Loopback(FreePort()), Loopback(FreePort())};
  const Link listeners[] = {Watch(Listen(addresses[0])), Watch(Listen(addresses[1]))};
  // The raw peer goes to the first listener and the link below to the second, so each has one
  // connection to accept.
  const RawSocket peer = RawSocket::ConnectedTo(addresses[0]);
  // It owns a port but never listens, so a connect to it is refused.
  const RawSocket deaf(Protocol::Tcp);
  const Link good = WatchedConnect(addresses[1]);
  const Link refused = WatchedConnect(deaf.Address());
  for (const Link& link : {listeners[0], listeners[1], refused}) AwaitReady(link);
  AwaitReady(good, {.bWritable = true});

  ZantEpollCheckSocketTickTask();
  EXPECT_EQ(accepted.size(), 2U);
  EXPECT_THAT(EventsOf(good), ElementsAre(LinkEvent::EstablishSucc));
  EXPECT_THAT(EventsOf(refused), ElementsAre(LinkEvent::EstablishFailure));
  EXPECT_EQ(StateOf(refused), LinkState::Failed);
  EXPECT_THAT(ListedLinks(Connecting()), IsEmpty());
  // The epoll tick does not move the component's clock.
  EXPECT_EQ(Now(), 0U);
}

TEST_F(EpollTick, EveryListedConnectTimesOutAndAStrayEventIsSkipped) {
  Supply();
  // With two tries allowed, the first tick must stay silent and the second must fail both links.
  // Failing one link takes it off the list, and the walk must still reach the other.
  Options().ulConnectMaxTryTimes = 2;
  const RawSocket listener = RawSocket::Listener();
  // Their sockets are not registered, so their completion is never seen.
  const Link links[] = {Connect(listener.Address()), Connect(listener.Address())};
  for (const Link& link : links) ZantAddToLinkList(Connecting(), link.ulSocketId);
  // MaxSocketNum() is one past the last valid id. The two waiting connections make the listener
  // readable, so the tick really receives an event that matches no link.
  ZantAddToEpollFd(MaxSocketNum(), listener.Handle(), net::kEpollReadable);

  ZantEpollCheckSocketTickTask();
  EXPECT_THAT(events, IsEmpty());
  ZantEpollCheckSocketTickTask();
  for (const Link& link : links) EXPECT_THAT(EventsOf(link), ElementsAre(LinkEvent::EstablishFailure));
}

TEST_F(EpollTick, AcceptingStopsWhenTheUserDeletesTheListener) {
  Supply();
  const ZantSockAddr address = Loopback(FreePort());
  const Link listener = Watch(Listen(address));
  const RawSocket peers[] = {RawSocket::ConnectedTo(address), RawSocket::ConnectedTo(address)};
  // Two peers are waiting, but the callback for the first deletes the listener. The accept loop
  // has to notice this, or it would go on with a closed socket and leave an error.
  onNewConnection = [&](const Link&) { return Delete(listener); };
  AwaitReady(listener);
  ZantEpollCheckSocketTickTask();
  EXPECT_EQ(accepted.size(), 1U);
  EXPECT_EQ(ErrorWord(), Error::None) << Log();
}

TEST_F(EpollTick, AResetSendsAServerConnectLinkBackToWaiting) {
  Supply();
  const ZantSockAddr local = Loopback(FreePort()), remote = Loopback(FreePort());
  Link link;
  ASSERT_EQ(Create(ZANT_LINK_CONFIG_SERVER, Protocol::Tcp, &local, &remote, link), kSuccess);
  // The link accepts only the remote end it was created with, so the peer has to come from that
  // port.
  RawSocket peer = RawSocket::ConnectedTo(local, remote.usPort);
  // The connection is made with the ordinary tick, and the link is watched only afterwards, so the
  // epoll tick sees just the reset.
  ASSERT_TRUE(TickUntilEvent(link, LinkEvent::EstablishSucc));
  Watch(link);
  peer.Reset();
  AwaitReady(link);
  ZantEpollCheckSocketTickTask();
  EXPECT_THAT(EventsOf(link), ElementsAre(LinkEvent::EstablishSucc, LinkEvent::Unestablish));
  // A link of this kind is not failed by the loss of its peer: it reports Unestablish and waits
  // for a new connection.
  EXPECT_EQ(StateOf(link), LinkState::Connecting);
}

}  // namespace

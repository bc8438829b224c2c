#include <deque>
#include <random>

#include "socket/io/link_buffers.h"
#include "socket/io/send_ring.h"
#include "socket_fixture.h"
#include "support/wait.h"

namespace {

using namespace zant;
using testing::_;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using enum LinkEvent;
using enum SendOutcome;

// Far more than the socket buffers of ConnectToRawPeer take, and different at every place.
std::string Large() {
  std::string text;
  for (int i = 0; text.size() < 100'000; ++i) text += std::to_string(i) + ",";
  return text;
}

class Sending : public SocketTest {
 protected:
  std::string ReadAll(RawSocket& peer, size_t length) {
    std::string arrived;
    EXPECT_TRUE(TickUntil([&] { return (arrived += peer.Drain()).size() >= length; }));
    return arrived;
  }

  // A client whose connect is not completed until the next tick, so that all it is given is queued.
  Link ConnectingLink() { return Connect(listener.Address()); }

  const RawSocket listener = RawSocket::Listener();
};

class EitherStore : public Sending, public testing::WithParamInterface<BufferMode> {
  void SetUp() override {
    setup.buffers = GetParam();
    Start();
    SetUser(UserRequest::SendBufferSize, 200'000u);
  }
};

INSTANTIATE_TEST_SUITE_P(, EitherStore, testing::Values(BufferMode::Static, BufferMode::Dynamic),
                         [](const auto& row) { return row.param == BufferMode::Static ? "Ring" : "List"; });

TEST_P(EitherStore, MessagesBehindAStalledOneQueueAndArriveInOrder) {
  auto [link, peer] = ConnectToRawPeer();
  EXPECT_EQ(Send(link, "at once;"), kSendDone);
  const std::string large = Large();
  uint32_t sentLen = 0;
  EXPECT_EQ(Send(link, large, 1, &sentLen), kSendQueued);
  EXPECT_GT(sentLen, 0u);
  EXPECT_EQ(Send(link, "second;", 2), kSendQueued);
  EXPECT_EQ(Send(link, "third;", 3), kSendQueued);

  const std::string expected = "at once;" + large + "second;third;";
  EXPECT_TRUE(ReadAll(peer, expected.size()) == expected);
  EXPECT_THAT(results, ElementsAre(FieldsAre(1, Sent, large.size()), FieldsAre(2, Sent, 7), FieldsAre(3, Sent, 6)));
}

TEST_P(EitherStore, APartlySentMessageThatTimesOutTakesTheLinkDown) {
  SetUser(UserRequest::DataLifeTime, 2u);
  auto [link, peer] = ConnectToRawPeer();
  ASSERT_EQ(Send(link, Large(), 1), kSendQueued);
  Tick();
  Tick();
  EXPECT_THAT(results, IsEmpty());
  onSendResult = [this](const Link& broken) { EXPECT_EQ(Send(broken, "next"), kSendNotSetUp); };
  Tick();
  EXPECT_THAT(results, ElementsAre(FieldsAre(1, TimedOut, _)));
  EXPECT_THAT(EventsOf(link), ElementsAre(EstablishSucc, Unestablish));
}

TEST_P(EitherStore, TheUserMayDeleteTheLinkFromASendResult) {
  const Link link = ConnectingLink();
  for (const uint32_t context : {1, 2}) Send(link, "text", context);
  onSendResult = [](const Link& reported) { Delete(reported); };
  ASSERT_TRUE(TickUntil([&] { return !results.empty(); }));
  if (GetParam() == BufferMode::Dynamic) {
    EXPECT_THAT(results, ElementsAre(FieldsAre(1, Sent, 4), FieldsAre(2, Emptied, 0)));
  } else {
    EXPECT_THAT(results, ElementsAre(FieldsAre(1, Sent, 4)));
  }
}

TEST_P(EitherStore, CongestionBeginsAboveTheOnsetAndEndsAtTheDiscardLevel) {
  SetUser(UserRequest::SendBufferSize, 16u * 128 - 28);  // Like the pool, it then holds sixteen of the messages below.
  SetUser(UserRequest::CongestionDiscard, uint8_t{25});
  SetUser(UserRequest::CongestionOnset, uint8_t{50});
  const Link link = ConnectingLink();
  const std::string message(100, 'm');
  for (int i = 0; i < 8; ++i) Send(link, message);
  EXPECT_THAT(EventsOf(link), IsEmpty());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Send(link, message), kSendQueued);
  EXPECT_EQ(Send(link, message), kSendStoreFull);

  size_t sentAtCease = 0;
  onEvent = [&](const Link&, LinkEvent) { sentAtCease = results.size(); };
  ASSERT_TRUE(TickUntil([&] { return results.size() == 16; }));
  EXPECT_THAT(EventsOf(link), ElementsAre(SendBuffCongestion, EstablishSucc, SendBuffCongestionCease));
  EXPECT_EQ(sentAtCease, 12u);
}

TEST_P(EitherStore, UnsentMessagesCanBeTakenBackUntilTheLinkIsUp) {
  const Link link = ConnectingLink();
  for (const uint32_t context : {1, 2, 3}) Send(link, "text", context);
  ZantUnSndDataInfo taken[2] = {};
  uint32_t count = 0;
  uint32_t left = 0;
  const auto retrieve = [&] {
    return ZantRetrieveUnSndDataInfo(link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime, 2, taken, &count, &left);
  };
  ASSERT_EQ(retrieve(), kSuccess);
  EXPECT_THAT(std::span(taken, count), ElementsAre(FieldsAre(1, 0, 0), FieldsAre(2, 0, 0)));
  EXPECT_EQ(left, 1u);

  ASSERT_TRUE(TickUntil([&] { return !results.empty(); }));
  EXPECT_THAT(results, ElementsAre(FieldsAre(3, Sent, 4)));
  EXPECT_EQ(retrieve(), kFailure);
  EXPECT_EQ(ErrorWord(), Error::StillConnected);
}

TEST_P(EitherStore, AShutdownWaitsForTheQueue) {
  auto [link, peer] = ConnectToRawPeer();
  const std::string large = Large();
  ASSERT_EQ(Send(link, large), kSendQueued);
  EXPECT_EQ(ZantShutdownConnect(link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime, 2), kFailure);
  EXPECT_EQ(ZantShutdownConnect(link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime, kShutdownSend), kSuccess);
  EXPECT_EQ(Send(link, "late"), kSendShutDown);
  std::string arrived;
  RawSocket& reader = peer;
  ASSERT_TRUE(TickUntil([&] { return arrived += reader.Drain(), reader.SawEnd(); }));
  EXPECT_TRUE(arrived == large);
}

TEST_P(EitherStore, EmptyingReportsEveryMessage) {
  SetUser(UserRequest::SendBufferSize, 100u);  // Two of these fill a ring to its last byte.
  const Link link = ConnectingLink();
  for (const uint32_t context : {1, 2}) EXPECT_EQ(Send(link, std::string(36, 'x'), context), kSendQueued);
  EXPECT_EQ(ZantInitLinkSndRcvBuffer(link.ulSocketId), kSuccess);
  EXPECT_THAT(results, ElementsAre(FieldsAre(1, Emptied, 0), FieldsAre(2, Emptied, 0)));
  EXPECT_EQ(QueuedMessageNum(LinkAt(link.ulSocketId)), 0u);
}

TEST_F(Sending, DeletingALinkReportsItsQueueAndReturnsAllMemory) {
  Start();
  const uint32_t memory = gsZantDbSocketGlobal.ulMemAllocSize;
  auto [link, peer] = ConnectToRawPeer();
  for (const uint32_t context : {1, 2, 3}) ASSERT_EQ(Send(link, Large(), context), kSendQueued);
  EXPECT_EQ(Delete(link), kSuccess);
  EXPECT_THAT(results, ElementsAre(FieldsAre(1, Emptied, 0), FieldsAre(2, Emptied, 0), FieldsAre(3, Emptied, 0)));
  EXPECT_EQ(gpsZantDbAppUser[user].gpsZantDynIdleNode->ulIdleNodeNum, setup.nodeNum);
  EXPECT_EQ(gsZantDbSocketGlobal.ulMemAllocSize, memory);
}

TEST_F(Sending, AHugeMessageIsHeldAloneBesideTheRing) {
  setup.buffers = BufferMode::Static;
  Start();
  auto [link, peer] = ConnectToRawPeer();
  const std::string large = Large();
  EXPECT_EQ(Send(link, large, 1), kSendQueued);
  EXPECT_EQ(Send(link, "behind it"), kSendRefused);
  EXPECT_TRUE(ReadAll(peer, large.size()) == large);
  EXPECT_THAT(results, ElementsAre(FieldsAre(1, Sent, large.size())));

  const Link other = ConnectingLink();
  EXPECT_EQ(Send(other, "before it"), kSendQueued);
  EXPECT_EQ(Send(other, std::string(4096, 'x')), kSendRefused);
}

TEST_F(Sending, APartlySentMessageThatCannotBeStoredTakesTheLinkDown) {
  setup.buffers = BufferMode::Static;
  setup.para.ucHoldHugeSndData = 0;
  Start();
  const ZantSockAddr server = Loopback(FreePort());
  Listen(server);
  const RawSocket peer = RawSocket::ConnectedTo(server);
  const Link link = AwaitAccepted();
  EXPECT_EQ(Send(link, std::string(16 << 20, 'x')), kSendStoreFull);
  EXPECT_EQ(ErrorWord(), Error::Abnormal);
  EXPECT_THAT(EventsOf(link), ElementsAre(EstablishSucc, Unestablish));
  EXPECT_EQ(Send(link, "next"), kSendShutDown);
}

TEST_F(Sending, AFullSocketRefusesUnlessTheOptionQueues) {
  Start();
  auto [link, peer] = ConnectToRawPeer();
  const net::Socket socket = LinkAt(link.ulSocketId).ulAssocId;
  const Link full = link;
  const std::vector<uint8_t> filler(4096);
  const auto sendOnFullSocket = [&] {
    for (uint32_t sent = 1; sent != 0;) net::Send(socket, filler, 0, sent);
    return Send(full, "x");
  };
  // The socket gains a little room for as long as acknowledgements are under way.
  EXPECT_TRUE(WaitUntil([&] { return sendOnFullSocket() == kSendNotWritable; }));
  ASSERT_EQ(SwitchOn(ComponentOption::BufferWhenUnwritable), kSuccess);
  EXPECT_TRUE(WaitUntil([&] { return sendOnFullSocket() == kSendQueued; }));
}

TEST_F(Sending, ALinkWithoutAStoreLeavesTheRestToItsUser) {
  Start();
  auto [link, peer] = ConnectToRawPeer();
  Control(link, LinkRequest::SendMode, SendMode::AppSuControl);
  uint32_t sentLen = 0;
  EXPECT_EQ(Send(link, Large(), 0, &sentLen), kSendQueued);
  EXPECT_EQ(ReadAll(peer, sentLen), Large().substr(0, sentLen));
  EXPECT_EQ(packetsHeld, 0);
}

TEST_F(Sending, APeerThatHasResetFailsTheSendWithoutASignal) {
  Start();
  auto [link, peer] = ConnectToRawPeer();
  const Link reset = link;
  peer.Reset();
  ASSERT_TRUE(WaitUntil([&] { return Send(reset, "x") == kSendWriteFailed; }));
  EXPECT_EQ(Send(link, "again"), kSendWriteFailed);
  EXPECT_TRUE(TickUntilEvent(link, Unestablish));
}

TEST_F(Sending, ADatagramLeavesFromTheLinkOnItsLocalEndPoint) {
  Start();
  RawSocket peer(Protocol::Udp);
  const ZantSockAddr remote = peer.Address();
  const ZantSockAddr local = Loopback(FreePort());
  const auto send = [&](const std::string& text) {
    return ZantUDPSendto(0, 0, 0, 0, &local, &remote, static_cast<uint32_t>(text.size()), text.data());
  };
  EXPECT_EQ(send("nobody is bound"), kSendNoLink);
  OpenUdp(local);
  EXPECT_EQ(send(""), kSendRefused);
  EXPECT_EQ(send(std::string(70'000, 'x')), kSendRefused);
  EXPECT_EQ(send("datagram"), kSendDone);
  EXPECT_EQ(ReadAll(peer, 8), "datagram");
}

// The sender keeps the socket that it found for a local address; each change of the links must still be seen.
TEST_F(Sending, ADatagramFollowsTheLinksOnItsLocalEndPointAsTheyComeAndGo) {
  Start();
  RawSocket peer(Protocol::Udp);
  const ZantSockAddr remote = peer.Address();
  const ZantSockAddr first = Loopback(FreePort());
  const ZantSockAddr second = Loopback(FreePort());
  const auto send = [&](const ZantSockAddr& local, const std::string& text) {
    return ZantUDPSendto(0, 0, 0, 0, &local, &remote, static_cast<uint32_t>(text.size()), text.data());
  };
  const Link one = OpenUdp(first);
  EXPECT_EQ(send(first, "a"), kSendDone);
  EXPECT_EQ(send(second, "-"), kSendNoLink);
  const Link two = OpenUdp(second);
  EXPECT_EQ(send(second, "b"), kSendDone);
  EXPECT_EQ(send(first, "c"), kSendDone);
  Delete(one);
  EXPECT_EQ(send(first, "-"), kSendNoLink);
  EXPECT_EQ(send(second, "d"), kSendDone);
  Delete(two);
  EXPECT_EQ(send(second, "-"), kSendNoLink);
  OpenUdp(second);
  EXPECT_EQ(send(second, "e"), kSendDone);
  EXPECT_EQ(ReadAll(peer, 5), "abcde");
}

TEST_F(Sending, TheRingKeepsOrderAndContentThroughEveryWrap) {
  Start();
  std::vector<uint8_t> area(200);
  ZantSendBuffHead ring = {.psBuffStart = area.data(), .ulAreaLen = 200};
  ResetRing(ring);
  std::deque<std::string> model;
  std::minstd_rand random(1);
  int exactlyFull = 0;
  for (int step = 0; step < 20'000; ++step) {
    if (random() % 2 == 0) {
      const std::string text(1 + random() % 12 * 3, static_cast<char>('a' + step % 26));
      if (AppendToRing(ring, {.ulDataLen = static_cast<uint32_t>(text.size())}, text.data(), 0) == kSuccess) {
        model.push_back(text);
      } else {
        ASSERT_FALSE(model.empty());
      }
    } else if (!model.empty()) {
      const uint8_t* data = RingDataAt(ring.psGet);
      ASSERT_EQ(std::string(data, data + RingHeaderAt(ring.psGet).sInfo.ulDataLen), model.front());
      RemoveOldestFromRing(ring);
      model.pop_front();
    }
    ASSERT_EQ(ring.ulMsgNum, model.size());
    exactlyFull += !model.empty() && ring.psGet == ring.psSet;
  }
  EXPECT_GT(exactlyFull, 0);
}

}  // namespace

/*
 * Follows received bytes from the socket to the user for datagram and stream links, in the modes
 * that push a message, announce it for pulling or only indicate data. Raw peers send the bytes; a
 * tick reads them, frames them for streams and calls onData, and the fixture records what was
 * announced and pulled. Where the result depends on how much one read takes, AwaitBytes holds the
 * tick back until everything has arrived. The last part repeats the framing checks for both kinds
 * of framer, whose delivered messages differ by their heads.
 */
#include "socket/io/delivery.h"
#include "socket/table/end_point.h"
#include "socket_fixture.h"
#include "support/wait.h"

namespace {

using namespace zant;
using testing::ElementsAre;
using testing::HasSubstr;
using enum LinkEvent;

class Receiving : public SocketTest {
 protected:
  bool AwaitMessages(size_t count) {
    return TickUntil([&] { return messages.size() >= count; });
  }

  // Waits without a tick, so that the next read takes all the bytes at once.
  static void AwaitBytes(const Link& link, size_t count) {
    ASSERT_TRUE(WaitUntil([&] {
      uint32_t waiting = 0;
      return net::Control(LinkAt(link.ulSocketId).ulAssocId, net::kGetBytesWaiting, waiting) == 0 && waiting >= count;
    }));
  }

  const ZantSockAddr local = Loopback(FreePort());
};

TEST_F(Receiving, DatagramsComeWithTheirSendersOverBothFamiliesOnOnePort) {
  Start();
  for (const bool ipV6 : {false, true}) {
    if (ipV6 && !HasIpv6Loopback()) GTEST_SKIP() << kNoIpv6Loopback;
    const ZantSockAddr address = Loopback(local.usPort, ipV6);
    // The link of the first pass is not deleted, so in the second pass both families are open on
    // the same port number.
    const Link link = OpenUdp(address);
    for (const std::string_view text : {"one", "two", "three"}) {
      // A new sender for each datagram gives each its own port, so an address left over from the
      // one before would be noticed.
      const RawSocket sender(Protocol::Udp, Loopback(0, ipV6));
      messages.clear();
      sender.SendTo(text, address);
      ASSERT_TRUE(AwaitMessages(1));
      EXPECT_EQ(messages[0].text, text);
      EXPECT_EQ(messages[0].linkId, link.ulSocketId);
      EXPECT_TRUE(ZantDbEndPointIsSame(messages[0].sender, sender.Address()));
    }
  }
}

TEST_F(Receiving, OddDatagramsDoNotBlockTheOnesBehindThem) {
  Start();
  OpenUdp(local);
  const RawSocket sender(Protocol::Udp);
  // Sends an odd datagram with an ordinary one behind it and returns the pull result for each one
  // announced. A single kPullDone therefore means that the odd one was never announced.
  const auto pullResults = [&](const std::string& odd) {
    messages.clear();
    sender.SendTo(odd, local);
    sender.SendTo("next", local);
    EXPECT_TRUE(TickUntil([&] { return !messages.empty() && messages.back().text == "next"; }));
    std::vector<uint32_t> pulled;
    for (const Message& message : messages) pulled.push_back(message.pullResult);
    return pulled;
  };
  EXPECT_THAT(pullResults(std::string(20'000, 'x')), ElementsAre(kPullFailed, kPullDone));
  EXPECT_THAT(pullResults(""), ElementsAre(kPullDone));
  // The options add up, so the order counts: an empty datagram is first dropped in silence, then
  // announced but pulled as nothing, and with both options on pulled as kPullEmptyDatagram.
  SwitchOn(ComponentOption::UdpZeroPayload);
  EXPECT_THAT(pullResults(""), ElementsAre(kPullNothing, kPullDone));
  SwitchOn(ComponentOption::ReturnZeroPayloadError);
  EXPECT_THAT(pullResults(""), ElementsAre(kPullEmptyDatagram, kPullDone));
}

// Every datagram already waiting goes up in one step, up to the bound of one task; the rest in the next.
TEST_F(Receiving, OneStepTakesEveryDatagramThatWaitsUpToTheBound) {
  constexpr uint32_t kRoom = 1 << 20;  // Holds the whole burst, whatever the system's default.
  Start();
  const Link link = OpenUdp(local);
  ASSERT_EQ(Control(link, LinkRequest::SocketOption, ZantSockOpt{OptLevel::Socket, OptName::RecvBuffer, {kRoom}}),
            kSuccess);
  const RawSocket sender(Protocol::Udp);
  // The loop runs up to and including the bound, so one datagram more than a step may take is
  // waiting; it carries the bound itself as its text.
  for (uint32_t i = 0; i <= kMaxDeliveries; ++i) sender.SendTo(std::to_string(i), local);
  Tick();
  ASSERT_EQ(messages.size(), kMaxDeliveries);
  EXPECT_EQ(messages.back().text, std::to_string(kMaxDeliveries - 1));
  Tick();
  ASSERT_EQ(messages.size(), kMaxDeliveries + 1);
  EXPECT_EQ(messages.back().text, std::to_string(kMaxDeliveries));
}

TEST_F(Receiving, ADatagramLeftForLaterIsAnnouncedOnceAStep) {
  pullWhenAnnounced = false;
  Start();
  OpenUdp(local);
  const RawSocket sender(Protocol::Udp);
  for (const std::string_view text : {"one", "three"}) sender.SendTo(text, local);
  Tick();
  Tick();
  // Both entries are the length of "one". As long as it is not pulled, "three", with its 5 bytes,
  // is not announced.
  EXPECT_THAT(announced, ElementsAre(3, 3));
}

// A datagram that one link's user leaves unpulled neither stops another link's datagrams nor loses its own sender.
TEST_F(Receiving, ADatagramLeftUnpulledWaitsWhileOtherLinksGoOn) {
  Start();
  const Link idle = OpenUdp(local);
  const ZantSockAddr busyAddress = Loopback(FreePort());
  const Link busy = OpenUdp(busyAddress);
  onData = [&](const Link& announcing) {
    if (announcing.ulSocketId != busy.ulSocketId) return kSuccess;
    Message message;
    Pull(busy, message);
    const std::lock_guard lock(mutex);
    messages.push_back(message);
    return kSuccess;
  };
  pullWhenAnnounced = false;
  const RawSocket sender(Protocol::Udp);
  sender.SendTo("left", local);
  Tick();
  for (const std::string_view text : {"one", "two"}) sender.SendTo(text, busyAddress);
  Tick();
  Tick();
  EXPECT_THAT(Texts(), ElementsAre("one", "two"));
  // The first tick announces "left" (4). The second announces it again and then "one" and "two"
  // (3, 3), and the third has only "left" to announce (4).
  EXPECT_THAT(announced, ElementsAre(4, 4, 3, 3, 4)) << "the left datagram is announced once a step";

  Message later;
  EXPECT_EQ(Pull(idle, later), kPullDone);
  EXPECT_EQ(later.text, "left");
  EXPECT_TRUE(ZantDbEndPointIsSame(later.sender, sender.Address()));
  EXPECT_EQ(Pull(idle, later), kPullNothing);
}

// The step goes on to the next datagram only while the user pulls from this link, takes it and keeps the link.
TEST_F(Receiving, ADatagramSocketGoesOnOnlyWhileItsUserPullsFromIt) {
  enum class From { ThisLink, AnotherLink };
  struct Case {
    const char* name;
    From pulledFrom;
    uint32_t answer;
    bool deletes;
    size_t announcedInAStep;
  };
  const Case cases[] = {
      {"pulls", From::ThisLink, kSuccess, false, 3},
      {"pulls and refuses", From::ThisLink, kFailure, false, 1},
      {"pulls from another link", From::AnotherLink, kSuccess, false, 1},
      {"pulls and deletes the link", From::ThisLink, kSuccess, true, 1},
  };
  RawSocket peer(Protocol::Udp);
  const ZantSockAddr remote = peer.Address();
  const ZantSockAddr otherEnd = Loopback(FreePort());
  Start();
  pullWhenAnnounced = false;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Link link = OpenUdp(local, &remote);
    const Link other = OpenUdp(otherEnd);
    ASSERT_EQ(Control(link, LinkRequest::RecvReportMode, RecvMode::DataIndication), kSuccess);
    announced.clear();
    onData = [&](const Link& announcing) {
      if (announcing.ulSocketId != link.ulSocketId) return kSuccess;
      Message message;
      // Pulling from the other link finds nothing and leaves the waiting datagram where it was, so
      // going on would only announce the same one again.
      Pull(test.pulledFrom == From::ThisLink ? link : other, message);
      if (test.deletes) {
        EXPECT_EQ(Delete(link), kSuccess);
      }
      return test.answer;
    };
    for (const std::string_view text : {"one", "two", "three"}) peer.SendTo(text, local);
    Tick();
    EXPECT_EQ(announced.size(), test.announcedInAStep);
    // The callback refers to this round's links and must not outlive them. Deleting the link also
    // closes its socket, so datagrams left unread do not reach the next case.
    onData = nullptr;
    Delete(link);
    Delete(other);
  }
}

TEST_F(Receiving, AConnectedUdpLinkDeliversInEveryMode) {
  Start();
  RawSocket peer(Protocol::Udp);
  const ZantSockAddr remote = peer.Address();
  const Link link = OpenUdp(local, &remote);
  for (const RecvMode mode : {RecvMode::Push, RecvMode::AnnounceAndPull, RecvMode::DataIndication}) {
    ASSERT_EQ(Control(link, LinkRequest::RecvReportMode, mode), kSuccess);
    messages.clear();
    // The empty datagram in the middle is read as zero bytes, which on a stream would mean the
    // end. Here it is skipped, and the link goes on to "two".
    for (const std::string_view text : {"one", "", "two"}) peer.SendTo(text, local);
    ASSERT_TRUE(AwaitMessages(2));
    EXPECT_THAT(Texts(), ElementsAre("one", "two"));
  }
  EXPECT_EQ(Send(link, "back"), kSendDone);
  EXPECT_TRUE(WaitUntil([&] { return peer.Drain() == "back"; }));
}

// A connected datagram socket reads the refusal of its peer's port as a failed read, so the link goes down; only a
// link without a peer of its own hands such errors to its user.
TEST_F(Receiving, AConnectedUdpLinkGoesDownWhenItsPeerRefusesADatagram) {
  Start();
  RawSocket peer(Protocol::Udp);
  const ZantSockAddr remote = peer.Address();
  const Link link = OpenUdp(local, &remote);
  peer.Close();
  // The send itself succeeds because a datagram is not acknowledged; the refusal comes back later
  // and is met by the read in a tick.
  EXPECT_EQ(Send(link, "gone"), kSendDone);
  EXPECT_TRUE(TickUntilEvent(link, Unestablish)) << Log();
}

TEST_F(Receiving, AnAnnouncedMessageWaitsUntilItIsPulled) {
  setup.framer = Framer::Convert;
  pullWhenAnnounced = false;
  Start();
  auto [link, peer] = ConnectToRawPeer();
  Message message;
  EXPECT_EQ(Pull(link, message), kPullFailed);
  ASSERT_EQ(Control(link, LinkRequest::RecvReportMode, RecvMode::AnnounceAndPull), kSuccess);
  peer.Send("3:one3:two5:th");
  // The 14 bytes are two whole messages of 5 and the first 4 bytes of a third. The announcement
  // gives 5, one message with its head, and is not repeated by the second tick.
  AwaitBytes(link, 14);
  Tick();
  Tick();
  EXPECT_THAT(announced, ElementsAre(5));
  for (const std::string_view text : {"3:one", "3:two"}) {
    EXPECT_EQ(Pull(link, message), kPullDone);
    EXPECT_EQ(message.text, text);
  }
  // The unfinished "5:th" is still in the buffer but does not count as a message to pull.
  EXPECT_EQ(Pull(link, message), kPullNothing);
}

TEST_F(Receiving, AStreamThatIsOnlyAnnouncedStillShowsThePeersClose) {
  Start();
  auto [link, peer] = ConnectToRawPeer();
  Control(link, LinkRequest::RecvReportMode, RecvMode::DataIndication);
  peer.Send("bytes");
  peer.Close();
  ASSERT_TRUE(TickUntilEvent(link, Unestablish));
  EXPECT_THAT(Texts(), ElementsAre("bytes"));
  // A stream read of zero bytes is the peer's close, and that is the reason recorded for the loss.
  // The data sent before it has still been delivered.
  EXPECT_EQ(ErrorWord(), Error::ZeroLength);
  Message message;
  EXPECT_EQ(Pull(link, message), kPullNotSetUp);
}

TEST_F(Receiving, OneReadDeliversAtMost200MessagesUnlessTheOptionIsOn) {
  setup.framer = Framer::Convert;
  Start();
  auto [link, peer] = ConnectToRawPeer();
  std::string burst;
  for (int i = 0; i < 250; ++i) burst += "1:x";
  peer.Send(burst);
  AwaitBytes(link, burst.size());
  Tick();
  // 250 messages of 3 bytes arrive in one read and 200 go up, leaving 50 in the buffer. With the
  // option on, the next tick delivers these and the new 250, so 200 + 300 = 500.
  EXPECT_EQ(messages.size(), 200u);

  SwitchOn(ComponentOption::ReportAllInThatTick);
  peer.Send(burst);
  AwaitBytes(link, burst.size());
  Tick();
  EXPECT_EQ(messages.size(), 500u);
}

TEST_F(Receiving, ARefusedMessageCountsAsDeliveredAndEndsTheTurn) {
  setup.framer = Framer::Convert;
  Start();
  auto [link, peer] = ConnectToRawPeer();
  // The callback sees the message already recorded, so a size of 2 refuses "1:b". It is not
  // offered again, and "1:c" stays in the buffer for a later turn.
  onData = [this](const Link&) { return messages.size() == 2 ? kFailure : kSuccess; };
  peer.Send("1:a1:b1:c");
  AwaitBytes(link, 9);
  Tick();
  EXPECT_THAT(Texts(), ElementsAre("1:a", "1:b"));
  // New bytes are needed to bring about another read. It first delivers the whole message left
  // over and only then reports that "?" cannot be framed.
  peer.Send("?");
  ASSERT_TRUE(TickUntilEvent(link, ParseError));
  EXPECT_THAT(Texts(), ElementsAre("1:a", "1:b", "1:c"));
}

// A refusal of the message that waited from the announcing mode does not hold back those framed after it.
TEST_F(Receiving, AMessageLeftFromAnnouncingIsPushedFirstWhateverTheUserSays) {
  setup.framer = Framer::Convert;
  pullWhenAnnounced = false;
  Start();
  auto [link, peer] = ConnectToRawPeer();
  ASSERT_EQ(Control(link, LinkRequest::RecvReportMode, RecvMode::AnnounceAndPull), kSuccess);
  peer.Send("1:a1:b");
  AwaitBytes(link, 6);
  Tick();
  ASSERT_THAT(announced, ElementsAre(3));

  ASSERT_EQ(Control(link, LinkRequest::RecvReportMode, RecvMode::Push), kSuccess);
  // The refused message is "1:a", which was framed and announced before the change of mode. Unlike
  // a refusal among pushed messages, this one does not end the turn, so one tick delivers all
  // three.
  onData = [this](const Link&) { return messages.size() == 1 ? kFailure : kSuccess; };
  peer.Send("1:c");
  AwaitBytes(link, 3);
  Tick();
  EXPECT_THAT(Texts(), ElementsAre("1:a", "1:b", "1:c"));
  EXPECT_EQ(Counter(GlobalStat::CallBackFailNum), 1u);
}

// The tick walks only the records in use; ids are handed out in turn, so each row takes the ones before its own.
TEST_F(Receiving, TheTickReadsALinkWhereverItLiesInTheTable) {
  setup.para.ulMaxSocketNum = 130;
  Start();
  // 63 and 64 lie on either side of a multiple of 64, and 129 is the last id in a table of 130.
  for (const uint32_t wanted : {63U, 64U, 129U}) {
    ZantSockAddr address = Loopback(FreePort());
    Link link = OpenUdp(address);
    // A freed id is not handed out again at once, so opening and deleting links moves on to the
    // wanted record while only one is in use.
    while (link.ulSocketId < wanted) {
      ASSERT_EQ(Delete(link), kSuccess);
      address = Loopback(FreePort());
      link = OpenUdp(address);
    }
    ASSERT_EQ(link.ulSocketId, wanted);
    messages.clear();
    const RawSocket sender(Protocol::Udp);
    sender.SendTo("here", address);
    ASSERT_TRUE(AwaitMessages(1)) << "link " << wanted;
    EXPECT_EQ(messages[0].linkId, wanted);
    ASSERT_EQ(Delete(link), kSuccess);
  }
}

TEST_F(Receiving, TheEventStepReadsOnlyTheLinksThatItIsTold) {
  Start();
  auto [link, peer] = ConnectToRawPeer();
  peer.Send("1:a");
  AwaitBytes(link, 3);
  // Neither entry may cause a read: the first names the link but only as writable, the second is
  // readable but names no link.
  const net::EpollEvent others[] = {{net::kEpollWritable, link.ulSocketId}, {net::kEpollReadable, kNone}};
  ZantCheckSendRecvEventTask(others);
  EXPECT_EQ(messages.size(), 0u);
  const net::EpollEvent readable[] = {{net::kEpollReadable, link.ulSocketId}};
  ZantCheckSendRecvEventTask(readable);
  EXPECT_THAT(Texts(), ElementsAre("a"));
}

TEST_F(Receiving, ABufferWhoseLengthsAreWrongIsResetBeforeARead) {
  Start();
  auto [link, peer] = ConnectToRawPeer();
  // The free length is made far larger than the buffer. A read that trusted it could write past
  // the end, so the buffer is reset first and the message then arrives as usual.
  LinkAt(link.ulSocketId).psRecvBuff->ulFreeLen = 1'000'000;
  peer.Send("1:a");
  ASSERT_TRUE(AwaitMessages(1));
  EXPECT_THAT(log, HasSubstr("RecvBuffHead Struct is abnormal!"));
}

class EitherFramer : public Receiving, public testing::WithParamInterface<SocketTest::Framer> {
 protected:
  void SetUp() override {
    setup.framer = GetParam();
    Start();
  }

  // The convert callback only measures, so its messages arrive with their heads.
  std::string Delivered(std::string_view text) const {
    return GetParam() == Framer::Convert ? Framed(text) : std::string(text);
  }
};

INSTANTIATE_TEST_SUITE_P(, EitherFramer,
                         testing::Values(SocketTest::Framer::Convert, SocketTest::Framer::ConvertAndReceive),
                         [](const auto& row) { return row.index == 0 ? "Convert" : "ConvertAndReceive"; });

TEST_P(EitherFramer, AMessageIsDeliveredOnlyWhenItIsWhole) {
  auto [link, peer] = ConnectToRawPeer();
  peer.Send("3:one3:two5:th");
  ASSERT_TRUE(AwaitMessages(2));
  // The third message has 2 of its 5 bytes, and a further tick must not deliver it in part.
  Tick();
  EXPECT_THAT(Texts(), ElementsAre(Delivered("one"), Delivered("two")));
  peer.Send("ree");
  ASSERT_TRUE(AwaitMessages(3));
  EXPECT_EQ(Texts().back(), Delivered("three"));
}

TEST_P(EitherFramer, TheBufferIsReusedAndHoldsTwoBytesLessThanItsSize) {
  auto [link, peer] = ConnectToRawPeer();
  std::vector<std::string> expected;
  // A text of 4089 bytes with its head "4089:" takes 4094, the most that fits. After the 1000
  // before it, it fits only if the space of delivered messages is used again. Each text has its
  // own letter, so stale bytes would show.
  for (const size_t length : {1000, 4089, 1, 3000, 3000, 4089}) {
    const std::string text(length, static_cast<char>('a' + expected.size()));
    expected.push_back(Delivered(text));
    peer.Send(Framed(text));
    ASSERT_TRUE(AwaitMessages(expected.size()));
  }
  EXPECT_TRUE(Texts() == expected);
  EXPECT_THAT(EventsOf(link), ElementsAre(EstablishSucc));
}

TEST_P(EitherFramer, AMessageBeforeAnOversizeOneIsDeliveredOnce) {
  // One byte too many, and a length that is all-ones with its head.
  for (const std::string oversize : {"4090:", "4294967284:"}) {
    auto [link, peer] = ConnectToRawPeer();
    messages.clear();
    // With its head of 5 bytes, 4090 makes 4095, one more than fits. The other length plus its
    // head of 11 makes 4294967295, the largest 32-bit value, which must not pass as a small or
    // special size.
    peer.Send("2:ok" + oversize);
    ASSERT_TRUE(TickUntilEvent(link, RecvMaxData));
    // After the failure the link takes no more messages: neither is "ok" delivered again nor are
    // the new bytes.
    peer.Send("more");
    AwaitBytes(link, 4);
    Tick();
    EXPECT_THAT(Texts(), ElementsAre(Delivered("ok")));
  }
}

TEST_P(EitherFramer, ABufferFullOfOneEndlessHeadIsThrownAway) {
  auto [link, peer] = ConnectToRawPeer();
  // 4094 digits without a colon fill the buffer, and the head can never be completed. Dropping
  // them is the only way to make room for the message behind.
  peer.Send(std::string(4094, '0'));
  peer.Send(Framed("after"));
  ASSERT_TRUE(AwaitMessages(1));
  EXPECT_THAT(Texts(), ElementsAre(Delivered("after")));
  EXPECT_THAT(log, HasSubstr("RecvBuff is full!"));
}

TEST_P(EitherFramer, TheUserMayDeleteTheLinkWhileItIsGivenAMessage) {
  auto [link, peer] = ConnectToRawPeer();
  // The link goes away inside the callback although the buffer still holds "1:b" and an unfinished
  // head. The answer kSuccess asks for more, so the library must see for itself that the record is
  // gone before it goes on.
  onData = [](const Link& receiving) { return Delete(receiving), kSuccess; };
  peer.Send("1:a1:b9:");
  ASSERT_TRUE(AwaitMessages(1));
  EXPECT_THAT(log, HasSubstr("Cb is invalid"));
  EXPECT_EQ(StateOf(link), LinkState::Free);
}

}  // namespace

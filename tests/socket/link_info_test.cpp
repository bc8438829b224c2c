/*
 * Checks what a caller can learn about a link: whether its name is accepted, single items, the
 * fill of its send ring, searches by state and by peer, and the traffic counters. After Start, a
 * test makes links through the fixture, runs a query and compares the caller's output, or
 * ErrorWord after a refusal. A link is named by three words together: connect id, socket id and
 * establish time.
 */
#include "socket/info/link_info.h"

#include <array>
#include <optional>

#include "socket/socket_fixture.h"

namespace {

using namespace zant;
using testing::ElementsAre;

class LinkInformation : public SocketTest {
 protected:
  template <typename T>
  static std::optional<T> Ask(const Link& link, LinkInfo type) {
    T value{};
    // The query gets the address but no size, so T has to be the type that belongs to the item,
    // such as uint8_t for SendBufferFill.
    if (ZantGetConnectInfo(link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime, type, &value) != kSuccess)
      return {};
    return value;
  }

  Link NewListener() { return Listen(Loopback(FreePort())); }
};

TEST_F(LinkInformation, ALinkIsJudgedByTheWordsThatItsUserChose) {
  Start();
  const Link byName = NewListener();
  // The switches change between the two listeners, and byName keeps those it was made under: for
  // byName a stamp of 99 passes and a connect id of 99 fails, for byStamp the reverse.
  SetUser(UserRequest::JudgeAppConnId, uint8_t{0});
  SetUser(UserRequest::JudgeEstTime, uint8_t{1});
  const Link byStamp = NewListener();
  const std::pair<Link, Error> cases[] = {
      {{byName.ulAppConnectId, byName.ulSocketId, 99}, Error::None},
      {{99, byName.ulSocketId, byName.ulLinkEstTime}, Error::AppConnectIdMismatch},
      {{99, byStamp.ulSocketId, byStamp.ulLinkEstTime}, Error::None},
      {{byStamp.ulAppConnectId, byStamp.ulSocketId, 99}, Error::EstTimeMismatch},
      {{kNone, MaxSocketNum() - 1, kNone}, Error::InvalidRecord},
      {{kNone, MaxSocketNum(), kNone}, Error::SocketIdTooLarge},
  };
  for (const auto& [name, error] : cases) {
    ZantSetErrorCode(Error::None);
    EXPECT_EQ(ZantJudgeLinkValid(name.ulAppConnectId, name.ulSocketId, name.ulLinkEstTime) == kSuccess,
              error == Error::None);
    EXPECT_EQ(ErrorWord(), error);
  }
  // Four of the six cases are refused, yet the counter stands at three, so one of the refusals is
  // not counted.
  EXPECT_EQ(Counter(GlobalStat::VerifyFailNum), 3U);
}

TEST_F(LinkInformation, ItemsAreGivenOrRefusedWithTheirCode) {
  Start();
  const auto [link, peer] = ConnectToRawPeer();
  EXPECT_EQ(Ask<LinkState>(link, LinkInfo::State), LinkState::Connected);
  EXPECT_EQ(Ask<ConnectType>(link, LinkInfo::ConnectType), ConnectType::Client);
  EXPECT_EQ(Ask<ZantSockAddr>(link, LinkInfo::RemoteAddr)->usPort, peer.Address().usPort);

  const Link listener = NewListener();
  const std::pair<LinkInfo, Error> refusals[] = {
      {LinkInfo{0}, Error::BadInfoType},     {LinkInfo{11}, Error::BadInfoType},
      {LinkInfo{23}, Error::BadInfoType},    {LinkInfo::TlsState, Error::NotTls},
      {LinkInfo::TlsVersion, Error::NotTls}, {LinkInfo::RemoteAddr, Error::NoRemoteAddress},
  };
  for (const auto& [type, error] : refusals) {
    EXPECT_FALSE(Ask<ZantSockAddr>(listener, type));
    EXPECT_EQ(Ask<Error>(listener, LinkInfo::ErrorCode), error);
  }
}

TEST_F(LinkInformation, TheFillOfTheStaticRingCountsItsHeaders) {
  setup.buffers = BufferMode::Static;
  Start();
  const RawSocket listener = RawSocket::Listener();
  const Link connecting = Connect(listener.Address());
  // The text is shortened by the size of the message header, so that both together take 2062 bytes
  // of the ring. No tick follows, so they are still queued when the fill is asked.
  ASSERT_EQ(Send(connecting, std::string(2062 - sizeof(ZantSendBuffMsg), 'x')), kSendQueued);
  EXPECT_EQ(Ask<uint8_t>(connecting, LinkInfo::SendBufferFill), 50);
}

TEST_F(LinkInformation, LinksAreListedByStateWithoutTheDeletedOnes) {
  Start();
  const Link links[] = {NewListener(), NewListener(), NewListener(), NewListener()};
  Delete(links[0]);
  Link found[2];
  uint32_t count = 2;
  // count carries the room in and the number of matches out: with room for 2 and 3 listeners left,
  // two names are filled in and count becomes 3.
  EXPECT_EQ(ZantGetLinkInfoFromState(user, LinkState::Listening, &count, found), kMoreLinksThanRoom);
  EXPECT_EQ(count, 3U);
  EXPECT_THAT((std::array{found[0].ulSocketId, found[1].ulSocketId}), ElementsAre(1, 2));
  count = 2;
  EXPECT_EQ(ZantGetLinkInfoFromState(user + 1, LinkState::Listening, &count, found), kFailure);
  EXPECT_EQ(ErrorWord(), Error::BadUserId);
}

TEST_F(LinkInformation, ALinkIsFoundByItsPeer) {
  Start();
  const auto [link, peer] = ConnectToRawPeer();
  const ZantSockAddr remote = peer.Address();
  Link found;
  uint32_t count = 1;
  EXPECT_EQ(ZantGetLinkIdFromAddr(Protocol::Tcp, nullptr, &remote, &count, &found), kSuccess);
  EXPECT_EQ(found.ulAppConnectId, link.ulAppConnectId);
  EXPECT_EQ(ZantGetLinkIdFromAddr(Protocol::Udp, nullptr, &remote, &count, &found), kFailure);
  EXPECT_EQ(count, 0U);
}

TEST_F(LinkInformation, StatisticsCountTrafficAndTellALinksAgeAcrossTheWrap) {
  Start();
  const auto [link, peer] = ConnectToRawPeer();
  Send(link, "12345");
  LinkAt(link.ulSocketId).sStatistic.ulEstablishTime = 4294967280;
  gsZantDbSocketGlobal.ulTimeCount = 16;
  ZantSocketStatInfo counters;
  ASSERT_EQ(ZantSocketStatisticGet(link.ulSocketId, &counters), kSuccess);
  EXPECT_THAT((std::array{counters.ulSendDataSuccTimes, counters.ulSendDataBytes, counters.ulEstablishTime}),
              ElementsAre(1, 5, 31));

  ZantStatGlobalInfoInc(GlobalStat::CongestionNum);
  // Taking 3 from a counter that stands at 1 stops at 0 instead of wrapping below it.
  ZantStatGlobalInfoDec(GlobalStat::CongestionNum, 3);
  EXPECT_EQ(Counter(GlobalStat::CongestionNum), 0U);
  ZantStatGlobalInfoInc(GlobalStat{kGlobalStatNum});
  EXPECT_EQ(ErrorWord(), Error::BadParameter);
}

}  // namespace

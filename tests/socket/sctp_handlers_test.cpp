#include <algorithm>
#include <map>
#include <utility>

#include "socket/sctp/handlers.h"
#include "socket/sctp/options.h"
#include "socket/socket_fixture.h"
#include "socket/tli/sctp_adapter.h"

namespace {

using namespace zant;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr ZantSctpStatusData kAgreedStreams = {0, 2, 3};
constexpr uint16_t kPeerPort = 2905;

// A transport that grants every request and has no wire.
class AcceptingAdapter final : public SctpAdapter {
 public:
  uint32_t ZantTliSctpSocket(uint32_t, uint32_t& assocId) override { return assocId = ++lastAssocId, kSuccess; }
  uint32_t ZantTliSctpClose(uint32_t assocId) override { return closed.push_back(assocId), kSuccess; }
  uint32_t ZantTliSctpBind(uint32_t, const ZantSockAddr&) override { return kSuccess; }
  uint32_t ZantTliSctpConnect(uint32_t, uint8_t, ZantSctpPara&, ZantSockAddr&) override { return kSuccess; }

  uint32_t ZantTliSctpAccept(uint32_t, uint8_t, ZantSctpPara&, ZantSockAddr& peer, uint32_t& newAssocId) override {
    peer = Loopback(kPeerPort);
    newAssocId = ++lastAssocId;
    return kSuccess;
  }

  uint32_t ZantTliSctpConfigAssocControl(uint32_t, uint32_t command, uint32_t value) override {
    controls[command] = value;
    return kSuccess;
  }

  uint32_t ZantTliSctpReceive(uint32_t, uint16_t, uint8_t, std::span<uint8_t> buffer, uint32_t& length,
                              uint32_t&) override {
    length = static_cast<uint32_t>(waiting.size());
    std::ranges::copy(std::exchange(waiting, {}), buffer.begin());
    return kSuccess;
  }

  uint32_t ZantTliSctpReceivePartialData(uint32_t assocId, uint16_t stream, uint8_t blocking, std::span<uint8_t> buffer,
                                         uint32_t& length, ZantRecvDataInfo& info) override {
    info.ucIsLastPart = 1;
    return ZantTliSctpReceive(assocId, stream, blocking, buffer, length, info.ulPayloadProtoId);
  }

  uint32_t ZantTliSctpSend(uint32_t, const ZantIpAddr*, std::span<const uint8_t> data, uint32_t) override {
    if (!full) sent.emplace_back(data.begin(), data.end());
    return full ? kFailure : kSuccess;
  }

  bool full = false;
  std::vector<std::string> sent;
  uint32_t lastAssocId = 5000;
  std::vector<uint32_t> closed;
  std::map<uint32_t, uint32_t> controls;
  std::string waiting;
};

class SctpHandlers : public SocketTest {
 protected:
  void TearDown() override {
    SocketTest::TearDown();
    UseSctpAdapter(nullptr);
  }

  uint32_t TryToConnect(Link& link) {
    const ZantSockAddr local = Loopback(++localPort_), remote = Loopback(kPeerPort);
    return Create(ZANT_LINK_CONFIG_CLIENT, Protocol::Sctp, &local, &remote, link);
  }

  // The link's association is the adapter's latest.
  Link ConnectingClient() {
    if (!IsInitialised()) Start();
    UseSctpAdapter(&adapter_);
    Link link;
    EXPECT_EQ(TryToConnect(link), kSuccess) << Log();
    return link;
  }

  void Report(SctpStatus status, uint8_t cause = 0) const {
    ZantTliSctpEndStateChange(adapter_.lastAssocId, cause, status, &kAgreedStreams);
  }

  AcceptingAdapter adapter_;
  uint16_t localPort_ = 3000;
};

TEST_F(SctpHandlers, ThisPlatformRefusesSctpAtKickOffAndForEveryLink) {
  ZantInitPara para = setup.para;
  para.ucSctpIsValid = 1;
  ASSERT_EQ(Configure(para), kSuccess);
  ASSERT_EQ(ZantInitAlloc(), kSuccess);
  EXPECT_EQ(ZantInitKickoff(), kFailure);
  EXPECT_THAT(Log(), HasSubstr("Call ZantTliSctpRegisterSu Fail!"));

  Start();
  Link link;
  EXPECT_EQ(TryToConnect(link), kFailure);
  EXPECT_EQ(ErrorWord(), Error::CallFailed);
  EXPECT_EQ(Counter(GlobalStat::TlApiSctpFailNum), 1U);
  EXPECT_EQ(gsZantDbSocketGlobal.ulAllocSocketNum, 0U);
}

TEST_F(SctpHandlers, EachChangeOfAnAssociationIsReportedOnce) {
  const Link link = ConnectingClient();
  Report(SctpStatus::Up);
  Report(SctpStatus::Up);
  for (const uint8_t level : {2, 2, 1, 0, 0}) ZantTliSctpCongestion(adapter_.lastAssocId, SctpCongestion{level});
  adapter_.waiting = "hello";
  ZantTliSctpDataPending(adapter_.lastAssocId, 0);
  Report(SctpStatus::Down, 9);

  EXPECT_THAT(EventsOf(link), ElementsAre(LinkEvent::EstablishSucc, LinkEvent::SctpCongestion,
                                          LinkEvent::SctpCongestionCease, LinkEvent::Unestablish));
  EXPECT_EQ(events.back().cause, 9U);
  EXPECT_THAT(Texts(), ElementsAre("hello"));
  EXPECT_THAT(adapter_.closed, ElementsAre(adapter_.lastAssocId));
  EXPECT_EQ(StateOf(link), LinkState::Failed);
}

TEST_F(SctpHandlers, MessagesQueueWhileTheAssociationIsFullAndArriveInEveryMode) {
  const Link link = ConnectingClient();
  Report(SctpStatus::Up);
  EXPECT_EQ(Send(link, "first"), kSendDone);
  adapter_.full = true;
  EXPECT_EQ(Send(link, "second"), kSendQueued);
  adapter_.full = false;
  Tick();
  EXPECT_THAT(adapter_.sent, ElementsAre("first", "second"));

  static std::string lastPart;
  gpsZantDbAppUser[user].pfZantRecvPartialDataInd = [](auto, auto, auto, auto, auto, auto, auto, uint32_t length,
                                                       uint8_t* data, auto, auto, auto, auto, uint8_t isLast) {
    lastPart.assign(data, data + (isLast ? length : 0));
    return kSuccess;
  };
  adapter_.waiting = "part";
  ZantTliSctpPartialDataPending(adapter_.lastAssocId, 0);
  EXPECT_EQ(lastPart, "part");

  for (const RecvMode mode : {RecvMode::AnnounceAndPull, RecvMode::DataIndication}) {
    ASSERT_EQ(Control(link, LinkRequest::RecvReportMode, mode), kSuccess);
    adapter_.waiting = "pulled";
    ZantTliSctpDataPending(adapter_.lastAssocId, 0);
  }
  EXPECT_THAT(Texts(), ElementsAre("pulled", "pulled"));
}

TEST_F(SctpHandlers, RestartedAssociationsHangOnAListenerThatGoesWithTheLastOfThem) {
  Start();
  UseSctpAdapter(&adapter_);
  const ZantSockAddr local = Loopback(localPort_);
  const auto restart = [&](auto function, Link& link) {
    const ZantSockAddr remote = Loopback(static_cast<uint16_t>(kPeerPort + link.ulAppConnectId));
    return function(user, link.ulAppConnectId, Protocol::Sctp, 0, &local, &remote, nullptr, &link.ulSocketId,
                    &link.ulLinkEstTime);
  };
  Link awaited{1}, taken{2};
  EXPECT_EQ(restart(ZantAcceptedSocketRestart, taken), kFailure);

  // The listener is made second, and needs a real socket's number.
  const RawSocket standIn(Protocol::Tcp);
  adapter_.lastAssocId = standIn.Handle() - 2;
  ASSERT_EQ(restart(ZantServerConnectRestart, awaited), kSuccess) << Log();
  ASSERT_EQ(restart(ZantAcceptedSocketRestart, taken), kSuccess) << Log();
  EXPECT_EQ(LinkAt(LinkAt(taken.ulSocketId).ulListenId).ulServerNum, 3U);
  EXPECT_EQ(Delete(awaited), kSuccess);
  EXPECT_EQ(Delete(taken), kSuccess);
  EXPECT_EQ(gsZantDbSocketGlobal.ulAllocSocketNum, 0U);
}

TEST_F(SctpHandlers, AConnectThatEndsIsAFailureAndAnAssociationWithoutALinkIsClosed) {
  const Link link = ConnectingClient();
  Report(SctpStatus{4});
  EXPECT_EQ(ErrorWord(), Error::SctpBadStatus);
  Report(SctpStatus::Closed);
  Report(SctpStatus::Down);
  EXPECT_THAT(EventsOf(link), ElementsAre(LinkEvent::EstablishFailure));
  EXPECT_THAT(adapter_.closed, IsEmpty());
  Report(SctpStatus::Up);
  EXPECT_EQ(ErrorWord(), Error::UnknownAssoc);
  EXPECT_THAT(adapter_.closed, ElementsAre(adapter_.lastAssocId));
}

TEST_F(SctpHandlers, StreamsAreConfiguredAndSendDataIsCheckedAgainstThem) {
  const Link link = ConnectingClient();
  const uint32_t id = link.ulSocketId;
  EXPECT_EQ(ZantSetSctpSockPara(id, {4, 0, 1}), kFailure);
  EXPECT_EQ(ZantSetSctpSockPara(id, {4, 5, 1}), kSuccess);
  const uint32_t value = 17;
  EXPECT_EQ(ZantSetSctpSockOpt(id, 1, &value), kSuccess);
  EXPECT_EQ(ZantSetSctpSockOpt(id, 29, &value), kFailure);
  EXPECT_THAT(adapter_.controls,
              ElementsAre(testing::Pair(ZANT_SCTP_NUM_IN_STREAMS, 4), testing::Pair(ZANT_SCTP_NUM_OUT_STREAMS, 17)));
  EXPECT_EQ(LinkAt(id).usOutStreamNum, 17);

  ZantSctpSendAuxData aux{3, 0};
  EXPECT_EQ(ZantValidateSctpSendAuxData(id, aux), kSuccess);
  EXPECT_EQ(aux.usStreamId, 0);
  EXPECT_EQ(ZantSetSctpAssocOpt(id, 2, &value), kFailure);
  EXPECT_EQ(ErrorWord(), Error::AssocNotEstablished);

  Report(SctpStatus::Up);
  aux = {3, 0};
  EXPECT_EQ(ZantValidateSctpSendAuxData(id, aux), kSctpBadSendData);
  EXPECT_EQ(ZantSetSctpAssocOpt(id, 1, &value), kFailure);  // Too many address pairs.
  EXPECT_EQ(ZantSetSctpAssocOpt(id, 2, &value), kSctpOptionRefused);
}

TEST_F(SctpHandlers, APendingConnectionCompletesTheLinkThatWaitsForIt) {
  Start();
  UseSctpAdapter(&adapter_);
  // The component listens on an association as it does on a socket, so the listener's number is a real one.
  const RawSocket standIn(Protocol::Tcp);
  adapter_.lastAssocId = standIn.Handle() - 1;
  const ZantSockAddr local = Loopback(localPort_), remote = Loopback(kPeerPort);
  Link link;
  ASSERT_EQ(Create(ZANT_LINK_CONFIG_SERVER, Protocol::Sctp, &local, &remote, link), kSuccess) << Log();
  const ZantSocketInfo& listener = LinkAt(LinkAt(link.ulSocketId).ulListenId);
  const uint32_t usesWhileWaiting = listener.ulServerNum;

  ZantTliSctpConnPending(standIn.Handle(), 0, 1, 1, remote);
  EXPECT_EQ(StateOf(link), LinkState::Connected) << Log();
  Report(SctpStatus::Closed);
  EXPECT_THAT(EventsOf(link), ElementsAre(LinkEvent::EstablishSucc, LinkEvent::Unestablish));
  EXPECT_EQ(StateOf(link), LinkState::Connecting);
  EXPECT_EQ(listener.ulServerNum, usesWhileWaiting);
}

}  // namespace

// Whole calls between SIPp and the stack alone, driven through the user agent's interface.
#include <thread>

#include "support/real_peers.h"
#include "transaction/configuration.h"
#include "ua/ua_fixture.h"

namespace {

constexpr int kCalls = 20;
constexpr char kSdp[] =
    "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 9 RTP/AVP 0\r\n";

class UserAgentWithSipp : public UaTest, public testing::WithParamInterface<SipTransportType> {
 protected:
  UserAgentWithSipp() { transport = GetParam(); }

  bool IsTcp() const { return transport == SipTransportType::Tcp; }
  std::string OwnContact() const { return "Contact: <" + OurUri() + (IsTcp() ? ";transport=tcp>" : ">"); }

  void ExpectEveryCallSucceeded(Sipp& sipp, Slot lastIndication) {
    ASSERT_TRUE(host.PumpUntil([&] { return sipp.HasExited(); }, 2 * kPatience)) << sipp.Output();
    EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output();
    Settle();
    EXPECT_EQ(std::ssize(Indications(lastIndication)), kCalls);
    EXPECT_THAT(Indications(Slot::RelComSsnInd), testing::IsEmpty());
    clock.Advance(64s);
    EXPECT_EQ(SipTxnGetNumOfUsedElementsInTxnTab(0), 0);
  }
};

TEST_P(UserAgentWithSipp, Calls) {
  const uint16_t sippPort = FreePort();
  Sipp sipp = Sipp::Callee(sippPort, IsTcp(), kCalls);
  On(Slot::ConnectInd, [&](const Indication& answer) {
    EXPECT_EQ(SipUaConnectAckReq(kUa, answer.spConId, answer.suConId, Request()), kOk);
    EXPECT_EQ(SipUaReleaseSsnReq(kUa, answer.spConId, answer.suConId, 2, Request()), kOk);
  });
  const std::string to = "To: <sip:service@127.0.0.1:" + std::to_string(sippPort) + ">";
  for (uint32_t call = 0; call < kCalls; ++call) {
    ASSERT_EQ(SipUaSetupSsnReq(kUa, SipSuConId{call}, 1, Request({From(), to, OwnContact()}, kSdp)), kOk);
    ASSERT_EQ(Await(Slot::ReleaseSsnCfm).msg.Status(), 200) << sipp.Output();
  }
  ExpectEveryCallSucceeded(sipp, Slot::AlertingInd);
}

TEST_P(UserAgentWithSipp, Answers) {
  uint32_t calls = 0;
  On(Slot::SetupSsnInd, [&](const Indication& offer) {
    const SipSuConId id{++calls};
    EXPECT_EQ(SipUaAlertingReq(kUa, offer.spConId, id, offer.txnId, Response(180, {OwnContact()})), kOk);
    EXPECT_EQ(SipUaConnectReq(kUa, offer.spConId, id, offer.txnId, Response(200, {OwnContact()}, kSdp)), kOk);
  });
  On(Slot::ReleaseSsnInd, [&](const Indication& bye) {
    EXPECT_EQ(SipUaReleaseSsnRsp(kUa, bye.spConId, bye.suConId, bye.txnId, Response(200)), kOk);
  });
  Sipp sipp = Sipp::Caller(port, IsTcp(), kCalls);
  ExpectEveryCallSucceeded(sipp, Slot::ConnectAckInd);
}

// An offer that the layer above takes its time over, as a host's callback might, still has its 100 Trying leave at
// once: the caller gives up on a 100 that comes later than 400 ms.
TEST_P(UserAgentWithSipp, SendsTryingWhileTheAnswerTakesItsTime) {
  uint32_t calls = 0;
  On(Slot::SetupSsnInd, [&](const Indication& offer) {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const SipSuConId id{++calls};
    EXPECT_EQ(SipUaAlertingReq(kUa, offer.spConId, id, offer.txnId, Response(180, {OwnContact()})), kOk);
    EXPECT_EQ(SipUaConnectReq(kUa, offer.spConId, id, offer.txnId, Response(200, {OwnContact()}, kSdp)), kOk);
  });
  On(Slot::ReleaseSsnInd, [&](const Indication& bye) {
    EXPECT_EQ(SipUaReleaseSsnRsp(kUa, bye.spConId, bye.suConId, bye.txnId, Response(200)), kOk);
  });
  Sipp sipp = Sipp::Client("awaits_trying", port, IsTcp());  // One call: the host's thread is busy with it.
  ASSERT_TRUE(host.PumpUntil([&] { return sipp.HasExited(); }, 2 * kPatience)) << sipp.Output();
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output();
  EXPECT_EQ(calls, 1U);
}

// A final answer that the user agent refuses (a 405 without Allow) draws its own 500 at once; the peer does not wait
// for the transaction timer.
TEST_P(UserAgentWithSipp, AnswersAtOnceWhenTheAnswerIsRefused) {
  On(Slot::DimInd, [&](const Indication& request) {
    EXPECT_EQ(SipUaDimRsp(kUa, request.spConId, SipMethodType::Message, Response(405)), ua::kApiInvalidMsg);
  });
  Sipp sipp = Sipp::Client("answered_at_once_when_refused", port, IsTcp());
  ASSERT_TRUE(host.PumpUntil([&] { return sipp.HasExited(); }, 2 * kPatience)) << sipp.Output();
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output();
}

INSTANTIATE_TEST_SUITE_P(Over, UserAgentWithSipp, testing::Values(SipTransportType::Udp, SipTransportType::Tcp),
                         [](const auto& run) { return run.param == SipTransportType::Tcp ? "Tcp" : "Udp"; });

}  // namespace

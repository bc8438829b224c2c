// The stack alone, as caller, against a SIPp callee whose second branch answers after the window for new branches.

#include "support/real_peers.h"
#include "ua/ua_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr char kSdp[] =
    "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 9 RTP/AVP 0\r\n";

using LateForkOfSipp = UaTest;

TEST_F(LateForkOfSipp, IsAcknowledgedAndEndedWhileTheCallGoesOn) {
  const uint16_t sippPort = FreePort();
  Sipp sipp = Sipp::Play("forks_late", sippPort);
  const std::string to = "To: <sip:service@127.0.0.1:" + std::to_string(sippPort) + ">";
  ASSERT_EQ(SipUaSetupSsnReq(kUa, kOurId, 1, Request({From(), to, Contact()}, kSdp)), kOk);
  const Indication answer = Await(Slot::ConnectInd);
  ASSERT_EQ(SipUaConnectAckReq(kUa, answer.spConId, kOurId, Request()), kOk);
  clock.Advance(40s);  // Past the window for new branches, while SIPp waits before its second answer.

  EXPECT_NE(Await(Slot::ReleaseSsnCfm).spConId, answer.spConId) << sipp.Output();
  EXPECT_THAT(Indications(Slot::CloneSsnInd), testing::IsEmpty());
  ASSERT_EQ(SipUaReleaseSsnReq(kUa, answer.spConId, kOurId, 2, Request()), kOk);
  EXPECT_EQ(Await(Slot::ReleaseSsnCfm).spConId, answer.spConId);
  ASSERT_TRUE(host.PumpUntil([&] { return sipp.HasExited(); }, kPatience)) << sipp.Output();
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output();
  clock.Advance(64s);
}

}  // namespace

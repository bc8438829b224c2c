// For tests that follow a call from its first message to its last, with the peer as line 0's server.
#pragma once

#include "app/core/manager_pool.h"
#include "platform/util/text.h"
#include "support/call_rig.h"
#include "support/registered_line.h"
#include "ua/core/queries.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class CallFlow : public CallTest {
 protected:
  CallFlow() { SetUpLine(*this); }

  void SetUp() override { ASSERT_EQ(Start(), SIP_E_OK); }

  void Restart() {
    Stop();
    ASSERT_EQ(Start(), SIP_E_OK);
  }

  // The next such message, without waiting: over UDP it has been sent by now if it ever will be.
  PeerMessage Sent(std::string_view what) {
    Settle();
    return peer.Receive(what, 0ms);
  }

  static SipCallParam Number(std::string_view number, uint32_t aim = SIP_E_CALLAIM_NORMAL) {
    SipCallParam param{.enAim = aim};
    CopyText(param.aszRemoteNum, number);
    return param;
  }

  void OfferDirection(const TestCall& call, uint32_t direction) {
    caps->astChanInfo[SIP_E_CHAN_AUDIO].enDir = direction;
    ASSERT_EQ(SIP_SetLocalCap(call.id, caps.get(), 0), SIP_E_OK);
  }

  // An SDP with nothing in common with `caps`.
  static std::string ForeignSdp() {
    return "v=0\r\no=bob 1 900 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
           "m=audio 50000 RTP/AVP 18\r\na=rtpmap:18 G729/8000\r\n";
  }

  static size_t SessionCount() {
    constexpr uint32_t kSessions = 160;
    size_t count = 0;
    for (uint32_t index = 0; index < kSessions; ++index) count += SipUaIsSsmCbUsed(0, index);
    return count;
  }

  void ConfirmBye() {
    const PeerMessage bye = peer.Receive("BYE");
    ASSERT_TRUE(bye);
    PeerResponds(bye, "200 OK");
  }

  void ExpectNothingLeft() {
    Settle();
    EXPECT_THAT(SipMngIds(SipMngType::Call), IsEmpty());
    EXPECT_EQ(SessionCount(), 0U);
  }
};

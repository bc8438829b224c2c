// Peers on a loopback socket that would be left waiting, or holding a call that we do not have, unless the library
// completes what they began.

#include <ucsip/ucsip.h>

#include "app/call/call_flow.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::StartsWith;

using PeerThatInsists = CallFlow;

// A server that answers 422 must see its Min-SE in the next INVITE, as Min-SE and as the session interval asked
// for, whether or not this side would ask for a session timer itself.
TEST_F(PeerThatInsists, GetsTheSessionIntervalItAskedFor) {
  const struct {
    SipStackCfg stack;
    const char* refresher;
  } cases[] = {
      {{}, ""},
      {{.bSessionTimer = 1, .ulSessionExpires = 120}, ";refresher=uac"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.refresher);
    config->stStackCfg = row.stack;
    Restart();
    TestCall call = Dial();
    for (const char* minimum : {"1800", "900"}) {
      PeerAnswers(call, "422 Session Interval Too Small", {std::string("Min-SE: ") + minimum});
      call.invite = Sent("INVITE");
      ASSERT_TRUE(call.invite);
      EXPECT_EQ(call.invite.Header("Session-Expires"), std::string("1800") + row.refresher);
      EXPECT_EQ(call.invite.Header("Min-SE"), "1800");
      EXPECT_THAT(call.invite.Header("Supported"), testing::HasSubstr("timer"));
    }
    PeerAnswers(call, "200 OK", {"Session-Expires: 1800;refresher=uas"}, PeerSdp());
    EXPECT_TRUE(Sent("ACK"));
    EXPECT_THAT(events.back(), StartsWith("connected "));
    EXPECT_EQ(SIP_TearDownConnection(call.id), SIP_E_OK);
    ConfirmBye();
    ExpectNothingLeft();
  }
}

using PeerThatRepeats = CallFlow;

// A retransmission of the INVITE that crossed our ACKed 2xx is absorbed (RFC 6026 section 7.1): no 100 Trying, no
// second call, and the call goes on.
TEST_F(PeerThatRepeats, HasALateInviteAbsorbed) {
  TestCall call = AcceptCall();
  Settle();
  peer.TakeAll();
  peer.SendUdp(port, call.invite.text);
  Settle();
  for (const PeerMessage& m : peer.TakeAll()) ADD_FAILURE() << m.text;
  EXPECT_THAT(events, IsEmpty());
  PeerSends(call, "BYE");
  EXPECT_TRUE(peer.Receive("200 BYE"));
  EXPECT_THAT(events, ElementsAre(StartsWith("over ")));
  clock.Advance(64s);
  ExpectNothingLeft();
}

using PeerThatForks = CallFlow;

// A fork whose 2xx comes after we stopped taking new branches is acknowledged and ended, while the call goes on
// with the branch that answered first (RFC 3261 section 13.2.2.4).
TEST_F(PeerThatForks, HasALateBranchAcknowledgedAndEnded) {
  TestCall call = PlaceCall();
  clock.Advance(40s);
  PeerResponds(call.invite, "200 OK", {}, PeerSdp(), "late");
  const PeerMessage ack = Sent("ACK");
  ASSERT_TRUE(ack);
  EXPECT_EQ(ParameterOf(ack.Header("To"), "tag"), "late");
  const PeerMessage bye = peer.Receive("BYE");
  ASSERT_TRUE(bye);
  EXPECT_EQ(ParameterOf(bye.Header("To"), "tag"), "late");
  PeerResponds(bye, "200 OK", {}, {}, "late");
  EXPECT_THAT(events, IsEmpty());

  EXPECT_EQ(SIP_TearDownConnection(call.id), SIP_E_OK);
  const PeerMessage ours = peer.Receive("BYE");
  ASSERT_TRUE(ours);
  EXPECT_EQ(ParameterOf(ours.Header("To"), "tag"), "peer");
  PeerResponds(ours, "200 OK");
  ExpectNothingLeft();
}

}  // namespace

// The peer refers us to another party; the host takes the REFER.
class PeerThatRefers : public CallFlow {
 protected:
  void SetUp() override {
    CallFlow::SetUp();
    ASSERT_TRUE(RegisterLine(*this));
    call = AcceptCall();
    refer = PeerSends(call, "REFER", {"Refer-To: <" + referTo + ">"});
    ASSERT_EQ(SIP_AccpetTransfer(call.id), SIP_E_OK);
    ASSERT_TRUE(peer.Receive("202 REFER"));
  }

  std::string referTo = "sip:2000@127.0.0.1";
  TestCall call;
  PeerMessage refer;
};

TEST_F(PeerThatRefers, LearnsThatTheNewCallWasNeverMade) {
  clock.Advance(120s);
  EXPECT_EQ(PeerTakesTransferProgress(), "terminated 503");
  EXPECT_THAT(SipMngIds(SipMngType::Subscription), IsEmpty());
  const SipCallParam followRefer{.enAim = SIP_E_CALLAIM_BLIND_TRANSFER};
  EXPECT_EQ(SIP_StartCall(SetUpCall().id, &followRefer), SIP_E_ERR_NO_SUBSCRIPTION);
}

// The transferor keeps the REFER's subscription with SUBSCRIBE and ends it with Expires 0 (RFC 3515 section 2.4.4, RFC
// 6665 section 4.2.1.2): each is answered with the time granted, at most what our NOTIFYs give, and followed by a
// NOTIFY of the transfer's state; a SUBSCRIBE for a REFER that is not there finds nothing.
TEST_F(PeerThatRefers, KeepsAndEndsItsSubscriptionWithSubscribe) {
  TestCall target = Dial(SipCallParam{.enAim = SIP_E_CALLAIM_BLIND_TRANSFER});
  PeerAnswers(target, "180 Ringing");
  ASSERT_EQ(PeerTakesTransferProgress(), "active 180");
  const std::string id = ";id=" + std::to_string(refer.Sequence());
  const struct {
    std::string event;
    const char* expires;
    const char* answer;
    const char* granted;
    const char* state;
  } cases[] = {
      {"refer", "30", "200 SUBSCRIBE", "30", "active"},
      {"refer" + id, "3600", "200 SUBSCRIBE", "60", "active"},
      {"refer" + id + "1", "30", "481 SUBSCRIBE", nullptr, nullptr},
      {"refer" + id, "0", "200 SUBSCRIBE", "0", "terminated"},
      {"refer", "30", "481 SUBSCRIBE", nullptr, nullptr},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.event + " " + row.expires);
    PeerSends(call, "SUBSCRIBE", {"Event: " + row.event, std::string("Expires: ") + row.expires});
    const PeerMessage answer = peer.Receive(row.answer);
    ASSERT_TRUE(answer);
    if (row.granted == nullptr) continue;
    EXPECT_EQ(answer.Header("Expires"), row.granted);
    const PeerMessage notify = peer.Receive("NOTIFY");
    ASSERT_TRUE(notify);
    PeerResponds(notify, "200 OK");
    EXPECT_THAT(notify.Header("Subscription-State"), StartsWith(row.state));
    if (row.state == std::string_view("active")) {
      EXPECT_THAT(notify.Header("Subscription-State"), HasSubstr(std::string("expires=") + row.granted));
    }
    EXPECT_THAT(notify.Body(), StartsWith("SIP/2.0 180"));
  }
  EXPECT_THAT(SipMngIds(SipMngType::Subscription), IsEmpty());
  PeerAnswers(target, "486 Busy Here");
  Settle();
  EXPECT_FALSE(peer.Receive("NOTIFY", 0ms));
}

// A second REFER in the dialog has a subscription of its own, which a SUBSCRIBE names by that REFER's sequence
// number; the NOTIFYs name it the same way, so that the transferor can tell the two apart (RFC 3515 section 2.4.6).
TEST_F(PeerThatRefers, EndsEachOfTwoReferSubscriptionsByItsId) {
  const PeerMessage second = PeerSends(call, "REFER", {"Refer-To: <sip:3000@127.0.0.1>"});
  ASSERT_EQ(SIP_AccpetTransfer(call.id), SIP_E_OK);
  for (const uint32_t sequence : {second.Sequence(), refer.Sequence()}) {
    const std::string event = "refer;id=" + std::to_string(sequence);
    SCOPED_TRACE(event);
    PeerSends(call, "SUBSCRIBE", {"Event: " + event, "Expires: 0"});
    EXPECT_TRUE(peer.Receive("200 SUBSCRIBE"));
    const PeerMessage notify = peer.Receive("NOTIFY");
    ASSERT_TRUE(notify);
    PeerResponds(notify, "200 OK");
    EXPECT_EQ(notify.Header("Event"), event);
    EXPECT_THAT(notify.Header("Subscription-State"), StartsWith("terminated"));
  }
  EXPECT_THAT(SipMngIds(SipMngType::Subscription), IsEmpty());
}

class PeerThatRefersFarAway : public PeerThatRefers {
 protected:
  PeerThatRefersFarAway() { referTo = "sip:" + std::string(480, '2') + "@127.0.0.1"; }
};

TEST_F(PeerThatRefersFarAway, LearnsAtOnceThatTheNewCallCannotBeMade) {
  // A private appearance makes the target too long to be called.
  const SipCallParam followRefer{.ulPrivate = 1, .enAim = SIP_E_CALLAIM_BLIND_TRANSFER};
  EXPECT_NE(SIP_StartCall(SetUpCall().id, &followRefer), SIP_E_OK);
  EXPECT_EQ(PeerTakesTransferProgress(), "terminated 503");
  EXPECT_THAT(SipMngIds(SipMngType::Subscription), IsEmpty());
}

TEST_F(PeerThatRefers, LearnsHowTheNewCallFared) {
  TestCall target = Dial(SipCallParam{.enAim = SIP_E_CALLAIM_BLIND_TRANSFER});
  PeerAnswers(target, "180 Ringing");
  EXPECT_EQ(PeerTakesTransferProgress(), "active 180");
  clock.Advance(60s);
  PeerAnswers(target, "486 Busy Here");
  EXPECT_EQ(PeerTakesTransferProgress(), "terminated 486");
  Settle();
  EXPECT_FALSE(peer.Receive("NOTIFY", 0ms));
  EXPECT_THAT(SipMngIds(SipMngType::Subscription), IsEmpty());
}

TEST_F(PeerThatRefers, HearsNothingMoreOnceItHasHungUp) {
  TestCall target = Dial(SipCallParam{.enAim = SIP_E_CALLAIM_BLIND_TRANSFER});
  PeerSends(call, "BYE");
  EXPECT_TRUE(peer.Receive("200 BYE"));
  PeerAnswers(target, "200 OK", {}, PeerSdp());
  Settle();
  EXPECT_FALSE(peer.Receive("NOTIFY", 0ms));
  EXPECT_THAT(SipMngIds(SipMngType::Subscription), IsEmpty());
  EXPECT_EQ(SIP_TearDownConnection(target.id), SIP_E_OK);
  ConfirmBye();
}

/*
 * Sends UPDATE requests in both directions over calls that are already up, to pin down when the
 * stack sends one, passes it on or refuses it. The tests vary the Allow headers at call setup,
 * then act as the application through the SipUa functions and as the other side through peer. A
 * refusal of our own request shows as a return code, one of the peer's as a response.
 */
#include "ua/session_fixture.h"

namespace {

class SessionUpdate : public SessionTest {
 protected:
  uint32_t Update(const Call& call) {
    return SipUaSsnRequestReq(kUa, call.spConId, kOurId, 2, SipMethodType::Update, Request({Contact()}));
  }
};

TEST_F(SessionUpdate, RunsOneAtATime) {
  const Call call = CallPeer({}, {kAllowsUpdate});
  ASSERT_EQ(Update(call), kOk);
  const PeerMessage ours = peer.Receive("UPDATE");
  EXPECT_EQ(Update(call), 5645u);
  PeerSendsInDialog(call.last, "UPDATE", 1, {PeerContact()});
  EXPECT_THAT(peer.Receive("491 UPDATE"), HasWarning("Update glare condition"));
  peer.Respond(ours, "200 OK", {PeerContact()});
  EXPECT_EQ(Await(Slot::SsnRequestCfm).txnId, 2u);

  PeerSendsInDialog(call.last, "UPDATE", 2, {PeerContact()});
  const Indication theirs = Await(Slot::SsnRequestInd);
  PeerSendsInDialog(call.last, "UPDATE", 3, {PeerContact()});
  const PeerMessage busy = peer.Receive("500 UPDATE");
  EXPECT_THAT(busy, HasWarning("Update Recvd when processing an update req"));
  EXPECT_EQ(busy.Header("Retry-After"), "10");
  // The refused UPDATE must not replace the pending one: this answer goes out with sequence 2, not
  // 3.
  ASSERT_EQ(SipUaSsnRequestRsp(kUa, call.spConId, kOurId, theirs.txnId, SipMethodType::Update, Response(200)), kOk);
  EXPECT_EQ(peer.Receive("200 UPDATE").Sequence(), 2u);
  HangUp(call.spConId);
}

TEST_F(SessionUpdate, IsRefusedOnceThePeerHasSaidThatItDoesNotAllowIt) {
  const Call call = CallPeer({}, {kAllowsUpdate});
  ASSERT_EQ(Update(call), kOk);
  peer.Respond(peer.Receive("UPDATE"), "501 Not Implemented");
  EXPECT_EQ(Await(Slot::SsnRequestCfm).msg.Status(), 501);
  // The 501 outweighs the Allow that listed UPDATE when the call was answered.
  EXPECT_EQ(Update(call), 5626u);
  HangUp(call.spConId);
}

TEST_F(SessionUpdate, WhereWeDoNotAllowItOurAnswerMayOnlySaySo) {
  const Call call = CallPeer({"Allow: INVITE, ACK, BYE, CANCEL"}, {kAllowsUpdate});
  EXPECT_EQ(Update(call), 5626u);
  PeerSendsInDialog(call.last, "UPDATE", 1, {PeerContact()});
  const uint32_t txnId = Await(Slot::SsnRequestInd).txnId;
  // The refused 200 leaves the transaction open, so the 405 below can still use the same txnId.
  EXPECT_EQ(SipUaSsnRequestRsp(kUa, call.spConId, kOurId, txnId, SipMethodType::Update, Response(200)), 5627u);
  ASSERT_EQ(SipUaSsnRequestRsp(kUa, call.spConId, kOurId, txnId, SipMethodType::Update,
                               Response(405, {"Allow: INVITE, ACK, BYE, CANCEL"})),
            kOk);
  EXPECT_EQ(peer.Receive("405 UPDATE").Sequence(), 1u);
  HangUp(call.spConId);
}

}  // namespace

/*
 * Tests provisional responses that need a PRACK (RFC 3262), first with the stack as caller, then
 * as callee. The caller's fixture keeps the session id and the INVITE as the peer got it, so that
 * Progress and Refuse answer that same transaction. The callee's fixture keeps the setup
 * indication, whose ids Alert and Connect pass back to the stack. A test therefore starts with
 * Invite or BeInvited, because the other helpers read what these store.
 */
#include "ua/session_fixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr uint32_t kRel1xxRefused = 5409;
constexpr uint32_t kPrackId = 2;

class ReliableCaller : public SessionTest {
 protected:
  void Invite(const std::string& option) {
    // The CSeq is fixed at 101 so that the tests can spell out the RAck they expect.
    ASSERT_EQ(SipUaSetupSsnReq(kUa, kOurId, 1, Request({From(), To(), Contact(), "CSeq: 101 INVITE", option})), kOk);
    spConId = Await(Slot::AsdUpdateInd).spConId;
    invite = peer.Receive("INVITE");
  }
  void Progress(uint32_t rseq) {
    peer.Respond(invite, "183 Session Progress", {PeerContact(), "Require: 100rel", "RSeq: " + std::to_string(rseq)});
    Sync();
  }
  // The request is empty: the stack fills in RAck from the response that waits for its PRACK.
  uint32_t Prack() { return SipUaSsnRequestReq(kUa, spConId, kOurId, kPrackId, SipMethodType::Prack, Request()); }
  void Refuse() {
    peer.Respond(invite, "486 Busy Here");
    Sync();
  }

  SipSpConId spConId{};
  PeerMessage invite;
};

TEST_F(ReliableCaller, AcknowledgesEachResponseOnceAndInOrder) {
  Invite("Supported: 100rel");
  Progress(7);
  ASSERT_EQ(Prack(), kOk);
  const PeerMessage prack = peer.Receive("PRACK");
  EXPECT_EQ(prack.Header("RAck"), "7 101 INVITE");
  peer.Respond(prack, "200 OK");
  EXPECT_EQ(Await(Slot::SsnRequestCfm).txnId, kPrackId);
  EXPECT_NE(Prack(), kOk) << "nothing waits for one";

  // After RSeq 7 only 8 is in order. The repeated 7 and the early 9 are both dropped, and 9 is not
  // kept for later: the 8 raises the count to 2, not 3.
  Progress(7);
  Progress(9);
  EXPECT_EQ(Indications(Slot::AlertingInd).size(), 1u);
  Progress(8);
  EXPECT_EQ(Indications(Slot::AlertingInd).size(), 2u);
  Refuse();
}

TEST_F(ReliableCaller, RepeatsAChallengedPrack) {
  Invite("Supported: 100rel");
  Progress(7);
  ASSERT_EQ(Prack(), kOk);
  // A 407 leaves the 183 unacknowledged, so a second PRACK is allowed and carries the same RAck.
  // After a 200 it would be refused, as the test above shows.
  peer.Respond(peer.Receive("PRACK"), "407 Proxy Authentication Required",
               {R"(Proxy-Authenticate: Digest realm="r", nonce="n")"});
  Await(Slot::SsnRequestCfm);
  ASSERT_EQ(Prack(), kOk);
  EXPECT_EQ(peer.Receive("PRACK").Header("RAck"), "7 101 INVITE");
  Refuse();
}

TEST_F(ReliableCaller, CancelsWhenTheRequiredReliabilityIsMissing) {
  Invite("Require: 100rel");
  // A 100 is never sent reliably, so it does not break the demand for 100rel.
  peer.Respond(invite, "100 Trying", {}, {}, "");
  Sync();
  EXPECT_TRUE(peer.Received("CANCEL").empty());

  // This 180 has neither Require: 100rel nor RSeq. The application hears of the end of the session
  // and not of the ringing.
  peer.Respond(invite, "180 Ringing", {PeerContact()});
  const PeerMessage cancel = peer.Receive("CANCEL");
  EXPECT_THAT(cancel, HasReason("Reliable Provisional Response Problem"));
  EXPECT_EQ(Await(Slot::RelComSsnInd).cause, 2u);
  EXPECT_TRUE(Indications(Slot::AlertingInd).empty());
  peer.Respond(cancel, "200 OK");
  Refuse();
}

class ReliableCallee : public SessionTest {
 protected:
  void BeInvited(const std::string& option) {
    invite = PeerSends("INVITE", {PeerContact(), option});
    offered = Await(Slot::SetupSsnInd);
  }
  uint32_t Alert(const HeaderLines& headers) {
    return SipUaAlertingReq(kUa, offered.spConId, kOurId, offered.txnId, Response(183, headers));
  }
  uint32_t AlertReliably() { return Alert({Contact(), "Require: 100rel"}); }
  uint32_t Connect() {
    return SipUaConnectReq(kUa, offered.spConId, kOurId, offered.txnId, Response(200, {Contact()}));
  }

  PeerMessage invite;
  Indication offered;
};

TEST_F(ReliableCallee, RepeatsUntilItGivesUp) {
  BeInvited("Supported: 100rel");
  ASSERT_EQ(AlertReliably(), kOk);
  clock.Advance(32s);
  // The gap starts at 500 ms and doubles without a ceiling: 500, 1000, 2000, 4000, 8000, 16000.
  // The last copy leaves at 31.5 s, and at 32 s the INVITE is refused.
  EXPECT_THAT(peer.ArrivalTimesMs("183"), ElementsAre(0, 500, 1500, 3500, 7500, 15500, 31500));
  EXPECT_THAT(peer.Receive("500 INVITE"), HasWarning("No Prack received for the sent 1XX"));
  EXPECT_EQ(Await(Slot::RelComSsnInd).cause, 12u);
}

TEST_F(ReliableCallee, HoldsEverythingBackUntilThePrackIsAnswered) {
  BeInvited("Require: 100rel");
  // The peer requires 100rel, so a 183 without it is refused before anything is sent.
  EXPECT_EQ(Alert({Contact()}), kRel1xxRefused);
  ASSERT_EQ(AlertReliably(), kOk);
  const PeerMessage progress = peer.Receive("183");
  EXPECT_EQ(progress.Header("RSeq"), "1");
  // A second reliable response has to wait until the first has been acknowledged.
  EXPECT_EQ(AlertReliably(), 19u);

  // The INVITE had CSeq 1, so the PRACKs count on from 2. Each wrong RAck differs from "1 1
  // INVITE" in one part: the RSeq, the CSeq number or the method.
  uint32_t sequence = 1;
  for (const char* wrong : {"RAck: 2 1 INVITE", "RAck: 1 2 INVITE", "RAck: 1 1 UPDATE"}) {
    PeerSendsInDialog(progress, "PRACK", ++sequence, {wrong});
    EXPECT_THAT(peer.Receive("481 PRACK"), HasWarning("No match found for received Prack request"));
  }
  PeerSendsInDialog(progress, "PRACK", ++sequence, {"RAck: 1 1 INVITE"});
  const Indication prack = Await(Slot::SsnRequestInd);
  ASSERT_EQ(SipUaSsnRequestRsp(kUa, offered.spConId, kOurId, prack.txnId, SipMethodType::Prack, Response(200)), kOk);
  EXPECT_TRUE(peer.Receive("200 PRACK"));
  // 40 s is past the 32 s limit. An acknowledged 183 is neither repeated nor given up.
  clock.Advance(40s);
  EXPECT_EQ(peer.Received("183").size(), 1u);

  ASSERT_EQ(AlertReliably(), kOk);
  EXPECT_EQ(peer.Receive("183").Header("RSeq"), "2");
  // The second 183 still waits for its PRACK, yet a CANCEL ends the INVITE at once.
  PeerCancels(invite);
  EXPECT_TRUE(peer.Receive("487 INVITE"));
}

// RFC 3262 section 3: the 2xx leaves once the PRACK has been answered, whether it came before or after the PRACK.
TEST_F(ReliableCallee, HoldsItsAnswerBackUntilThePrackIsAnswered) {
  for (const bool answersFirst : {true, false}) {
    SCOPED_TRACE(answersFirst ? "answered before the PRACK" : "answered before the PRACK's answer");
    BeInvited("Require: 100rel");
    ASSERT_EQ(AlertReliably(), kOk);
    const PeerMessage progress = peer.Receive("183");
    if (answersFirst) {
      EXPECT_EQ(Connect(), kOk);
    }
    PeerSendsInDialog(progress, "PRACK", 2, {"RAck: 1 1 INVITE"});
    const Indication prack = Await(Slot::SsnRequestInd);
    if (!answersFirst) {
      EXPECT_EQ(Connect(), kOk);
    }
    // The 200 accepted above is held by now in both rounds, so a second one is refused.
    EXPECT_EQ(Connect(), kRel1xxRefused) << "only one answer waits";
    Sync();
    EXPECT_THAT(peer.Received("200 INVITE"), IsEmpty());
    ASSERT_EQ(SipUaSsnRequestRsp(kUa, offered.spConId, kOurId, prack.txnId, SipMethodType::Prack, Response(200)), kOk);
    EXPECT_TRUE(peer.Receive("200 PRACK"));
    EXPECT_TRUE(peer.Receive("200 INVITE"));
    PeerSendsInDialog(progress, "BYE", 3);
    EXPECT_EQ(SipUaReleaseSsnRsp(kUa, offered.spConId, kOurId, Await(Slot::ReleaseSsnInd).txnId, Response(200)), kOk);
    EXPECT_TRUE(peer.Receive("200 BYE"));
    // Without this the second round would find the first round's 200 when it checks that none has
    // been sent.
    peer.Forget();
  }
}

TEST_F(ReliableCallee, SurvivesDeletionInsideThePrackIndication) {
  BeInvited("Supported: 100rel");
  ASSERT_EQ(AlertReliably(), kOk);
  // The handler deletes the session while the stack is still working on the PRACK. The stack must
  // not rely on the session after the indication returns, but still owes the peer an answer.
  On(Slot::SsnRequestInd, [](const Indication& prack) { SipUaDeleteConnection(kUa, prack.spConId, kOurId); });
  PeerSendsInDialog(peer.Receive("183"), "PRACK", 2, {"RAck: 1 1 INVITE"});
  EXPECT_TRUE(peer.Receive("487 PRACK"));
}

}  // namespace

/*
 * Drives the called side of a session from the peer's INVITE to its end: repeated responses, ACK
 * matching, CANCEL, held BYEs, Replaces, exhausted pools and leftover timers. BeCalled stops at
 * the setup indication, Ring goes on to a 180 under the application's id, and AnswerWithoutAck to
 * a 200 whose ACK the test then sends or withholds. The clock is moved by hand, so that checks can
 * name exact milliseconds. Received counts what the peer has got so far, including messages
 * already fetched, which is why a loop that counts calls peer.Forget first.
 */
#include "ua/dialog/records.h"
#include "ua/session/manager.h"
#include "ua/session_fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

using SessionCallee = SessionTest;

TEST_F(SessionCallee, Repeats200UntilItGivesUpWithBye) {
  AnswerWithoutAck();
  // One millisecond short of the limit. The gaps double from 500 ms to 4000 ms and then stay
  // there, which makes 11 copies by 31.5 s. At 32 s the stack gives up and sends the BYE.
  clock.Advance(31999ms);
  EXPECT_THAT(peer.ArrivalTimesMs("200 INVITE"),
              ElementsAre(0, 500, 1500, 3500, 7500, 11500, 15500, 19500, 23500, 27500, 31500));
  EXPECT_THAT(peer.Received("BYE"), IsEmpty());
  clock.Advance(1ms);
  ExpectStackBye("Wait Peer Ack Timeout for INVITE");
}

TEST_F(SessionCallee, TakesTheNextCallAfterGivingUpAndIgnoresTheLateAck) {
  const Offer first = AnswerWithoutAck();
  clock.Advance(32s);
  ExpectStackBye("Wait Peer Ack Timeout for INVITE");
  const Offer next = AnswerWithoutAck();
  // Both calls used CSeq 1 for their INVITE, so only the dialog tells this ACK from the one that
  // the second call waits for. Taking it for the new call would stop that call's 200 too early.
  PeerSendsInDialog(first.last, "ACK", 1);
  Sync();
  EXPECT_EQ(StateOf(next.spConId), State::PeerAckWaiting);
  PeerSendsInDialog(next.last, "ACK", 1);
  EXPECT_EQ(Await(Slot::ConnectAckInd).spConId, next.spConId);
  HangUp(next.spConId);
  EXPECT_THAT(Indications(Slot::ConnectAckInd), SizeIs(1));
}

TEST_F(SessionCallee, WithoutByeAuthenticationTheStacksByeIsReportedAtOnce) {
  SetSoftConfig(SIP_SOFT_CONFIG_BYE_AUTHENTICATION, 0);
  AnswerWithoutAck();
  clock.Advance(32s);
  // The report arrives before the peer has answered the BYE. The answer then has nothing more to
  // tell, so no ReleaseSsnCfm follows.
  EXPECT_EQ(Await(Slot::RelComSsnInd).cause, 4U);
  peer.Respond(peer.Receive("BYE"), "200 OK");
  Sync();
  EXPECT_THAT(Indications(Slot::ReleaseSsnCfm), IsEmpty());
}

TEST_F(SessionCallee, OnlyTheMatchingAckStopsThe200) {
  const Offer call = AnswerWithoutAck();
  // The ACK must carry the CSeq of the INVITE, which is 1. With 9 it is ignored and the session
  // goes on waiting.
  PeerSendsInDialog(call.last, "ACK", 9);
  Sync();
  EXPECT_EQ(StateOf(call.spConId), State::PeerAckWaiting);
  PeerSendsInDialog(call.last, "ACK", 1);
  Await(Slot::ConnectAckInd);
  // 40 s is past the 32 s limit: the right ACK has stopped both the repeats and the giving up.
  clock.Advance(40s);
  EXPECT_THAT(peer.Received("200 INVITE"), SizeIs(1));
  EXPECT_EQ(SipUaAlertingReq(kUa, call.spConId, kOurId, call.txnId, Response(180)), ua::ssm::kUnexpectedEvent);
  HangUp(call.spConId);
}

TEST_F(SessionCallee, CancelAfterRingingEndsTheSession) {
  const Offer call = Ring();
  PeerCancels(call.invite);
  EXPECT_THAT(peer.Receive("487 INVITE"), HasWarning("Cancel received on initial invite"));
  const Indication ended = Await(Slot::RelComSsnInd);
  EXPECT_EQ(ended.cause, 22U);
  // The indication hands over the CANCEL itself, not the INVITE that it ended.
  EXPECT_EQ(ended.msg.Method(), "CANCEL");
}

TEST_F(SessionCallee, CancelOfAnUnnamedSessionIsReportedWhenTheApplicationAnswers) {
  const Offer call = BeCalled();
  PeerCancels(call.invite);
  EXPECT_TRUE(peer.Receive("487 INVITE"));
  // The application has not given its own id for the session yet, so there is nothing to address a
  // report to. The peer gets its 487 regardless.
  EXPECT_THAT(Indications(Slot::RelComSsnInd), IsEmpty());

  // This call brings kOurId. It returns kOk although the INVITE is already over, the 180 is
  // dropped, and the overdue report follows.
  EXPECT_EQ(SipUaAlertingReq(kUa, call.spConId, kOurId, call.txnId, Response(180, {Contact()})), kOk);
  const Indication ended = Await(Slot::RelComSsnInd);
  EXPECT_EQ(ended.suConId, kOurId);
  EXPECT_EQ(ended.cause, 22U);
  Sync();
  EXPECT_THAT(peer.Received("180"), IsEmpty());
}

TEST_F(SessionCallee, AReleaseBeforeTheAnswerIsARefusal) {
  // SipUaRelComSsnReq takes a response, so the application picks the status. SipUaReleaseSsnReq
  // takes a request, which has no status, and the stack refuses the INVITE with a 500 of its own.
  EXPECT_EQ(SipUaRelComSsnReq(kUa, Ring().spConId, kOurId, Response(486)), kOk);
  EXPECT_TRUE(peer.Receive("486 INVITE"));
  EXPECT_EQ(SipUaReleaseSsnReq(kUa, BeCalled().spConId, kOurId, kOurTxn, Request()), kOk);
  EXPECT_THAT(peer.Receive("500 INVITE"), HasWarning("Session terminated by app"));
}

TEST_F(SessionCallee, RepeatsItsRingingAndGivesUpAfterTenMinutes) {
  Ring();
  clock.Advance(600s);
  // The 180 is repeated every 180 s. The fourth copy leaves at 540 s, and the limit of 600 s comes
  // before a fifth.
  EXPECT_THAT(peer.ArrivalTimesMs("180"), ElementsAre(0, 180000, 360000, 540000));
  EXPECT_EQ(Await(Slot::RelComSsnInd).cause, 26U);
  EXPECT_TRUE(peer.Receive("487 INVITE"));
}

TEST_F(SessionCallee, ASessionThatNobodyTookGoesUnreported) {
  // BeCalled stops before the application has named the session. The 600 s end it as they end a
  // ringing one, but no report is made.
  BeCalled();
  clock.Advance(600s);
  EXPECT_THAT(Indications(Slot::RelComSsnInd), IsEmpty());
}

TEST_F(SessionCallee, HoldsItsByeUntilTheAckOrTheTimeout) {
  for (const bool acknowledged : {true, false}) {
    peer.Forget();
    const Offer call = AnswerWithoutAck();
    // The request is accepted at once, but the BYE may not leave while the 200 is unacknowledged.
    // The 200 goes on being repeated: by 500 ms there are two copies.
    EXPECT_EQ(SipUaReleaseSsnReq(kUa, call.spConId, kOurId, kOurTxn, Request()), kOk);
    clock.Advance(500ms);
    EXPECT_THAT(peer.Received("200 INVITE"), SizeIs(2));
    EXPECT_THAT(peer.Received("BYE"), IsEmpty());
    if (acknowledged) {
      PeerSendsInDialog(call.last, "ACK", 1);
    } else {
      // Together with the 500 ms above this makes the full 32 s, after which the BYE leaves
      // without an ACK.
      clock.Advance(31500ms);
    }
    peer.Respond(peer.Receive("BYE"), "200 OK");
    EXPECT_EQ(Await(Slot::ReleaseSsnCfm).txnId, kOurTxn);
  }
  // The application had already asked for the release, so the ACK of the first round is not
  // reported to it.
  EXPECT_THAT(Indications(Slot::ConnectAckInd), IsEmpty());
}

TEST_F(SessionCallee, ThePeersByeSettlesAHeldOne) {
  const Offer call = AnswerWithoutAck();
  EXPECT_EQ(SipUaReleaseSsnReq(kUa, call.spConId, kOurId, kOurTxn, Request()), kOk);
  // The peer hangs up without having sent its ACK. Our release is confirmed from that BYE, with
  // its own cause and warning, so the application need not wait for the timeout.
  PeerSendsInDialog(call.last, "BYE", 2);
  EXPECT_TRUE(peer.Receive("200 BYE"));
  const Indication confirmed = Await(Slot::ReleaseSsnCfm);
  EXPECT_EQ(confirmed.cause, 30U);
  EXPECT_THAT(confirmed.msg, HasWarning("Bye sent by app (cached) Bye received from nw"));
}

TEST_F(SessionCallee, ReplacesDependsOnTheStateOfTheReplacedSession) {
  const auto replace = [&](const Call& call) {
    const std::string tag = ParameterOf(call.last.Header("To"), "tag");
    // The peer placed the call, so from-tag is the peer's tag and to-tag the one that our side put
    // into its response.
    PeerSends("INVITE", {PeerContact(), "Replaces: " + call.invite.Header("Call-ID") + ";from-tag=peer;to-tag=" + tag});
  };
  const Offer call = Ring();
  // A call that is still ringing here cannot be replaced and counts as not found. Once connected
  // it can be, and the new call's indication names it. When its release has begun, the attempt is
  // declined with 603.
  replace(call);
  EXPECT_THAT(peer.Receive("481 INVITE"), HasWarning("No matching dialog to replace"));

  EXPECT_EQ(SipUaConnectReq(kUa, call.spConId, kOurId, call.txnId, Response(200, {Contact()})), kOk);
  PeerSendsInDialog(call.last, "ACK", 1);
  replace(call);
  const Indication replacing = Await(Slot::SetupSsnInd);
  EXPECT_EQ(replacing.replaced.ulSpConId, call.spConId);
  EXPECT_EQ(replacing.replaced.ulSuConId, kOurId);
  // The second session gets another id, because kOurId still belongs to the replaced one.
  EXPECT_EQ(SipUaRelComSsnReq(kUa, replacing.spConId, SipSuConId{8}, Response(486)), kOk);

  EXPECT_EQ(SipUaReleaseSsnReq(kUa, call.spConId, kOurId, kOurTxn, Request()), kOk);
  replace(call);
  EXPECT_THAT(peer.Receive("603 INVITE"), HasWarning("Replace of dialog not allowed"));
  ExpectStackBye("");
}

TEST_F(SessionCallee, RefusesAnInviteWhenEverySessionIsInUse) {
  // HasFailure ends the loop when a call does not arrive. Otherwise the free count might never
  // reach zero.
  std::vector<Offer> calls;
  while (SipUaSsmGetNumOfFreeSsnCb(kUa) > 0 && !HasFailure()) calls.push_back(BeCalled());
  EXPECT_THAT(calls, SizeIs(160));

  // The switch changes the warning as well as the status.
  SetSoftConfig(SIP_SOFT_CONFIG_503_WHEN_EXHAUSTED, 0);
  PeerSends("INVITE", {PeerContact()});
  EXPECT_THAT(peer.Receive("500 INVITE"), HasWarning("Dialog user process fails"));
  SetSoftConfig(SIP_SOFT_CONFIG_503_WHEN_EXHAUSTED, 1);
  PeerSends("INVITE", {PeerContact()});
  EXPECT_THAT(peer.Receive("503 INVITE"), HasWarning("Not enough Dialog resources to handle request"));

  for (const Offer& call : calls) {
    EXPECT_EQ(SipUaRelComSsnReq(kUa, call.spConId, kOurId, Response(486)), kOk);
    EXPECT_TRUE(peer.Receive("486 INVITE"));
  }
}

TEST_F(SessionCallee, RefusesAnInviteWhenEveryDialogTransactionRecordIsInUse) {
  // The records are taken straight from the pool, so that they run out while sessions and dialogs
  // are still free. The refusal then has to come from this shortage.
  SipPool<SipUaDlgTxnInfo>& records = SIP_UA_OBJ_LIST[kUa].pstDlmCxt->stTransactions;
  std::vector<uint32_t> held;
  for (uint32_t index = 0; records.Take(index) != nullptr;) held.push_back(index);

  SetSoftConfig(SIP_SOFT_CONFIG_503_WHEN_EXHAUSTED, 0);
  PeerSends("INVITE", {PeerContact()});
  EXPECT_THAT(peer.Receive("500 INVITE"), HasWarning("Not enough Dialog transaction info resources to handle request"));
  SetSoftConfig(SIP_SOFT_CONFIG_503_WHEN_EXHAUSTED, 1);
  PeerSends("INVITE", {PeerContact()});
  const PeerMessage refusal = peer.Receive("503 INVITE");
  EXPECT_THAT(refusal, HasWarning("Not enough Dialog transaction info resources to handle request"));
  EXPECT_EQ(refusal.Header("Retry-After"), "10");

  // These records belong to no transaction, so nothing but the test gives them back.
  for (const uint32_t index : held) records.Free(index);
}

TEST_F(SessionCallee, RefusesAnInviteThatTheApplicationCannotHear) {
  // Without a handler nobody could ever answer the call, so the stack refuses it itself.
  gSipUaHiFns.pfnSipUaSetupSsnInd = nullptr;
  PeerSends("INVITE", {PeerContact()});
  EXPECT_THAT(peer.Receive("500 INVITE"), HasWarning("Inner process fails in Dialog"));
}

TEST_F(SessionCallee, MayBeRefusedInsideItsIndication) {
  On(Slot::SetupSsnInd, [&](const Indication& ind) { SipUaRelComSsnReq(kUa, ind.spConId, kOurId, Response(603)); });
  PeerSends("INVITE", {PeerContact()});
  EXPECT_TRUE(peer.Receive("603 INVITE"));
  Sync();
  // The session is gone when the handler returns. The stack must not take this for a failed
  // indication and add a 500 to the 603.
  EXPECT_THAT(peer.Received("500"), IsEmpty());
}

// A timer left behind by a session or its dialog fires later on a free block, or on the next one there.
enum class Ending { GivesUpWaitingForAck, HangsUpAnswered, HangsUpOwnCall, PeerCancelsRinging };

class SessionEnding : public SessionTest, public testing::WithParamInterface<Ending> {
 protected:
  // Each case returns once its session is over, so whatever fires afterwards was left behind.
  void End(Ending ending) {
    switch (ending) {
      case Ending::GivesUpWaitingForAck:
        AnswerWithoutAck();
        clock.Advance(32s);
        ExpectStackBye("Wait Peer Ack Timeout for INVITE");
        return;
      case Ending::HangsUpAnswered: HangUp(AnswerPeer().spConId); return;
      case Ending::HangsUpOwnCall: HangUp(CallPeer().spConId); return;
      case Ending::PeerCancelsRinging:
        PeerCancels(Ring().invite);
        EXPECT_TRUE(peer.Receive("487 INVITE"));
        Await(Slot::RelComSsnInd);
        return;
    }
  }
};

TEST_P(SessionEnding, LeavesNoTimerOfTheSessionOrItsDialogRunning) {
  End(GetParam());
  clock.Advance(15min);  // Longer than any timer that a session or dialog starts.
  // The test looks for a stale timer through the log: one that meets a block no longer its own
  // would be logged with the index of that block.
  EXPECT_EQ(host.log.Count("ulSessionIndex"), 0U);
  EXPECT_EQ(host.log.Count("ulDlgCBIndex"), 0U);
}

INSTANTIATE_TEST_SUITE_P(Ua, SessionEnding,
                         testing::Values(Ending::GivesUpWaitingForAck, Ending::HangsUpAnswered, Ending::HangsUpOwnCall,
                                         Ending::PeerCancelsRinging));

}  // namespace

/*
 * Drives the calling side of a session from the INVITE to its end: ringing, answer, refusal, forks
 * and the ways to give a call up. Dial sends the INVITE, DialUntilRinging adds the peer's 180, and
 * CallPeer goes on to the acknowledged answer. The Call they return keeps the INVITE as the peer
 * got it, so a test can answer or repeat an answer at will. What ends a call depends on its
 * progress: CANCEL or BYE before the answer, and ACK followed by BYE after it.
 */
#include "ua/session/ending.h"
#include "ua/session/sending.h"
#include "ua/session_fixture.h"

namespace {

using testing::IsEmpty;
using testing::SizeIs;

class SessionCaller : public SessionTest {
 protected:
  PeerMessage Cancel(const Call& call) {
    // The release has its own transaction id, distinct from the INVITE's kOurTxn. The CANCEL is
    // handed back unanswered, so the test decides when the peer replies to it.
    EXPECT_EQ(SipUaReleaseSsnReqEx(kUa, call.spConId, kOurId, kOurTxn + 1, SipMethodType::Cancel, Request()), kOk);
    return peer.Receive("CANCEL");
  }
};

TEST_F(SessionCaller, RingsConnectsAndHangsUp) {
  const Call call = DialUntilRinging();
  peer.Respond(call.invite, "200 OK", {PeerContact()});
  const Indication answered = Await(Slot::ConnectInd);
  EXPECT_EQ(answered.spConId, call.spConId);
  EXPECT_EQ(answered.suConId, kOurId);
  EXPECT_EQ(answered.txnId, kOurTxn);

  EXPECT_EQ(SipUaConnectAckReq(kUa, call.spConId, kOurId, Request()), kOk);
  EXPECT_EQ(peer.Receive("ACK").Sequence(), call.invite.Sequence());
  // The first ACK has moved the session on, so a second one is out of place.
  EXPECT_EQ(SipUaConnectAckReq(kUa, call.spConId, kOurId, Request()), ua::ssm::kUnexpectedEvent);
  HangUp(call.spConId);
}

TEST_F(SessionCaller, ReportsARefusalWithItsCause) {
  for (const bool ringing : {false, true}) {
    const Call call = ringing ? DialUntilRinging() : Dial();
    peer.Respond(call.invite, "486 Busy Here");
    const Indication ended = Await(Slot::RelComSsnInd);
    EXPECT_EQ(ended.msg.Status(), 486);
    EXPECT_EQ(ended.suConId, kOurId);
    // The same 486 is reported as 18 before the first ringing and as 19 after it.
    EXPECT_EQ(ended.cause, ringing ? 19U : 18U);
  }
}

TEST_F(SessionCaller, RepeatsItsAckWhileItIsStored) {
  const Call call = CallPeer();
  Settle();
  // The peer repeats its 200 as if the ACK had been lost. The stack sends the stored ACK again,
  // word for word, without asking the application.
  peer.Respond(call.invite, "200 OK", {PeerContact()});
  EXPECT_EQ(peer.Receive("ACK").text, call.last.text);

  // After 32 s the ACK is no longer stored. The third 200 gets none, which leaves two: the
  // original and one repeat.
  clock.Advance(32s);
  peer.Respond(call.invite, "200 OK", {PeerContact()});
  Sync();
  EXPECT_THAT(peer.Received("ACK"), SizeIs(2));
  EXPECT_THAT(Indications(Slot::ConnectInd), SizeIs(1));
  HangUp(call.spConId);
}

TEST_F(SessionCaller, EndsAnEarlyDialogWithByeAndAnUntaggedOneWithCancel) {
  // A tag in the 180 creates an early dialog, in which a BYE can be sent. Without one there is
  // only the INVITE to cancel. The application makes the same call in both cases and the stack
  // picks the method.
  for (const auto& [tag, method] : {std::pair{"peer", "BYE"}, {"", "CANCEL"}}) {
    const Call call = DialUntilRinging(tag);
    EXPECT_EQ(SipUaReleaseSsnReq(kUa, call.spConId, kOurId, 2, Request({"Reason: Q.850;cause=16"})), kOk);
    const PeerMessage release = peer.Receive(method);
    EXPECT_THAT(release, HasReason("cause=16"));
    // One release is already under way, so another is refused and only the first is confirmed.
    EXPECT_EQ(SipUaReleaseSsnReq(kUa, call.spConId, kOurId, 3, Request()), ua::ssm::kUnexpectedEvent);
    peer.Respond(release, "200 OK");
    peer.Respond(call.invite, "487 Request Terminated");
    Await(Slot::ReleaseSsnCfm);
  }
  // The application ended these calls itself, so it gets confirmations and no report of an end.
  EXPECT_THAT(Indications(Slot::RelComSsnInd), IsEmpty());
}

TEST_F(SessionCaller, AcknowledgesAndEndsACallAnsweredDespiteCancel) {
  for (const bool cancelAnswered : {false, true}) {
    const Call call = DialUntilRinging();
    const PeerMessage cancel = Cancel(call);
    if (cancelAnswered) peer.Respond(cancel, "200 OK");
    // The answer crossed the CANCEL, so the call exists for the peer. It has to be acknowledged
    // and then ended with a BYE, and the application never hears that it was connected.
    peer.Respond(call.invite, "200 OK", {PeerContact()});
    EXPECT_EQ(peer.Receive("ACK").Sequence(), call.invite.Sequence());
    ExpectStackBye(cancelAnswered ? "INVITE 2XX after Cancel rsp has been received"
                                  : "INVITE 2XX after Cancel has been Sent by APP");
  }
  EXPECT_THAT(Indications(Slot::ConnectInd), IsEmpty());
}

TEST_F(SessionCaller, StepsTheCSeqOfTheByeAfterACancelledCall) {
  SetSoftConfig(SIP_SOFT_CONFIG_BYE_CSEQ_STEP, 5);
  const Call call = DialUntilRinging();
  Cancel(call);
  peer.Respond(call.invite, "200 OK", {PeerContact()});
  ExpectStackBye("after Cancel");
  // With the step set to 5 the BYE skips ahead: an INVITE with CSeq 1 would be followed by a BYE
  // with 6.
  EXPECT_EQ(peer.Received("BYE").at(0).Sequence(), call.invite.Sequence() + 5);
}

TEST_F(SessionCaller, GivesUpACancelledInviteWithoutFinalResponse) {
  const Call call = DialUntilRinging();
  peer.Respond(Cancel(call), "200 OK");
  Sync();
  // The 200 answers only the CANCEL. The INVITE still needs its own final response, and after 32 s
  // without one the release is confirmed anyway.
  EXPECT_EQ(StateOf(call.spConId), State::AwaitingFinalRespToInv);
  clock.Advance(32s);
  Await(Slot::ReleaseSsnCfm);
}

TEST_F(SessionCaller, CancelsAfterRingingTooLong) {
  const Call call = DialUntilRinging();
  // Further provisional responses do not prolong the wait.
  for (int minute = 0; minute < 10; ++minute) {
    peer.Respond(call.invite, "180 Ringing", {PeerContact()});
    Await(Slot::AlertingInd);
    // Ten rounds make 600 s. Had each 180 restarted the timer, it would still be running here, as
    // the last one came at 540 s.
    clock.Advance(60s);
  }
  const PeerMessage cancel = peer.Receive("CANCEL");
  EXPECT_THAT(cancel, HasReason("Timeout during early Dialog"));
  EXPECT_EQ(Await(Slot::RelComSsnInd).cause, 9U);
  peer.Respond(cancel, "200 OK");
  peer.Respond(call.invite, "487 Request Terminated");
  Sync();
  // The report above has already closed the matter for the application, so the late 487 is not
  // passed on.
  EXPECT_THAT(Indications(Slot::ReleaseSsnCfm), IsEmpty());
}

TEST_F(SessionCaller, AcknowledgesInTheApplicationsPlaceBeforeBye) {
  for (const bool released : {true, false}) {
    const Call call = Dial();
    peer.Respond(call.invite, "200 OK", {PeerContact()});
    Await(Slot::ConnectInd);
    // The application never acknowledges the 200. Whether it hangs up or lets 600 s pass, the
    // stack must send the ACK itself, or the peer would go on repeating its 200.
    if (released) {
      HangUp(call.spConId);
    } else {
      clock.Advance(600s);
      ExpectStackBye("Wait User Ack Timeout");
    }
    EXPECT_EQ(peer.Receive("ACK").Header("Call-ID"), call.invite.Header("Call-ID"));
  }
}

TEST_F(SessionCaller, EachForkGetsASessionOfTheSameCall) {
  const Call first = DialUntilRinging("a");
  // The peer's tag changes from "a" to "b", so this 200 belongs to another dialog of the same
  // INVITE. It gets a new session, which starts out waiting for the application's ACK while the
  // first is still ringing.
  peer.Respond(first.invite, "200 OK", {PeerContact()}, {}, "b");
  const Indication fork = Await(Slot::CloneSsnInd);
  EXPECT_EQ(fork.sourceSpConId, first.spConId);
  EXPECT_EQ(fork.suConId, kOurId);
  EXPECT_EQ(StateOf(fork.spConId), State::UserAckWaiting);
  EXPECT_EQ(SipUaConnectAckReq(kUa, fork.spConId, kOurId, Request()), kOk);
  EXPECT_EQ(ParameterOf(peer.Receive("ACK").Header("To"), "tag"), "b");

  // A CANCEL would be meant for every fork.
  SetSoftConfig(SIP_SOFT_CONFIG_RELEASE_MESSAGE_CHOICE, 0);
  // The application asks for a CANCEL, but a BYE leaves in the dialog with tag "a". That ends this
  // branch alone.
  EXPECT_EQ(SipUaReleaseSsnReqEx(kUa, first.spConId, kOurId, 2, SipMethodType::Cancel, Request()), kOk);
  const PeerMessage bye = peer.Receive("BYE");
  EXPECT_EQ(ParameterOf(bye.Header("To"), "tag"), "a");
  peer.Respond(bye, "200 OK");
  EXPECT_EQ(Await(Slot::ReleaseSsnCfm).spConId, first.spConId);
  EXPECT_EQ(StateOf(fork.spConId), State::Connected);
  HangUp(fork.spConId);
}

TEST_F(SessionCaller, MayBeDeletedInsideAnyIndication) {
  for (const auto& [slot, status] : {std::pair{Slot::AlertingInd, "180 Ringing"}, {Slot::ConnectInd, "200 OK"}}) {
    // The handler frees the session while the stack is still handling the response that led to the
    // indication. The check for used blocks shows that nothing is left over.
    On(slot, [](const Indication& ind) { EXPECT_EQ(SipUaDeleteConnection(kUa, ind.spConId, kOurId), kOk); });
    peer.Respond(Dial().invite, status, {PeerContact()});
    Await(slot);
    EXPECT_THAT(UsedBlocks(), IsEmpty());
  }
  EXPECT_THAT(Indications(Slot::RelComSsnInd), IsEmpty());
}

TEST_F(SessionCaller, CanRefuseA200WithoutTheApplication) {
  const Call call = Dial();
  peer.Respond(call.invite, "200 OK", {PeerContact()});
  Await(Slot::ConnectInd);
  const SipUaObj& ua = *SipUaFindObj(kUa);
  // The connection id leads to a record, and the record's index to the session block. The two
  // calls below are then made on the block directly, past the application's interface.
  SipUaSsmData& session = *SipUaSsmFindSession(ua, SipUaFindSpConnRec(ua, call.spConId)->ulCbObjIdx);
  MsgRef names;
  ASSERT_EQ(SipUaSsmCreateMsgFromSsm(session, names), kOk);
  EXPECT_EQ(names->pCallID->strCallId.View(), call.invite.Header("Call-ID"));
  // The message is built from the session alone, so it must have the peer's tag from the 200 and
  // not the untagged To of the INVITE.
  EXPECT_EQ(names->pTo->strTag.View(), "peer");

  EXPECT_EQ(SipUaSsm_SendAckAndBye(session), kOk);
  EXPECT_TRUE(peer.Receive("ACK"));
  const PeerMessage bye = peer.Receive("BYE");
  EXPECT_THAT(bye, HasReason("INVITE 2XX dropped during validity check"));
  peer.Respond(bye, "200 OK");
  Sync();
  // The application did not ask for this release, so it gets no confirmation of it.
  EXPECT_THAT(Indications(Slot::ReleaseSsnCfm), IsEmpty());
}

}  // namespace

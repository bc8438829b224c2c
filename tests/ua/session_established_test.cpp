/*
 * Tests what happens inside an established session and how it ends: re-INVITEs from both sides,
 * other requests, crossing BYEs, lost answers and the long timers. CallPeer and AnswerPeer set up
 * the call in the two directions, and call.last is the message from which the peer builds its
 * later requests in the dialog. A re-INVITE runs through the ModifySsn indications and has to be
 * settled before the next one is taken. A refused or timed-out re-INVITE mostly leaves the session
 * connected, whereas a 481 or a missing ACK ends it.
 */
#include "transaction/function_tables.h"
#include "ua/core/lower_entries.h"
#include "ua/session/dialog_entries.h"
#include "ua/session_fixture.h"

namespace {

using testing::IsEmpty;
using testing::SizeIs;

class SessionEstablished : public SessionTest {
 protected:
  // The peer's ACK is left to the test, as one test withholds it to reach the timeout.
  void Accept(const Indication& reInvite) {
    EXPECT_EQ(SipUaModifySsnRsp(kUa, reInvite.spConId, kOurId, reInvite.txnId, Response(200, {Contact()})), kOk);
    EXPECT_TRUE(peer.Receive("200 INVITE"));
  }

  void AcknowledgeAnswer(const Call& call, const PeerMessage& reInvite) {
    peer.Respond(reInvite, "200 OK", {PeerContact()});
    EXPECT_EQ(Await(Slot::ModifySsnCfm).msg.Status(), 200);
    // As with the first INVITE, the ACK waits for the application and carries the CSeq of the
    // request that it completes.
    EXPECT_EQ(SipUaModifySsnAckReq(kUa, call.spConId, kOurId, Request()), kOk);
    EXPECT_EQ(peer.Receive("ACK").Sequence(), reInvite.Sequence());
  }
};

TEST_F(SessionEstablished, IsModifiedFromBothSides) {
  const Call call = CallPeer();
  const PeerMessage ours = ReInvite(call);
  peer.Respond(ours, "183 Session Progress", {PeerContact()});
  Await(Slot::ModifySsnAlertingInd);
  AcknowledgeAnswer(call, ours);

  // Each side numbers its own requests, so the peer may start at 5 whatever we have sent.
  PeerReInvites(call, 5);
  Accept(Await(Slot::ModifySsnInd));
  PeerSendsInDialog(call.last, "ACK", 5);
  Await(Slot::ModifySsnAckInd);
  EXPECT_EQ(StateOf(call.spConId), State::Connected);
  HangUp(call.spConId);
}

TEST_F(SessionEstablished, AnswersAnOldRepeated200DuringItsReInvite) {
  const Call call = CallPeer();
  Settle();
  const PeerMessage reInvite = ReInvite(call);
  // This 200 has the CSeq of the first INVITE, not of the re-INVITE under way. It gets the old ACK
  // again and must not be reported as the answer to the modification.
  peer.Respond(call.invite, "200 OK", {PeerContact()});
  EXPECT_EQ(peer.Receive("ACK").text, call.last.text);
  EXPECT_THAT(Indications(Slot::ModifySsnCfm), IsEmpty());
  AcknowledgeAnswer(call, reInvite);
  HangUp(call.spConId);
}

TEST_F(SessionEstablished, RefusesAReInviteDuringItsOwn) {
  const Call call = CallPeer();
  const PeerMessage ours = ReInvite(call);
  // The refusal depends on how far our own re-INVITE has come: 491 before any response to it, 500
  // after the 180, and 500 with another warning once the 200 waits for the application's ACK.
  PeerReInvites(call, 1);
  EXPECT_THAT(peer.Receive("491 INVITE"), HasWarning("Invite glare condition"));

  peer.Respond(ours, "180 Ringing", {PeerContact()});
  PeerReInvites(call, 2);
  EXPECT_THAT(peer.Receive("500 INVITE"), HasWarning("Dialog creating request received in invalid session state"));

  peer.Respond(ours, "200 OK", {PeerContact()});
  PeerReInvites(call, 3);
  EXPECT_THAT(peer.Receive("500 INVITE"), HasWarning("Waiting for Ack request from app and Invite request received"));
  HangUp(call.spConId);
  // The application never acknowledged the re-INVITE, so hanging up made the stack send that ACK
  // itself.
  EXPECT_EQ(peer.Received("ACK").back().Sequence(), ours.Sequence());
}

TEST_F(SessionEstablished, ThePeersReInviteBlocksASecondAndCanBeCancelled) {
  const Call call = AnswerPeer();
  // The peer's first INVITE used CSeq 1, so its re-INVITEs start at 2.
  const PeerMessage first = PeerReInvites(call, 2);
  Await(Slot::ModifySsnInd);
  PeerReInvites(call, 3);
  const PeerMessage refusal = peer.Receive("500 INVITE");
  EXPECT_THAT(refusal, HasWarning("Invite recvd when processing reinvite"));
  // Retry-After tells the peer that the session is merely busy and that it may try again.
  EXPECT_EQ(refusal.Header("Retry-After"), "10");

  PeerCancels(first);
  EXPECT_THAT(peer.Receive("487 INVITE"), HasWarning("Cancel recvd on reinvite"));
  Await(Slot::ModifySsnCancelInd);
  // Cancelling a re-INVITE undoes the modification, not the session.
  EXPECT_EQ(StateOf(call.spConId), State::Connected);
  HangUp(call.spConId);
}

TEST_F(SessionEstablished, SurvivesTheCancelOfItsReInvite) {
  const Call call = CallPeer();
  // In the first round the peer ends the INVITE with 487. In the second it answers only the
  // CANCEL, and after 32 s the stack makes up a 500 itself. The application gets a confirmation
  // under its own transaction id both times.
  for (const int outcome : {487, 500}) {
    const PeerMessage reInvite = ReInvite(call);
    peer.Respond(reInvite, "180 Ringing", {PeerContact()});
    Await(Slot::ModifySsnAlertingInd);
    EXPECT_EQ(SipUaModifySsnCancelReq(kUa, call.spConId, kOurId, Request()), kOk);
    peer.Respond(peer.Receive("CANCEL"), "200 OK");
    if (outcome == 487) {
      peer.Respond(reInvite, "487 Request Terminated");
    } else {
      Sync();
      clock.Advance(32s);
    }
    const Indication confirmed = Await(Slot::ModifySsnCfm);
    EXPECT_EQ(confirmed.msg.Status(), outcome);
    EXPECT_EQ(confirmed.txnId, kOurTxn);
    EXPECT_EQ(StateOf(call.spConId), State::Connected);
  }
  HangUp(call.spConId);
}

TEST_F(SessionEstablished, EndsWhenThe200ToAReInviteIsNotAcknowledged) {
  const Call call = CallPeer();
  PeerReInvites(call, 1);
  Accept(Await(Slot::ModifySsnInd));
  clock.Advance(32s);
  // The 200 to a re-INVITE is repeated on the same schedule as the first one: 11 copies from 0 to
  // 31.5 s, then a BYE at 32 s.
  EXPECT_THAT(peer.Received("200 INVITE"), SizeIs(11));
  ExpectStackBye("Wait Peer Ack Timeout for RE-INVITE");
}

TEST_F(SessionEstablished, AReInviteThatOvertakesTheAckWaitsForIt) {
  const Offer call = AnswerWithoutAck();
  PeerReInvites(call, 2);
  // There is room for one waiting re-INVITE. CSeq 2 is held without being indicated, and CSeq 3 is
  // refused at once.
  PeerReInvites(call, 3);
  EXPECT_EQ(peer.Receive("500 INVITE").Sequence(), 3U);
  EXPECT_THAT(Indications(Slot::ModifySsnInd), IsEmpty());

  // The order matters: the application must learn of the ACK before it is offered the
  // modification. It then deletes the session inside the indication, and the stack still has to
  // answer the re-INVITE with 487.
  On(Slot::ModifySsnInd, [&](const Indication& ind) {
    EXPECT_THAT(Indications(Slot::ConnectAckInd), SizeIs(1));
    EXPECT_EQ(SipUaDeleteConnection(kUa, ind.spConId, kOurId), kOk);
  });
  PeerSendsInDialog(call.last, "ACK", 1);
  EXPECT_EQ(Await(Slot::ModifySsnInd).msg.Sequence(), 2U);
  EXPECT_EQ(peer.Receive("487 INVITE").Sequence(), 2U);
}

TEST_F(SessionEstablished, AHeldReInviteIsAnsweredWhenItCannotBeIndicated) {
  const Offer call = AnswerWithoutAck();
  // A held re-INVITE can be cancelled before the application has heard of it.
  PeerCancels(PeerReInvites(call, 2));
  EXPECT_THAT(peer.Receive("487 INVITE"), HasWarning("Cancel received on cached reinvite"));

  PeerReInvites(call, 3);
  // The release comes between the ACK and the held re-INVITE, at a point where the stack is about
  // to indicate it. The session is then ending, so the peer gets a 500 in place of the indication.
  On(Slot::ConnectAckInd,
     [&](const Indication&) { SipUaReleaseSsnReq(kUa, call.spConId, kOurId, kOurTxn, Request()); });
  PeerSendsInDialog(call.last, "ACK", 1);
  EXPECT_THAT(peer.Receive("500 INVITE"), HasWarning("Failed to process cached reinvite"));
  ExpectStackBye("");
  EXPECT_THAT(Indications(Slot::ModifySsnInd), IsEmpty());
}

TEST_F(SessionEstablished, PassesOtherRequestsBothWays) {
  const Call call = CallPeer();
  // Both ids must belong together: 8 is not the id under which the application holds this session.
  EXPECT_EQ(SipUaSsnRequestReq(kUa, call.spConId, SipSuConId{8}, kOurTxn, SipMethodType::Info, Request()),
            ua::ssm::kWrongConnectionId);
  EXPECT_EQ(SipUaSsnRequestReq(kUa, call.spConId, kOurId, kOurTxn, SipMethodType::Info, Request()), kOk);
  peer.Respond(peer.Receive("INFO"), "200 OK");
  EXPECT_EQ(Await(Slot::SsnRequestCfm).txnId, kOurTxn);

  PeerSendsInDialog(call.last, "OPTIONS", 1);
  const Indication asked = Await(Slot::SsnRequestInd);
  EXPECT_EQ(SipUaSsnRequestRsp(kUa, call.spConId, kOurId, asked.txnId, SipMethodType::Options, Response(200)), kOk);
  // The application's 200 has no headers, so Allow comes from the stack.
  EXPECT_THAT(peer.Receive("200 OPTIONS").Header("Allow"), testing::HasSubstr("INVITE"));

  // Without a handler the request could not be answered by anyone, so the stack refuses it.
  gSipUaHiFns.pfnSipUaSsnRequestInd = nullptr;
  PeerSendsInDialog(call.last, "INFO", 2);
  EXPECT_THAT(peer.Receive("500 INFO"), HasWarning("Feature not supported by application"));
  HangUp(call.spConId);
}

// RFC 3261 section 8.2.6.2: the answer carries the request's From and To as they came, however the dialog has them.
TEST_F(SessionEstablished, AnswersWithTheFromAndToOfTheRequest) {
  for (const bool weCalled : {true, false}) {
    const Call call = weCalled ? CallPeer() : AnswerPeer();
    // When we called, the last message is our ACK, a request, and Status gives 0: our tag is in
    // From and the peer's in To. When the peer called, it is our 200, where the two are the other
    // way round.
    const bool ours = call.last.Status() == 0;
    const std::string peerTag = ParameterOf(call.last.Header(ours ? "To" : "From"), "tag");
    const std::string ourTag = ParameterOf(call.last.Header(ours ? "From" : "To"), "tag");
    // The addresses differ from those of the dialog, but the tags are right, and these are what
    // identifies the dialog.
    const std::string from = "<sip:other-name@127.0.0.1;x=1>;tag=" + peerTag;
    const std::string to = "<" + OurUri() + ";y=2>;tag=" + ourTag;
    PeerSendsInDialog(call.last, "INFO", 5, {"From: " + from, "To: " + to});
    const Indication asked = Await(Slot::SsnRequestInd);
    EXPECT_EQ(SipUaSsnRequestRsp(kUa, call.spConId, kOurId, asked.txnId, SipMethodType::Info, Response(200)), kOk);
    const PeerMessage answer = peer.Receive("200 INFO");
    EXPECT_EQ(answer.Header("From"), from) << weCalled;
    EXPECT_EQ(answer.Header("To"), to) << weCalled;
    HangUp(call.spConId);
  }
}

TEST_F(SessionEstablished, EndsWithoutByeOn481) {
  const Call call = CallPeer();
  // A 481 says that the peer no longer knows the dialog, so a BYE would find nothing to end.
  peer.Respond(ReInvite(call), "481 Call/Transaction Does Not Exist");
  const Indication ended = Await(Slot::RelComSsnInd);
  EXPECT_EQ(ended.cause, 5U);
  EXPECT_EQ(ended.msg.Status(), 481);
  Sync();
  EXPECT_THAT(peer.Received("BYE"), IsEmpty());
}

TEST_F(SessionEstablished, ThePeersByeMayBeChallengedFirst) {
  const Call call = CallPeer();
  uint32_t sequence = 0;
  // The 401 leaves the session in place for a second BYE with a higher CSeq, and the 200 then ends
  // it.
  for (const int status : {401, 200}) {
    PeerSendsInDialog(call.last, "BYE", ++sequence);
    const Indication bye = Await(Slot::ReleaseSsnInd);
    const HeaderLines challenge = {R"(WWW-Authenticate: Digest realm="r", nonce="n")"};
    EXPECT_EQ(SipUaReleaseSsnRsp(kUa, call.spConId, kOurId, bye.txnId,
                                 Response(status, status == 401 ? challenge : HeaderLines{})),
              kOk);
    EXPECT_EQ(peer.Receive(std::to_string(status) + " BYE").Sequence(), sequence);
  }
}

TEST_F(SessionEstablished, OurByeOutlastsGlareProgressAndAChallenge) {
  const Call call = CallPeer();
  EXPECT_EQ(SipUaReleaseSsnReq(kUa, call.spConId, kOurId, kOurTxn, Request()), kOk);
  const PeerMessage bye = peer.Receive("BYE");
  PeerSendsInDialog(call.last, "BYE", 1);
  const PeerMessage glare = peer.Receive("200 BYE");  // Both sides want the session over.
  EXPECT_TRUE(glare);
  EXPECT_EQ(glare.Header("Warning"), "");

  // Provisional responses to a BYE change nothing.
  peer.Respond(bye, "100 Trying");
  peer.Respond(bye, "182 Queued");
  peer.Respond(bye, "407 Proxy Authentication Required", {R"(Proxy-Authenticate: Digest realm="r", nonce="n")"});
  // The challenge arrives as the confirmation of a request, not of the release. The session is
  // still there, so the application can ask for the release again, as HangUp does.
  EXPECT_EQ(Await(Slot::SsnRequestCfm).msg.Status(), 407);
  EXPECT_THAT(Indications(Slot::ReleaseSsnCfm), IsEmpty());
  HangUp(call.spConId);
}

// RFC 3261 section 15.1.2: a BYE that crossed ours ends what is ended, whichever was handled first, for as long as it
// could be repeated.
TEST_F(SessionEstablished, APeersByeAfterOursIsAnswered200) {
  for (const bool weCalled : {true, false}) {
    const Call call = weCalled ? CallPeer() : AnswerPeer();
    HangUp(call.spConId);
    // The session has ended, but its dialog is remembered for 32 s. Until then the peer's BYE gets
    // a plain 200 without the application being asked, and after that a 481.
    PeerSendsInDialog(call.last, "BYE", 7);
    const PeerMessage crossed = peer.Receive("200 BYE");
    EXPECT_TRUE(crossed) << weCalled;
    EXPECT_EQ(crossed.Header("Warning"), "");
    EXPECT_THAT(Indications(Slot::ReleaseSsnInd), IsEmpty());
    clock.Advance(32s);
    PeerSendsInDialog(call.last, "BYE", 8);
    EXPECT_TRUE(peer.Receive("481 BYE"));
  }
}

TEST_F(SessionEstablished, AReleaseCompleteIsNeverConfirmed) {
  // With this call the application is done with the session, so neither the challenge to the BYE
  // nor a confirmation is passed to it.
  EXPECT_EQ(SipUaRelComSsnReq(kUa, CallPeer().spConId, kOurId, Request()), kOk);
  peer.Respond(peer.Receive("BYE"), "401 Unauthorized", {R"(WWW-Authenticate: Digest realm="r", nonce="n")"});
  Sync();
  EXPECT_THAT(Indications(Slot::ReleaseSsnCfm), IsEmpty());
  EXPECT_THAT(Indications(Slot::SsnRequestCfm), IsEmpty());
}

TEST_F(SessionEstablished, AnUnansweredByeOfEitherSideEndsTheSession) {
  EXPECT_EQ(SipUaReleaseSsnReq(kUa, CallPeer().spConId, kOurId, kOurTxn, Request()), kOk);
  clock.Advance(40s);
  // The peer sent nothing, so the 408 in the confirmation is the stack's own.
  EXPECT_EQ(Await(Slot::ReleaseSsnCfm).msg.Status(), 408);

  PeerSendsInDialog(CallPeer().last, "BYE", 1);
  Await(Slot::ReleaseSsnInd);
  // Here it is the application that never answers. The session's 600 s run out with the same cause
  // 26 as for a call left ringing.
  clock.Advance(600s);
  EXPECT_EQ(Await(Slot::RelComSsnInd).cause, 26U);
}

TEST_F(SessionEstablished, AnUnreachablePeerGetsOneBye) {
  const Offer call = AnswerWithoutAck();
  SipUaObj& ua = *SipUaFindObj(kUa);
  const uint32_t index = SipUaFindSpConnRec(ua, call.spConId)->ulCbObjIdx;
  // The failure is reported straight to the session's entry, twice, as the transaction layer might
  // do for two messages on their way. The first report starts the release, and the second must not
  // send another BYE.
  for (int report = 0; report < 2; ++report) {
    EXPECT_EQ(SipUaDlmSsmRetransFailure(ua, index, static_cast<uint32_t>(SipTxnFailureKind::Unreachable), nullptr),
              kOk);
  }
  ExpectStackBye("Retrans Failure for ICMP");
  EXPECT_THAT(peer.Received("BYE"), SizeIs(1));
}

TEST_F(SessionEstablished, IsOfferedForCheckingEveryHalfHour) {
  Record(Slot::SsnIntercheckInd);
  const Call call = CallPeer();
  clock.Advance(60min);
  // One offer at 30 minutes and one at 60.
  EXPECT_THAT(Indications(Slot::SsnIntercheckInd), SizeIs(2));
  HangUp(call.spConId);
}

TEST_F(SessionEstablished, AnAckThatCannotBeSentEndsTheCall) {
  const Call call = CallPeer();
  const uint32_t index = SipUaFindSpConnRec(*SipUaFindObj(kUa), call.spConId)->ulCbObjIdx;
  const uint32_t unreachable = static_cast<uint32_t>(SipTxnFailureKind::Unreachable);
  // An ACK that failed because the peer is unreachable is overlooked. The next kind of failure
  // ends the call.
  SipUaLiAckSendErr(kUa, index, 0, unreachable, nullptr);
  EXPECT_EQ(StateOf(call.spConId), State::Connected);
  SipUaLiAckSendErr(kUa, index, 0, unreachable + 1, nullptr);
  ExpectStackBye("ACK Sending Error");
}

TEST_F(SessionEstablished, RepeatsItsProgressOnAReInviteAndThenForgetsIt) {
  const Call call = CallPeer();
  PeerReInvites(call, 1);
  const Indication asked = Await(Slot::ModifySsnInd);
  EXPECT_EQ(SipUaModifySsnAlertingReq(kUa, call.spConId, kOurId, asked.txnId, Response(183, {Contact()})), kOk);
  clock.Advance(600s);
  // Copies leave at 0, 180, 360 and 540 s. At 600 s the repeating stops, but unlike a first INVITE
  // left ringing, the session goes on.
  EXPECT_THAT(peer.Received("183 INVITE"), SizeIs(4));
  EXPECT_EQ(StateOf(call.spConId), State::Connected);
  HangUp(call.spConId);
}

TEST_F(SessionEstablished, CancelsAReInviteThatGetsNoFinalResponse) {
  const Call call = CallPeer();
  const PeerMessage reInvite = ReInvite(call);
  peer.Respond(reInvite, "180 Ringing", {PeerContact()});
  Await(Slot::ModifySsnAlertingInd);
  clock.Advance(600s);
  const PeerMessage cancel = peer.Receive("CANCEL");
  EXPECT_THAT(cancel, HasReason("Wait Final Response Timeout"));
  peer.Respond(cancel, "200 OK");
  // The peer's 200 comes in spite of the CANCEL. For a re-INVITE it still counts: it is confirmed
  // and acknowledged, and the session stays up.
  AcknowledgeAnswer(call, reInvite);
  HangUp(call.spConId);
}

}  // namespace

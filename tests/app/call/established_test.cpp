#include <ucsip/library.h>

#include <optional>
#include <sstream>

#include "app/call/call_flow.h"
#include "base/soft_config.h"
#include "message/decoder/decoder.h"
#include "message/model/message_factory.h"
#include "support/event_line.h"
#include "transaction/configuration.h"
#include "transaction/user_interface.h"
#include "ua/core/transaction_glue.h"

namespace {

// Requests of a user other than the library's to a peer that never answers them, which keep every transaction at work
// while the clock stands still.
class BusyTransactionTable {
 public:
  static constexpr int32_t kTableSize = 800;

  BusyTransactionTable(uint16_t from, const ScriptedPeer& to) {
    const std::string peerAt = to.HostPort();
    const TptNwInfo path = {.stSrcAddr = Loopback(from), .stDstAddr = Loopback(to.Port())};
    for (int32_t index = 0; index < kTableSize; ++index) {
      const std::string text =
          SipText("OPTIONS sip:" + peerAt + " SIP/2.0",
                  {"Via: SIP/2.0/UDP 127.0.0.1:" + std::to_string(from) + ";branch=z9hG4bKbusy" + std::to_string(index),
                   "From: <sip:busy@127.0.0.1>;tag=busy", "To: <sip:" + peerAt + ">",
                   "Call-ID: busy" + std::to_string(index), "CSeq: 1 OPTIONS", "Max-Forwards: 70"});
      MsgRef request;
      SipParseResult parsed = {};
      SipDsmCreateMsg(request.out());
      EXPECT_EQ(SipParseNwMsg({{UINT32_MAX, UINT32_MAX, UINT32_MAX}}, text + std::string(2, '\0'), *request, parsed),
                kSipOk);
      request->bFromNetwork = false;
      SipSdu sdu = SipDsmMakeSdu(request.get());
      uint32_t txn = kSipNullU32;
      EXPECT_EQ(SipTxnHiSfRequestReq(Context(), kUser, kUserObject, sdu, path, txn, nullptr), kSipOk);
      txns_.push_back(txn);
    }
  }

  ~BusyTransactionTable() {
    for (const uint32_t txn : txns_)
      SipTxnHiTerminateTxnReq(Context(), kUser, txn, kUserObject, SipTxnTerminateMode::Destroy);
  }

  static int32_t InUse() { return SipTxnGetNumOfUsedElementsInTxnTab(Context()); }

 private:
  static constexpr uint16_t kUser = 0x7000;  // No context of the user agent, which drops whatever is told of these.
  static constexpr uint32_t kUserObject = 1;

  static uint16_t Context() { return SipUaTxnGlueGetCfgOptParam().usTxnCxtId; }
  static TptAddr Loopback(uint16_t port) { return {SipHostType::Ipv4, {127, 0, 0, 1}, port, SipTransportType::Udp}; }

  std::vector<uint32_t> txns_;
};

class Established : public CallFlow {
 protected:
  void SetUp() override {
    CallFlow::SetUp();
    call = PlaceCall();
  }

  PeerMessage Hold() {
    OfferDirection(call, SIP_E_MEDIA_DIR_SENDONLY);
    EXPECT_EQ(SIP_ModifyConnection(call.id, SIP_E_MODIFY_HOLD), SIP_E_OK);
    return Sent("INVITE");
  }

  void AcceptModification() {
    ASSERT_EQ(SIP_SetLocalCap(call.id, caps.get(), 0), SIP_E_OK);
    ASSERT_EQ(SIP_AccpetModification(call.id), SIP_E_OK);
  }

  TestCall call;
};

TEST_F(Established, HoldsAndResumes) {
  const PeerMessage hold = Hold();
  EXPECT_THAT(hold.Body(), HasSubstr("a=sendonly"));
  PeerResponds(hold, "200 OK", {}, PeerSdp("recvonly"));
  EXPECT_EQ(Sent("ACK").Sequence(), hold.Sequence());

  OfferDirection(call, SIP_E_MEDIA_DIR_SENDRECV);
  SIP_ModifyConnection(call.id, SIP_E_MODIFY_RESUME);
  const PeerMessage first = Sent("INVITE");
  EXPECT_EQ(first.Header("P-Notification"), "user-resumed");
  PeerResponds(first, "407 Proxy Authentication Required", {Challenge("Proxy-Authenticate")});
  const PeerMessage second = Sent("INVITE");
  EXPECT_TRUE(HasRightDigest(second));
  EXPECT_THAT(second.Body(), HasSubstr("a=sendrecv"));
  PeerResponds(second, "200 OK", {}, PeerSdp());
  EXPECT_THAT(events, ElementsAre("modified 1 0 1", "modified 1 0 1"));
}

TEST_F(Established, OutlivesAFailedModification) {
  PeerResponds(Hold(), "603 Decline");
  EXPECT_TRUE(Sent("ACK"));
  PeerResponds(Hold(), "200 OK", {}, ForeignSdp());
  EXPECT_TRUE(Sent("ACK"));
  const PeerMessage slow = Hold();
  PeerResponds(slow, "100 Trying");
  clock.Advance(34s);
  PeerResponds(slow, "487 Request Terminated");
  EXPECT_THAT(events, ElementsAre("modified 1 603 1", "modified 1 488 1", "modified 1 408 1"));
  EXPECT_TRUE(Hold()) << "the queue is not empty";
}

// The fifth challenge in a row ends the hold with the server's own status.
TEST_F(Established, GivesUpItsModificationOnTheFifthChallenge) {
  int invites = 0;
  for (PeerMessage hold = Hold(); hold && invites < 10; hold = Sent("INVITE"), ++invites) {
    PeerResponds(hold, "401 Unauthorized", {Challenge()});
  }
  EXPECT_EQ(invites, 5);
  EXPECT_THAT(events, ElementsAre("modified 1 401 1"));
}

TEST_F(Established, AnswersInItsAckWhenItMadeNoOffer) {
  SIP_ModifyConnection(call.id, SIP_E_MODIFY_GENERAL);
  const PeerMessage reInvite = Sent("INVITE");
  EXPECT_THAT(reInvite.Body(), IsEmpty());
  PeerResponds(reInvite, "200 OK", {}, PeerSdp());
  EXPECT_THAT(Sent("ACK").Body(), HasSubstr("m=audio"));
  EXPECT_THAT(events, ElementsAre("modified 1 0 1"));
}

TEST_F(Established, IsHeldByReInviteAndResumedByUpdate) {
  PeerSends(call, "INVITE", {"P-Notification: user-suspended"}, PeerSdp("sendonly"));
  AcceptModification();
  EXPECT_THAT(Sent("200 INVITE").Body(), HasSubstr("a=recvonly"));
  EXPECT_THAT(TakeEvents(), ElementsAre("modify-request 1 6 1"));
  PeerSends(call, "ACK");
  EXPECT_THAT(TakeEvents(), ElementsAre("modified 1 0 1"));

  PeerSends(call, "UPDATE", {}, PeerSdp());
  AcceptModification();
  EXPECT_THAT(Sent("200 UPDATE").Body(), HasSubstr("a=sendrecv"));
  EXPECT_THAT(events, ElementsAre("modify-request 1 7 0", "modified 1 0 1"));
}

// While we hold the peer, its own resume says recvonly (RFC 3264 section 8.4), and ends its hold all the same.
TEST_F(Established, HearsThePeerResumeWhileItIsHeld) {
  PeerResponds(Hold(), "200 OK", {}, PeerSdp("recvonly"));
  PeerSends(call, "UPDATE", {}, PeerSdp("inactive"));
  AcceptModification();
  EXPECT_THAT(Sent("200 UPDATE").Body(), HasSubstr("a=inactive"));
  PeerSends(call, "INVITE", {}, PeerSdp("recvonly"));
  AcceptModification();
  EXPECT_THAT(Sent("200 INVITE").Body(), HasSubstr("a=sendonly"));
  PeerSends(call, "ACK");
  EXPECT_THAT(events, ElementsAre("modified 1 0 1", "modify-request 1 6 0", "modified 1 0 1", "modify-request 1 7 0",
                                  "modified 1 0 1"));
}

// A re-INVITE without an offer, whose answer says that the peer still holds, leaves the hold to be ended later.
TEST_F(Established, StaysHeldThroughAReInviteWithoutOffer) {
  PeerSends(call, "INVITE", {}, PeerSdp("sendonly"));
  AcceptModification();
  EXPECT_THAT(Sent("200 INVITE").Body(), HasSubstr("a=recvonly"));
  PeerSends(call, "ACK");
  PeerSends(call, "INVITE");
  AcceptModification();
  EXPECT_THAT(Sent("200 INVITE").Body(), HasSubstr("a=sendrecv"));
  PeerSends(call, "ACK", {}, PeerSdp("sendonly"));
  PeerSends(call, "INVITE", {}, PeerSdp());
  AcceptModification();
  PeerSends(call, "ACK");
  EXPECT_THAT(events, ElementsAre("modify-request 1 6 0", "modified 1 0 1", "modify-request 1 12 0", "modified 1 0 1",
                                  "modify-request 1 7 0", "modified 1 0 1"));
}

// The host holds while the peer takes 1.5 s to acknowledge our answer to its re-INVITE, or our offer in the 200 to
// one without SDP. The hold leaves once the ACK is in, and the ACK is read against what we had sent: here the hold
// drops PCMA, which the answer in the ACK chose.
TEST_F(Established, HoldsOnceThePeersReInviteIsAcknowledged) {
  const std::string pcmaOnly =
      "v=0\r\no=bob 1 901 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
      "m=audio 50000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n";
  const struct {
    std::string offer;
    std::string answer;
    int modifyAim;
  } rows[] = {{PeerSdp(), "", SIP_E_MODIFY_GENERAL}, {"", pcmaOnly, SIP_E_MODIFY_NO_OFFER}};
  HostCaps holding;
  holding.Pcmu();
  holding->astChanInfo[SIP_E_CHAN_AUDIO].enDir = SIP_E_MEDIA_DIR_SENDONLY;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.offer.empty() ? "our offer" : "its offer");
    PeerSends(call, "INVITE", {}, row.offer);
    AcceptModification();
    ASSERT_TRUE(Sent("200 INVITE"));
    ASSERT_EQ(SIP_SetLocalCap(call.id, holding.get(), 0), SIP_E_OK);
    ASSERT_EQ(SIP_ModifyConnection(call.id, SIP_E_MODIFY_HOLD), SIP_E_OK);
    clock.Advance(1500ms);
    EXPECT_FALSE(Sent("INVITE"));
    PeerSends(call, "ACK", {}, row.answer);
    const PeerMessage hold = Sent("INVITE");
    EXPECT_THAT(hold.Body(), HasSubstr("a=sendonly"));
    PeerResponds(hold, "200 OK", {}, PeerSdp("recvonly"));
    EXPECT_TRUE(Sent("ACK"));
    EXPECT_THAT(TakeEvents(),
                ElementsAre(EventLine("modify-request", 1, row.modifyAim, 0), "modified 1 0 1", "modified 1 0 1"));
  }
}

// As above, with the call's first INVITE: the call stays, and the hold follows.
TEST_F(Established, HoldsOnceTheCallersInviteIsAcknowledged) {
  TestCall incoming = PeerInvites();
  ASSERT_EQ(SIP_SetLocalCap(incoming.id, caps.get(), 0), SIP_E_OK);
  ASSERT_EQ(SIP_AccpetConnection(incoming.appId, incoming.id), SIP_E_OK);
  const PeerMessage answer = Sent("200 INVITE");
  ASSERT_TRUE(answer);
  incoming.libraryEnd = answer.Header("To");
  incoming.target = UriOf(answer.Header("Contact"));
  OfferDirection(incoming, SIP_E_MEDIA_DIR_SENDONLY);
  ASSERT_EQ(SIP_ModifyConnection(incoming.id, SIP_E_MODIFY_HOLD), SIP_E_OK);
  clock.Advance(1500ms);
  PeerSends(incoming, "ACK");
  const PeerMessage hold = Sent("INVITE");
  EXPECT_THAT(hold.Body(), HasSubstr("a=sendonly"));
  PeerResponds(hold, "200 OK", {}, PeerSdp("recvonly"));
  EXPECT_THAT(events, ElementsAre("incoming", "connected 2", "modified 2 0 1"));
}

// As above, while our own re-INVITE waits for its answer, which picks the PCMA that the hold drops.
TEST_F(Established, HoldsOnceItsOwnReInviteIsAnswered) {
  ASSERT_EQ(SIP_ModifyConnection(call.id, SIP_E_MODIFY_GENERAL), SIP_E_OK);
  const PeerMessage change = Sent("INVITE");
  ASSERT_TRUE(change);
  HostCaps holding;
  holding.Pcmu();
  holding->astChanInfo[SIP_E_CHAN_AUDIO].enDir = SIP_E_MEDIA_DIR_SENDONLY;
  ASSERT_EQ(SIP_SetLocalCap(call.id, holding.get(), 0), SIP_E_OK);
  ASSERT_EQ(SIP_ModifyConnection(call.id, SIP_E_MODIFY_HOLD), SIP_E_OK);
  PeerResponds(change, "200 OK", {},
               "v=0\r\no=bob 1 901 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
               "m=audio 50000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n");
  EXPECT_TRUE(Sent("ACK"));
  const PeerMessage hold = Sent("INVITE");
  EXPECT_THAT(hold.Body(), HasSubstr("a=sendonly"));
  PeerResponds(hold, "200 OK", {}, PeerSdp("recvonly"));
  EXPECT_THAT(events, ElementsAre("modified 1 0 1", "modified 1 0 1"));
}

TEST_F(Established, AnswersAReInviteAsOneAfterARejectedUpdate) {
  PeerSends(call, "UPDATE", {}, PeerSdp("sendonly"));
  SIP_RejectModification(call.id, SIP_E_REJECT_DECLINE);
  EXPECT_TRUE(Sent("603 UPDATE"));
  EXPECT_EQ(events.back(), "modified 1 1 0");

  PeerSends(call, "INVITE", {}, PeerSdp("sendonly"));
  PeerSends(call, "UPDATE");
  EXPECT_TRUE(Sent("200 UPDATE"));
  AcceptModification();
  EXPECT_TRUE(Sent("200 INVITE"));
  PeerSends(call, "ACK", {"CSeq: 2 ACK"});
  EXPECT_EQ(events.back(), "modified 1 0 1");
}

TEST_F(Established, RefusesAnOfferThatTheHostIgnoresOrThatCrossesOurs) {
  const PeerMessage ignored = PeerSends(call, "INVITE", {}, PeerSdp("sendonly"));
  clock.Advance(33600ms);
  const PeerMessage refusal = Sent("488 INVITE");
  ASSERT_TRUE(refusal);
  PeerAcknowledgesFailure(ignored, refusal);

  const PeerMessage hold = Hold();
  PeerSends(call, "UPDATE", {}, PeerSdp());
  EXPECT_TRUE(Sent("491 UPDATE"));
  PeerResponds(hold, "200 OK", {}, PeerSdp("recvonly"));
  EXPECT_EQ(events.back(), "modified 1 0 1");
}

// RFC 3261 section 14.1: a modification that met the peer's is tried once more after a random wait, 2.1 to 4 s on the
// side that chose the Call-ID and up to 2 s on the other, taking the peer's meanwhile. Only the second try's outcome
// is reported.
TEST_F(Established, TriesAModificationOnceMoreAfterA491) {
  const struct {
    bool bOurs;
    std::chrono::milliseconds shortest;
    std::chrono::milliseconds longest;
    const char* second;
  } cases[] = {
      {true, 2100ms, 4000ms, "200 OK"},
      {false, 10ms, 2000ms, "491 Request Pending"},
  };
  for (const auto& row : cases) {
    if (!row.bOurs) call = AcceptCall();
    events.clear();
    PeerResponds(Hold(), "491 Request Pending");
    const std::string appId = std::to_string(call.appId);
    if (row.bOurs) {  // The other side may try again after 10 ms.
      const PeerMessage theirs = PeerSends(call, "INVITE", {}, PeerSdp());
      AcceptModification();
      EXPECT_TRUE(Sent("200 INVITE"));
      PeerSends(call, "ACK", {"CSeq: " + std::to_string(theirs.Sequence()) + " ACK"});
      EXPECT_THAT(TakeEvents(), ElementsAre("modify-request " + appId + " 0 0", "modified " + appId + " 0 1"));
    }

    const std::chrono::milliseconds early = std::max(row.shortest - 10ms, 0ms);
    clock.Advance(early);
    if (early > 0ms) {
      EXPECT_FALSE(Sent("INVITE"));
    }
    clock.Advance(row.longest - early);
    const PeerMessage again = Sent("INVITE");
    ASSERT_TRUE(again);
    EXPECT_THAT(again.Body(), HasSubstr("a=sendonly"));
    const bool accepted = std::string_view(row.second).starts_with("200");
    PeerResponds(again, row.second, {}, accepted ? PeerSdp("recvonly") : "");
    EXPECT_THAT(events, ElementsAre("modified " + appId + (accepted ? " 0 1" : " 491 1")));
    peer.Forget();  // The try may have been sent again before it was answered.
  }
}

// The try that waits after a 491 is dropped with its call, and gives way to a modification that the host asks for
// meanwhile.
TEST_F(Established, DropsTheTryAfterA491WhenTheCallEndsOrTheHostModifiesAgain) {
  PeerResponds(Hold(), "491 Request Pending");
  const PeerMessage again = Hold();
  ASSERT_TRUE(again);
  PeerResponds(again, "200 OK", {}, PeerSdp("recvonly"));
  clock.Advance(4s);
  EXPECT_FALSE(Sent("INVITE"));
  EXPECT_THAT(TakeEvents(), ElementsAre("modified 1 0 1"));

  PeerResponds(Hold(), "491 Request Pending");
  PeerSends(call, "BYE");
  clock.Advance(4s);
  EXPECT_FALSE(Sent("INVITE"));
  EXPECT_THAT(events, Not(testing::Contains(HasSubstr("modified"))));
}

TEST_F(Established, StartsItsOwnModificationOnceThePeersIsCancelled) {
  call.invite = PeerSends(call, "INVITE", {}, PeerSdp("sendonly"));
  EXPECT_EQ(SIP_ModifyConnection(call.id, SIP_E_MODIFY_GENERAL), SIP_E_OK);
  EXPECT_FALSE(Sent("INVITE"));
  PeerCancels(call);
  EXPECT_EQ(events.back(), "modify-cancelled 1");
  EXPECT_THAT(Sent("INVITE").Body(), HasSubstr("m=audio"));
}

TEST_F(Established, EndsWhenItsAnswerToAReInviteIsNeverAcknowledged) {
  TestCall held = AcceptCall();
  PeerSends(held, "INVITE", {}, PeerSdp("sendonly"));
  SIP_SetLocalCap(held.id, caps.get(), 0);
  ASSERT_EQ(SIP_AccpetModification(held.id), SIP_E_OK);
  events.clear();
  clock.Advance(34s);
  ConfirmBye();
  EXPECT_THAT(events, ElementsAre("over " + std::to_string(held.appId) + " 408 0"));  // Not taken for a hang-up.
  EXPECT_EQ(SipMngFind(held.id), nullptr);
}

TEST_F(Established, EndsWhenThePeerHasForgottenIt) {
  PeerResponds(Hold(), "481 Call Does Not Exist");
  EXPECT_THAT(TakeEvents(), ElementsAre("over 1 481 0"));
  ExpectNothingLeft();

  call = PlaceCall();
  SIP_SendINFODTMF(call.id, 160, "5");
  PeerResponds(Sent("INFO"), "481 Call Does Not Exist");
  EXPECT_THAT(events, ElementsAre("over 2 481 0"));
  ExpectNothingLeft();
}

TEST_F(Established, TellsOfAByeForWantOfCodecs) {
  PeerSends(call, "BYE", {R"(Reason: Q.850;cause=88;text="SDP contains no compatible codecs")"});
  EXPECT_THAT(TakeEvents(), ElementsAre("over 1 488 8"));

  call = PlaceCall();  // A peer of an earlier release gives the cause as 7.
  PeerSends(call, "BYE", {R"(Reason: Q.850;cause=7;text="SDP contains no compatible codecs")"});
  EXPECT_THAT(events, ElementsAre("over 2 488 8"));
}

TEST_F(Established, AnswersFourChallengesToItsBye) {
  SIP_TearDownConnection(call.id);
  int byes = 0;
  for (PeerMessage bye; (bye = Sent("BYE")) && byes < 10; ++byes) {
    EXPECT_EQ(HasRightDigest(bye), byes > 0);
    PeerResponds(bye, "407 Proxy Authentication Required", {Challenge("Proxy-Authenticate")});
  }
  EXPECT_EQ(byes, 5);
  EXPECT_THAT(events, IsEmpty());
  ExpectNothingLeft();
}

// A BYE that no transaction can be had for still ends its call, with a 200 that leaves without one (RFC 3261 section
// 8.2.7); its repeat finds no call. Whichever side placed the call, its slot is free again, and calls go on once
// the table has room.
TEST_F(Established, EndsACallWhoseByeFindsEveryTransactionAtWork) {
  TestCall incoming = AcceptCall();
  for (TestCall* ending : {&call, &incoming}) {
    BusyTransactionTable busy(port, peer);
    ASSERT_EQ(busy.InUse(), BusyTransactionTable::kTableSize);
    Settle();
    peer.Forget();
    const PeerMessage bye = PeerSends(*ending, "BYE");
    const PeerMessage answer = Sent("200 BYE");
    ASSERT_TRUE(answer) << "not answered";
    EXPECT_EQ(answer.Header("To"), ending->libraryEnd);
    EXPECT_THAT(TakeEvents(), ElementsAre(HasSubstr("over " + std::to_string(ending->appId))));
    peer.SendUdp(port, bye.text);
    EXPECT_TRUE(Sent("481 BYE"));
    EXPECT_EQ(busy.InUse(), BusyTransactionTable::kTableSize);
  }
  ExpectNothingLeft();
  call = PlaceCall();
  PeerSends(call, "BYE");
  EXPECT_TRUE(Sent("200 BYE"));
  ExpectNothingLeft();
}

TEST_F(Established, IsFreedWhenItsByeGetsNoAnswer) {
  SIP_TearDownConnection(call.id);
  clock.Advance(34s);
  EXPECT_THAT(events, IsEmpty());
  ExpectNothingLeft();
}

// The re-INVITE asks for reliable provisional responses as the first INVITE does, and acknowledges them, each
// INVITE's numbered afresh.
TEST_F(Established, AcknowledgesAReliableResponseToItsReInvite) {
  call = Dial();
  PeerAnswers(call, "183 Session Progress", {"Require: 100rel", "RSeq: 7"}, PeerSdp());
  PeerResponds(Sent("PRACK"), "200 OK");
  PeerAnswers(call, "200 OK");
  EXPECT_TRUE(Sent("ACK"));
  events.clear();

  PeerMessage hold = Hold();
  EXPECT_THAT(hold.Header("Supported"), HasSubstr("100rel"));
  PeerResponds(hold, "183 Session Progress", {"Require: 100rel", "RSeq: 40"});
  const PeerMessage prack = Sent("PRACK");
  ASSERT_TRUE(prack) << "no PRACK came";
  EXPECT_EQ(prack.Header("RAck"), "40 " + hold.Header("CSeq"));
  PeerResponds(prack, "200 OK");
  PeerResponds(hold, "200 OK", {}, PeerSdp("recvonly"));
  EXPECT_TRUE(Sent("ACK"));
  EXPECT_THAT(events, ElementsAre("modified " + std::to_string(call.appId) + " 0 1"));
}

TEST_F(Established, LeavesOut100relWhereTheLineLacksIt) {
  config->astSgnInfo[0].ulFeatures &= ~SIP_D_SUPPORT_100REL;
  Restart();
  call = PlaceCall();
  EXPECT_THAT(call.invite.Header("Supported"), Not(HasSubstr("100rel")));
  EXPECT_THAT(Hold().Header("Supported"), Not(HasSubstr("100rel")));
}

TEST_F(Established, TellsEveryPeerWhenItsLineShutsDown) {
  const TestCall active = PlaceCall();
  TestCall ringing = Dial();
  PeerAnswers(ringing, "180 Ringing");
  PeerInvites();
  PeerResponds(Hold(), "100 Trying");
  events.clear();

  ASSERT_EQ(SIP_Shutdown(0), SIP_E_OK);
  EXPECT_THAT(events, testing::UnorderedElementsAre("over 1 488 0", "over 2 0 0", "over 3 0 0", "over 4 0 0"));
  EXPECT_THAT(Sent("500").Header("Warning"), HasSubstr("local busy here"));
  PeerResponds(Sent("CANCEL"), "200 OK");
  PeerAnswers(ringing, "487 Request Terminated");
  ConfirmBye();
  ConfirmBye();
  ExpectNothingLeft();
}

class SessionRefresh : public CallFlow {
 protected:
  SessionRefresh() { config->stStackCfg = {.bSessionTimer = 1, .ulSessionExpires = 120}; }

  // The INVITE is challenged first. `allowed` decides how the session is refreshed; without it the answer has no
  // Allow.
  void Connect(const std::optional<std::string>& allowed) {
    call = Dial();
    PeerAnswers(call, "407 Proxy Authentication Required", {Challenge("Proxy-Authenticate")});
    call.invite = Sent("INVITE");
    HeaderLines headers = {"Require: timer", "Session-Expires: 120;refresher=uac"};
    if (allowed) headers.push_back("Allow: " + *allowed);
    PeerAnswers(call, "200 OK", headers, PeerSdp());
    peer.Forget();
    events.clear();
    clock.Advance(60200ms);
  }

  // RFC 4028 section 10: a refused refresh leaves the call up, and its session then ends when it expires.
  void ExpectTheCallToLastUntilItsSessionExpires() {
    EXPECT_THAT(peer.Received("BYE"), IsEmpty());
    EXPECT_THAT(events, IsEmpty());
    clock.Advance(60s);
    ExpectTheStackToEndIt(SIP_E_STATUS_SESSION_EXPIRED);
  }

  // With BYE, and the host hears why.
  void ExpectTheStackToEndIt(uint32_t status) {
    ConfirmBye();
    EXPECT_THAT(events, ElementsAre("over " + std::to_string(call.appId) + " " + std::to_string(status) + " 0"));
    ExpectNothingLeft();
  }

  TestCall call;
};

TEST_F(SessionRefresh, ByReInviteCarriesCredentialsForThatMethod) {
  Connect("INVITE, ACK, BYE");
  const PeerMessage refresh = Sent("INVITE");
  ASSERT_TRUE(refresh);
  EXPECT_TRUE(HasRightDigest(refresh));
  PeerResponds(refresh, "200 OK", {"Require: timer", "Session-Expires: 120;refresher=uac"}, PeerSdp());
  EXPECT_THAT(Sent("ACK").Body(), HasSubstr("m=audio"));
}

TEST_F(SessionRefresh, APeerWithoutTheTimerKeepsItsCall) {
  call = Dial();
  PeerAnswers(call, "200 OK", {}, PeerSdp());
  ASSERT_TRUE(Sent("ACK"));
  peer.Forget();
  clock.Advance(10min);
  EXPECT_THAT(peer.Received("BYE"), testing::IsEmpty());
}

// RFC 3261 sections 11.2 and 20.37: the answers to OPTIONS and INVITE list the extensions that our INVITEs list, and
// RFC 4028 section 9: a 2xx in which we refresh requires the timer of a caller that supports it.
TEST_F(SessionRefresh, ListsInItsAnswersWhatItsInvitesList) {
  const std::string listed = Dial().invite.Header("Supported");
  EXPECT_THAT(listed, AllOf(HasSubstr("100rel"), HasSubstr("timer"), HasSubstr("replaces")));

  TestCall answered = AcceptCall({"Supported: timer", "Session-Expires: 120"});
  EXPECT_EQ(answered.answer.Header("Supported"), listed);
  EXPECT_EQ(answered.answer.Header("Session-Expires"), "120;refresher=uas");
  EXPECT_EQ(answered.answer.Header("Require"), "timer");
  PeerSends(answered, "OPTIONS");
  EXPECT_EQ(Sent("200 OPTIONS").Header("Supported"), listed);
}

// Where the stack is set to leave "timer" out of Supported, our INVITEs and answers leave it out alike.
TEST_F(SessionRefresh, ListsNoTimerWhereTheTimerTagIsTurnedOff) {
  ASSERT_EQ(SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_NO_TIMER_OPTION_TAG, 1), kOk);
  const std::string listed = Dial().invite.Header("Supported");
  TestCall answered = AcceptCall();
  PeerSends(answered, "OPTIONS");
  const std::string options = Sent("200 OPTIONS").Header("Supported");
  ASSERT_EQ(SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_NO_TIMER_OPTION_TAG, 0), kOk);
  EXPECT_THAT(listed, AllOf(HasSubstr("replaces"), Not(HasSubstr("timer"))));
  EXPECT_EQ(options, listed);
}

// RFC 3264 section 8 and RFC 4566 section 5.2: each SDP that we send has the o= version of the one before, one higher
// when it differs from that one. Here the answers in the ACKs to refreshes that brought offers, and then a hold.
TEST_F(SessionRefresh, RaisesItsSdpVersionExactlyWhenItsSdpChanges) {
  // Narrower than our offer, so that our answer differs from it.
  const std::string narrower =
      "v=0\r\no=bob 1 900 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
      "m=audio 50000 RTP/AVP 0 101\r\na=rtpmap:0 PCMU/8000\r\na=rtpmap:101 telephone-event/8000\r\n";
  Connect(std::nullopt);
  std::vector<std::string> sent = {call.invite.Body()};
  for (int refresh = 0; refresh < 2; ++refresh) {
    if (refresh > 0) clock.Advance(60s);
    const PeerMessage reInvite = Sent("INVITE");
    ASSERT_TRUE(reInvite);
    EXPECT_EQ(reInvite.Body(), "");
    PeerResponds(reInvite, "200 OK", {"Require: timer", "Session-Expires: 120;refresher=uac"}, narrower);
    sent.push_back(Sent("ACK").Body());
  }
  OfferDirection(call, SIP_E_MEDIA_DIR_SENDONLY);
  ASSERT_EQ(SIP_ModifyConnection(call.id, SIP_E_MODIFY_HOLD), SIP_E_OK);
  const PeerMessage hold = Sent("INVITE");
  sent.push_back(hold.Body());

  // o=<username> <sess-id> <sess-version> ...
  const auto origin = [](const std::string& sdp) {
    std::istringstream line(sdp.substr(sdp.find("o="), sdp.find("\r\n", sdp.find("o=")) - sdp.find("o=")));
    std::string user, id, version, rest;
    line >> user >> id >> version;
    std::getline(line, rest);
    std::string unversioned = sdp;
    unversioned.replace(sdp.find(user + " " + id + " " + version), user.size() + id.size() + version.size() + 2,
                        user + " " + id + " ");
    return std::make_pair(std::stoull(version), unversioned);
  };
  const std::vector<bool> changes = {true, false, true};
  ASSERT_EQ(sent.size(), changes.size() + 1);
  for (size_t index = 1; index < sent.size(); ++index) {
    SCOPED_TRACE(index);
    const auto [before, earlier] = origin(sent[index - 1]);
    const auto [after, later] = origin(sent[index]);
    EXPECT_EQ(earlier != later, changes[index - 1]);
    EXPECT_EQ(after, before + (earlier != later ? 1 : 0));
  }
}

// A refresh that is refused, but not as a request that timed out or a dialog that is gone.
TEST_F(SessionRefresh, ByUpdateAnswersAChallengeAndKeepsTheCallWhenRefused) {
  Connect("INVITE, ACK, BYE, UPDATE");
  PeerResponds(Sent("UPDATE"), "401 Unauthorized", {Challenge()});
  const PeerMessage again = Sent("UPDATE");
  ASSERT_TRUE(again);
  EXPECT_TRUE(HasRightDigest(again));
  PeerResponds(again, "403 Forbidden");
  ExpectTheCallToLastUntilItsSessionExpires();
}

// RFC 3311 section 5.1: UPDATE is sent only to a peer that has listed it in its Allow.
TEST_F(SessionRefresh, ByReInviteWhereThePeerListsNoUpdate) {
  Connect(std::nullopt);
  EXPECT_THAT(peer.Received("UPDATE"), IsEmpty());
  const PeerMessage refresh = Sent("INVITE");
  ASSERT_TRUE(refresh);
  PeerResponds(refresh, "200 OK", {"Require: timer", "Session-Expires: 120;refresher=uac"}, PeerSdp());
  EXPECT_TRUE(Sent("ACK"));
  EXPECT_THAT(peer.Received("BYE"), IsEmpty());
}

// RFC 4028 section 10: a refresh that the peer answers 408 or 481, or that gets no answer at all, ends the session with
// BYE at once; one refused otherwise keeps the call until its session expires.
TEST_F(SessionRefresh, ByReInviteEndsTheCallWhenItTimesOutOrTheDialogIsGone) {
  Connect(std::nullopt);
  PeerResponds(Sent("INVITE"), "500 Server Internal Error");
  EXPECT_TRUE(Sent("ACK"));
  ExpectTheCallToLastUntilItsSessionExpires();

  Connect(std::nullopt);
  PeerResponds(Sent("INVITE"), "408 Request Timeout");
  EXPECT_TRUE(Sent("ACK"));
  ExpectTheStackToEndIt(408);

  Connect(std::nullopt);
  PeerResponds(Sent("INVITE"), "481 Call/Transaction Does Not Exist");
  EXPECT_TRUE(Sent("ACK"));
  ExpectTheStackToEndIt(481);

  Connect(std::nullopt);
  ASSERT_TRUE(Sent("INVITE"));
  clock.Advance(32500ms);  // Past timer B of the re-INVITE.
  ExpectTheStackToEndIt(408);
}

// An UPDATE that the peer does not implement is followed by a re-INVITE, and a refresh refused for what it asks keeps
// the call until its session expires; a call whose dialog the peer no longer knows, or whose refresh goes unanswered,
// is ended with BYE at once.
TEST_F(SessionRefresh, RefusedRefreshesLeaveTheCallUpUnlessTheDialogIsGone) {
  Connect("INVITE, ACK, BYE, UPDATE");
  PeerResponds(Sent("UPDATE"), "501 Not Implemented");
  const PeerMessage fallback = Sent("INVITE");
  ASSERT_TRUE(fallback);
  PeerResponds(fallback, "400 Bad Request");
  EXPECT_TRUE(Sent("ACK"));
  ExpectTheCallToLastUntilItsSessionExpires();

  events.clear();
  Connect("INVITE, ACK, BYE, UPDATE");
  PeerResponds(Sent("UPDATE"), "481 Call/Transaction Does Not Exist");
  ExpectTheStackToEndIt(481);

  events.clear();
  Connect("INVITE, ACK, BYE, UPDATE");
  ASSERT_TRUE(Sent("UPDATE"));
  clock.Advance(32500ms);  // Past timer F of the UPDATE.
  ExpectTheStackToEndIt(408);
}

}  // namespace

// REFER on the wire, as transferor and as transferee.
#include <ucsip/transfer.h>

#include "app/core/manager_pool.h"
#include "platform/util/text.h"
#include "support/call_rig.h"
#include "support/registered_line.h"
#include "ua/subscription/entries.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// Runs both directions on one registered line: Transfer makes the library send a REFER and Tell
// plays the transferee's NOTIFYs, while the tests that send a REFER themselves make the library
// the transferee.
class Refer : public CallTest {
 protected:
  void SetUp() override {
    SetUpLine(*this);
    ASSERT_EQ(Start(), SIP_E_OK);
    ASSERT_TRUE(RegisterLine(*this));
  }

  // Hands back the REFER unanswered, so that each test chooses the answer. `consultation` is the
  // connection whose dialog an attended transfer names; a blind one leaves it 0.
  PeerMessage Transfer(const TestCall& call, uint32_t type, uint32_t consultation = 0) {
    SipDstInfo target = {.enTransferType = type, .ulConsultConnId = consultation};
    CopyText(target.stCallParam.aszRemoteNum, "3000");
    EXPECT_EQ(SIP_TransferConnection(call.id, 0, &target), SIP_E_OK);
    return peer.Receive("REFER");
  }

  // Every NOTIFY must get its 200, even one that comes after the call's BYE.
  void Tell(TestCall& call, const std::string& state, std::string_view fragment, HeaderLines more = {}) {
    more.insert(more.end(), {"Event: refer", "Subscription-State: " + state, "Content-Type: message/sipfrag"});
    PeerSends(call, "NOTIFY", more, fragment);
    EXPECT_TRUE(peer.Receive("200 NOTIFY"));
  }

  // Accepts while the library is still inside its own report, the hardest moment for it to be
  // called back. The events then read "type 2 to 3000" instead of "transfer-request 1 1 3000".
  void AcceptInsideTheCallback() {
    host.On<&SipCallFnS::pfnRemoteTransferRequest>([this](uint32_t appId, const SipDstInfo* target) {
      events.push_back("type " + std::to_string(target->enTransferType) + " to " + target->stCallParam.aszRemoteNum);
      return SIP_AccpetTransfer(connectionIds[appId]);
    });
  }

  // The status that a REFER outside any dialog gets.
  int StrangerRefers(const std::string& target) {
    // The target is part of the Call-ID, so that REFERs to different targets are not taken for one
    // another. The ':', '@', ';' and '=' it brings along are stripped below.
    TestCall stranger = {.callId = "stranger-" + target,
                         .peerEnd = "<sip:eve@127.0.0.1>;tag=eve",
                         .libraryEnd = "<" + target + ">",
                         .target = target};
    std::erase_if(stranger.callId, [](char c) { return !IsAsciiAlnum(c); });
    // Without this, the Receive below could return an older message instead of the answer.
    peer.Forget();
    PeerSends(stranger, "REFER", {"Refer-To: <sip:3000@127.0.0.1>"});
    return peer.Receive().Status();
  }

  // Looks at the application's managers and at the stack's own count, since either could keep a
  // subscription that the other has let go. It settles first, so that work still under way is not
  // counted.
  void ExpectNoReferLeft() {
    Settle();
    EXPECT_THAT(SipMngIds(SipMngType::Subscription), IsEmpty());
    EXPECT_EQ(SipUaSumGetNumOfAllocSubsCb(0), 0);
  }
};

// A result reads: call, transfer type, outcome. The outcome is 0 for success, else the status of
// the last fragment, so 486 gives "transfer-result 1 1 486"; a fragment without a status gives 1.
TEST_F(Refer, BlindTransferIsReportedByItsLastStatus) {
  const struct {
    uint32_t type;
    const char* fragment;
    // Only the first type reports the 202 itself. The strict one stays silent even at the end if
    // the last fragment is a 202.
    std::vector<std::string> events;
  } cases[] = {
      {SIP_E_TRANSFER_BLIND, "SIP/2.0 200 OK\r\n", {"refer-accepted 1", "transfer-result 1 1 0"}},
      {SIP_E_TRANSFER_BLIND, "SIP/2.0 486 Busy Here\r\n", {"refer-accepted 1", "transfer-result 1 1 486"}},
      {SIP_E_TRANSFER_BLIND_PLAIN, "SIP/2.0 202 Accepted\r\n", {"transfer-result 1 4 0"}},
      {SIP_E_TRANSFER_BLIND_STRICT, "SIP/2.0 202 Accepted\r\n", {}},
      {SIP_E_TRANSFER_BLIND_STRICT, "no status", {"transfer-result 1 3 1"}},
  };
  // One call carries all the transfers in turn, so each must leave the dialog fit for the next
  // REFER.
  TestCall call = PlaceCall();
  for (const auto& one : cases) {
    const PeerMessage refer = Transfer(call, one.type);
    EXPECT_EQ(refer.Header("Call-ID"), call.callId);
    EXPECT_EQ(UriOf(refer.Header("Refer-To")), "sip:3000@127.0.0.1");
    EXPECT_EQ(UriOf(refer.Header("Referred-By")), UriOf(call.libraryEnd));
    PeerResponds(refer, "202 Accepted");
    // A provisional status must not be reported: the events below have no trace of the 180.
    Tell(call, "active;expires=60", "SIP/2.0 180 Ringing\r\n");
    Tell(call, "terminated;reason=noresource", one.fragment);
    EXPECT_THAT(TakeEvents(), ElementsAreArray(one.events)) << one.fragment;
    ExpectNoReferLeft();
  }
}

// A 2xx to a REFER inside a dialog makes no dialog, so it needs no Contact (RFC 3515): the NOTIFYs tell the outcome.
TEST_F(Refer, TakesAnAcceptanceWithoutAContact) {
  TestCall call = PlaceCall();
  peer.Respond(Transfer(call, SIP_E_TRANSFER_BLIND), "202 Accepted");
  Settle();
  // Checked before any NOTIFY is sent, so the report can only come from the 202.
  EXPECT_THAT(TakeEvents(), ElementsAre("refer-accepted 1"));
  Tell(call, "terminated;reason=noresource", "SIP/2.0 200 OK\r\n");
  EXPECT_THAT(events, ElementsAre("transfer-result 1 1 0"));
  ExpectNoReferLeft();
}

// A transferee's slip in a parameter of its last Subscription-State does not hide how the transfer ended.
TEST_F(Refer, HearsTheOutcomeDespiteAMalformedParameter) {
  TestCall call = PlaceCall();
  for (const char* fragment : {"SIP/2.0 200 OK\r\n", "SIP/2.0 486 Busy Here\r\n"}) {
    PeerResponds(Transfer(call, SIP_E_TRANSFER_BLIND), "202 Accepted");
    Tell(call, "terminated;reason=reason=noresource", fragment);
    // A 200 is reported as 0, any other final status as itself.
    const int status = std::string_view(fragment).find("486") != std::string_view::npos ? 486 : 0;
    EXPECT_THAT(TakeEvents(), ElementsAre("refer-accepted 1", "transfer-result 1 1 " + std::to_string(status)));
    ExpectNoReferLeft();
  }
}

// The dialog has its target already, so a NOTIFY inside it needs no Contact to be taken.
TEST_F(Refer, HearsTheOutcomeFromNotifiesWithoutAContact) {
  TestCall call = PlaceCall();
  PeerResponds(Transfer(call, SIP_E_TRANSFER_BLIND), "202 Accepted");
  Tell(call, "active;expires=60", "SIP/2.0 180 Ringing\r\n", {kNoContact});
  Tell(call, "terminated;reason=noresource", "SIP/2.0 200 OK\r\n", {kNoContact});
  EXPECT_THAT(events, ElementsAre("refer-accepted 1", "transfer-result 1 1 0"));
  ExpectNoReferLeft();
}

// A transferee may hang up before it sends its last NOTIFY, or never send it: either way the host hears how, or that,
// the transfer ended.
TEST_F(Refer, ReportsATransferWhoseCallEndsFirst) {
  for (const bool tells : {true, false}) {
    TestCall call = PlaceCall();
    PeerResponds(Transfer(call, SIP_E_TRANSFER_BLIND), "202 Accepted");
    Tell(call, "active;expires=60", "SIP/2.0 180 Ringing\r\n");
    // From here the call is over for the host, but the REFER's subscription keeps the dialog in
    // use and the later NOTIFY is still answered.
    PeerSends(call, "BYE");
    if (tells) {
      Tell(call, "terminated;reason=noresource", "SIP/2.0 200 OK\r\n");
    } else {
      // Goes well past the 60 s that the last NOTIFY promised, so the library has to give up by
      // itself.
      clock.Advance(90s);
    }
    const std::string appId = std::to_string(call.appId);
    // "over" comes before the result in both cases. The result is 0 if the transferee told of its
    // 200 and 1 if it never did.
    EXPECT_THAT(TakeEvents(), ElementsAre("refer-accepted " + appId, "over " + appId + " 0 0",
                                          "transfer-result " + appId + (tells ? " 1 0" : " 1 1")));
    ExpectNoReferLeft();
  }
}

// Each of the four transfers ends with the general failure 1, not with the status of the answer,
// and none is reported as accepted.
TEST_F(Refer, OurTransferFailsWithoutA202OrWithoutAnEnd) {
  TestCall call = PlaceCall();
  // A 200 is a success in SIP, yet here only a 202 counts as the acceptance of a REFER.
  PeerResponds(Transfer(call, SIP_E_TRANSFER_BLIND), "200 OK");
  PeerResponds(Transfer(call, SIP_E_TRANSFER_BLIND), "603 Decline");
  PeerResponds(Transfer(call, SIP_E_TRANSFER_BLIND), "423 Interval Too Brief", {"Min-Expires: 60"});
  // The first 423 makes the library send the REFER again by itself; a second one ends the attempt,
  // even though it asks for a new interval.
  PeerResponds(peer.Receive("REFER"), "423 Interval Too Brief", {"Min-Expires: 90"});
  PeerResponds(Transfer(call, SIP_E_TRANSFER_BLIND_STRICT), "202 Accepted");
  // Accepted but never followed by a NOTIFY: only the passing of time can end this one.
  clock.Advance(90s);
  EXPECT_THAT(events, ElementsAre("transfer-result 1 1 1", "transfer-result 1 1 1", "transfer-result 1 1 1",
                                  "transfer-result 1 3 1"));
  ExpectNoReferLeft();
}

// Covers a consultation call that we placed and one that we took, because the tags must come out
// the same way round in both.
TEST_F(Refer, OurAttendedTransferNamesTheDialogAsTheTargetKnowsIt) {
  TestCall call = PlaceCall();
  TestCall outgoing = PlaceCall();
  // The Call-ID has characters that mean something else inside a URI, so they must be escaped
  // there: '%' becomes %25, '?' becomes %3f and '@' becomes %40.
  TestCall incoming = PeerInvites({"Call-ID: a%b?c@host"});
  incoming.callId = incoming.invite.Header("Call-ID");
  Accept(incoming);
  // Drops what the setting up of three calls has reported.
  events.clear();
  // The library's own Call-ID is expected unchanged, which holds only while it contains nothing
  // that needs escaping.
  const std::pair<TestCall&, std::string> cases[] = {{outgoing, outgoing.callId}, {incoming, "a%25b%3fc%40host"}};
  for (const auto& [consultation, callId] : cases) {
    const PeerMessage first = Transfer(call, SIP_E_TRANSFER_ATTENDED, consultation.id);
    // The REFER is challenged first, to show that its repetition still carries the whole Replaces.
    PeerResponds(first, "407 Proxy Authentication Required", {Challenge("Proxy-Authenticate")});
    const PeerMessage refer = peer.Receive("REFER");
    EXPECT_TRUE(HasRightDigest(refer));
    EXPECT_THAT(refer.Header("Proxy-Authorization"), HasSubstr("uri=\"" + refer.RequestUri() + "\""));
    // Replaces is written from the view of the one who gets it: to-tag is the target's own tag,
    // "peer", and from-tag is ours.
    EXPECT_EQ(UriOf(refer.Header("Refer-To")), "sip:3000@127.0.0.1?Replaces=" + callId +
                                                   "%3Bto-tag%3Dpeer%3Bfrom-tag%3D" +
                                                   ParameterOf(consultation.libraryEnd, "tag") + "&Require=replaces");
    PeerResponds(refer, "202 Accepted");
    Tell(call, "terminated", "SIP/2.0 200 OK\r\n");
    EXPECT_THAT(TakeEvents(), ElementsAre("transfer-result 1 2 0"));
  }

  // The consultation call ends between the REFER and its challenge. There is no dialog left to
  // name, so the REFER is not repeated and the last one seen is still the first.
  const PeerMessage late = Transfer(call, SIP_E_TRANSFER_ATTENDED, outgoing.id);
  PeerSends(outgoing, "BYE");
  PeerResponds(late, "407 Proxy Authentication Required", {Challenge("Proxy-Authenticate")});
  EXPECT_EQ(peer.Received("REFER").back().text, late.text);
}

TEST_F(Refer, AnAcceptedAttendedTransferReplacesTheNamedDialog) {
  AcceptInsideTheCallback();
  // The two tags may come in either order, and another field may follow the Replaces.
  for (const std::string tags : {"to-tag%3Dt1%3Bfrom-tag%3Df1&method=INVITE", "from-tag%3Df1%3Bto-tag%3Dt1"}) {
    TestCall call = AcceptCall();
    peer.Forget();
    PeerSends(call, "REFER", {"Refer-To: <sip:3000@127.0.0.1?Replaces=id%40host%3B" + tags + ">"});
    // The Replaces alone makes this type 2, an attended transfer.
    EXPECT_THAT(TakeEvents(), ElementsAre("type 2 to 3000"));
    // The 202 has to come before the first NOTIFY, and taking the messages one by one checks that
    // order.
    EXPECT_TRUE(peer.Receive().Is("202 REFER"));
    const PeerMessage trying = peer.Receive();
    EXPECT_EQ(trying.Body(), "SIP/2.0 100 Trying\r\n");
    EXPECT_THAT(trying.Header("Subscription-State"), StartsWith("active"));
    PeerResponds(trying, "200 OK");

    // Accepting does not dial: the host places the new call itself, and its aim is what ties it to
    // the accepted REFER and brings in the Replaces.
    const TestCall next = PlaceCall({.enAim = SIP_E_CALLAIM_ATTENDED_TRANSFER});
    EXPECT_EQ(next.invite.RequestUri(), "sip:3000@127.0.0.1");
    const std::string replaces = next.invite.Header("Replaces");
    EXPECT_THAT(replaces, StartsWith("id@host;"));
    // Read by name, since the order of the tags in the header is left open.
    EXPECT_EQ(ParameterOf(replaces, "to-tag") + ParameterOf(replaces, "from-tag"), "t1f1");
    // The answer to the new call is what ends the subscription, with that call's status as the
    // last word to the transferor.
    const PeerMessage last = peer.Receive("NOTIFY");
    EXPECT_EQ(last.Body(), "SIP/2.0 200 OK\r\n");
    EXPECT_THAT(last.Header("Subscription-State"), StartsWith("terminated"));
    ExpectNoReferLeft();
  }
}

// The four values have, in turn: a line break that would start a header of its own once unescaped,
// a folded line inside a tag, no from-tag, and no Call-ID.
TEST_F(Refer, AMalformedReplacesIsRefusedUnreported) {
  TestCall call = AcceptCall();
  for (const std::string replaces :
       {"id%3Bto-tag%3Dt%3Bfrom-tag%3Df%0d%0aX-Evil:%201", "id%3Bto-tag%3Dt%0d%0a%20%3Bfrom-tag%3Df", "id%3Bto-tag%3Dt",
        "%3Bto-tag%3Dt%3Bfrom-tag%3Df"}) {
    peer.Forget();
    PeerSends(call, "REFER", {"Refer-To: <sip:3000@127.0.0.1?Replaces=" + replaces + ">"});
    EXPECT_EQ(peer.Receive().Status(), 400) << replaces;
    // A refused REFER leaves nothing behind that the host could accept.
    EXPECT_EQ(SIP_AccpetTransfer(call.id), SIP_E_FAILED);
  }
  EXPECT_THAT(events, IsEmpty());
  ExpectNoReferLeft();
}

// The host's refusal and its silence look the same to the transferor, and neither makes a
// subscription, so no NOTIFY follows.
TEST_F(Refer, ARejectedOrUnansweredTransferGets486) {
  TestCall call = AcceptCall();
  PeerSends(call, "REFER", {"Refer-To: <sip:3000@127.0.0.1>"});
  EXPECT_THAT(TakeEvents(), ElementsAre("transfer-request 1 1 3000"));
  EXPECT_EQ(SIP_RejectTransfer(call.id), SIP_E_OK);
  PeerSends(call, "REFER", {"Refer-To: <sip:3000@127.0.0.1>"});
  // The second request gets no reply from the host; the library answers it in its place within
  // this time.
  clock.Advance(33500ms);
  EXPECT_EQ(peer.Received("486 REFER").size(), 2);
  EXPECT_THAT(peer.Received("NOTIFY"), IsEmpty());
  ExpectNoReferLeft();
}

// The repeated NOTIFY must carry the same fragment as the first, not only the credentials.
TEST_F(Refer, AChallengedNotifyIsSentAgain) {
  AcceptInsideTheCallback();
  TestCall call = AcceptCall();
  PeerSends(call, "REFER", {"Refer-To: <sip:3000@127.0.0.1>"});
  PeerResponds(peer.Receive("NOTIFY"), "401 Unauthorized", {Challenge()});
  const PeerMessage again = peer.Receive("NOTIFY");
  EXPECT_TRUE(HasRightDigest(again));
  EXPECT_EQ(again.Body(), "SIP/2.0 100 Trying\r\n");
}

// Runs once for a blind and once for an attended transfer.
TEST_F(Refer, AnAcceptedTransferEndsWithItsCall) {
  for (const std::string fields : {"", "?Replaces=id%3Bto-tag%3Dt%3Bfrom-tag%3Df"}) {
    TestCall call = AcceptCall();
    PeerSends(call, "REFER", {"Refer-To: <sip:3000@127.0.0.1" + fields + ">"});
    // Nothing settles between the acceptance and the BYE, so the call ends before even the 100
    // Trying has gone out.
    EXPECT_EQ(SIP_AccpetTransfer(call.id), SIP_E_OK);
    PeerSends(call, "BYE");  // The REFER's dialog has ended with it.
    EXPECT_FALSE(peer.Receive("NOTIFY", 0ms));
    ExpectNoReferLeft();
  }
}

// RFC 3515 section 2.4.4 and RFC 6665 section 4.2.1.2: the transferor may refresh or end the subscription that its
// REFER makes once we have accepted it, and finds none before that or after its end.
TEST_F(Refer, ASubscribeRefreshesOrEndsTheReferSubscriptionWhileItLasts) {
  TestCall call = AcceptCall();
  PeerSends(call, "REFER", {"Refer-To: <sip:3000@127.0.0.1>"});
  // The REFER still waits for the host's decision, so there is no subscription to refresh yet.
  PeerSends(call, "SUBSCRIBE", {"Event: refer", "Expires: 60"});
  EXPECT_TRUE(peer.Receive("481 SUBSCRIBE"));
  EXPECT_EQ(SIP_AccpetTransfer(call.id), SIP_E_OK);
  EXPECT_TRUE(peer.Receive("202 REFER"));

  // RFC 6665 section 4.1.3: the subscriber that ends it hears of a timeout, since the transfer itself goes on.
  for (const auto& [expires, state] : {std::pair{"60", "active;expires=60"}, {"0", "terminated;reason=timeout"}}) {
    PeerSends(call, "SUBSCRIBE", {"Event: refer", std::string("Expires: ") + expires});
    EXPECT_EQ(peer.Receive("200 SUBSCRIBE").Header("Expires"), expires);
    // Each accepted SUBSCRIBE is followed by a NOTIFY with the state it led to. It is answered
    // before the next SUBSCRIBE goes out.
    const PeerMessage notify = peer.Receive("NOTIFY");
    EXPECT_EQ(notify.Header("Subscription-State"), state);
    PeerResponds(notify, "200 OK");
  }
  PeerSends(call, "SUBSCRIBE", {"Event: refer", "Expires: 60"});
  EXPECT_TRUE(peer.Receive("481 SUBSCRIBE"));
  EXPECT_THAT(peer.Received("500"), IsEmpty());
}

// The three targets differ in one point each: our user without m=ACB gets 488, another user with
// it 404, and our user with it 202.
TEST_F(Refer, OutsideACallOnlyACallbackForOurLineIsTaken) {
  host.On<&SipCallFnS::pfnAutoCallbackRequest>([this](uint32_t, const char* number) { events.push_back(number); });
  PlaceCall();
  EXPECT_EQ(StrangerRefers("sip:1000@127.0.0.1"), 488);
  EXPECT_EQ(StrangerRefers("sip:9@127.0.0.1;m=ACB"), 404);
  EXPECT_EQ(StrangerRefers("sip:1000@127.0.0.1;m=ACB"), 202);
  // The number comes from the Refer-To. The two refused requests must not have reached the host.
  EXPECT_THAT(events, ElementsAre("3000"));
  ExpectNoReferLeft();
}

}  // namespace

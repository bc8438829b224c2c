/*
 * Places calls to a scripted peer and checks both the messages that reach the peer and what the
 * host is told. The host's callbacks leave short strings in events and mediaEvents; "over 1 486 0"
 * gives the call's number, then a status, then a further code. TakeEvents empties the list as it
 * returns it, so a later check sees only what came after. PeerAnswers replies to call.invite, so a
 * test stores a repeated INVITE there before it answers again. Timeouts are reached with
 * clock.Advance, and many tests end with ExpectNothingLeft, so that leftovers of an ended call
 * fail the test that made them.
 */
#include <ucsip/media_settings.h>
#include <ucsip/utility.h>

#include "app/call/call_flow.h"
#include "support/dns_server.h"

namespace {

class Caller : public CallFlow {
 protected:
  // A call that rings and is cancelled, whose CANCEL the peer has taken; the INVITE is still unanswered.
  TestCall CancelWhileRinging() {
    TestCall call = Dial();
    PeerAnswers(call, "180 Ringing");
    // Drops the ringing report, so that the tests see only what follows the cancellation.
    events.clear();
    EXPECT_EQ(SIP_AbandonConnection(call.id), SIP_E_OK);
    // This 200 ends the transaction of the CANCEL alone; the INVITE still needs a final response
    // of its own.
    PeerResponds(Sent("CANCEL"), "200 OK");
    return call;
  }
};

TEST_F(Caller, RingsConnectsAndHangsUp) {
  TestCall call = Dial();
  EXPECT_THAT(call.invite.Body(), HasSubstr("m=audio 40000 RTP/AVP 8 0 101"));
  EXPECT_THAT(call.invite.Body(), HasSubstr("c=IN IP4 127.0.0.1"));
  PeerAnswers(call, "180 Ringing");
  PeerAnswers(call, "200 OK", {}, PeerSdp());
  EXPECT_TRUE(Sent("ACK"));
  // Taking the events here lets the check after the BYE show that a call hung up by the host
  // itself gives no "over".
  EXPECT_THAT(TakeEvents(), ElementsAre("ringing 1 180", "connected 1"));
  EXPECT_THAT(mediaEvents, ElementsAre("open 1", HasSubstr("channel 1"), HasSubstr("channel 1")));

  char display[4096];
  // Tells the function how large the buffer is.
  uint32_t length = sizeof display;
  ASSERT_EQ(SIP_DisplayByCmd(SIP_E_DISPLAY_CALL, 0, nullptr, display, &length), SIP_E_OK);
  EXPECT_THAT(display, HasSubstr("CallState    :call_active"));

  EXPECT_EQ(SIP_TearDownConnection(call.id), SIP_E_OK);
  // Media closes within the teardown call, before the peer has answered the BYE.
  EXPECT_EQ(mediaEvents.back(), "close 1");
  ConfirmBye();
  EXPECT_THAT(events, IsEmpty());
  ExpectNothingLeft();
}

TEST_F(Caller, AnswersAChallengeInTheSameCall) {
  // The alias that the registrar returns is the identity that the INVITE below offers in
  // P-Preferred-Identity.
  ASSERT_TRUE(RegisterLine(*this, {"P-Associated-URI: <sip:alias@127.0.0.1>"}));
  TestCall call = Dial(Number("2000"));
  const PeerMessage first = call.invite;
  EXPECT_THAT(first.RequestUri(), HasSubstr("sip:2000@127.0.0.1"));
  EXPECT_THAT(first.Header("P-Preferred-Identity"), HasSubstr("sip:alias@127.0.0.1"));
  PeerAnswers(call, "407 Proxy Authentication Required", {Challenge("Proxy-Authenticate")});

  // The repeat keeps Call-ID and From and raises only the sequence number, so it belongs to the
  // same call. It replaces call.invite because the 200 below has to answer this transaction, not
  // the one that ended with the 407.
  call.invite = Sent("INVITE");
  EXPECT_EQ(call.invite.Header("Call-ID"), first.Header("Call-ID"));
  EXPECT_EQ(call.invite.Header("From"), first.Header("From"));
  EXPECT_EQ(call.invite.Sequence(), first.Sequence() + 1);
  EXPECT_THAT(call.invite.Body(), HasSubstr("m=audio"));
  EXPECT_TRUE(HasRightDigest(call.invite));
  PeerAnswers(call, "200 OK", {}, PeerSdp());
  EXPECT_THAT(events, ElementsAre("connected 1"));
}

TEST_F(Caller, GivesUpOnAPeerThatKeepsAskingForAnotherInvite) {
  const std::pair<std::string, std::string> cases[] = {
      {"401 Unauthorized", Challenge()},
      {"422 Session Interval Too Small", "Min-SE: 1800"},
      {"302 Moved Temporarily", "Contact: <sip:2000@" + peer.HostPort() + ">"},
  };
  for (const auto& [status, header] : cases) {
    SCOPED_TRACE(status);
    TestCall call = Dial();
    int invites = 0;
    // Each pass answers the current INVITE and fetches the next; an empty message ends the loop.
    // Five passes mean the first INVITE and four repeats. The bound of 10 stops the test from
    // running forever if the limit is lost.
    for (; call.invite && invites < 10; call.invite = Sent("INVITE"), ++invites) PeerAnswers(call, status, {header});
    EXPECT_EQ(invites, 5);
    // The host hears the status of the last refusal, the first three characters of the row, such
    // as "401".
    EXPECT_EQ(events.back(), "over " + std::to_string(call.appId) + " " + status.substr(0, 3) + " 0");
    ExpectNothingLeft();
  }
}

TEST_F(Caller, FollowsARedirectWithAFreshOffer) {
  TestCall call = Dial();
  // An early answer to the first offer. The INVITE after the redirect must again list all of "8 0
  // 101", not what the negotiation with the first target left over.
  PeerAnswers(call, "183 Session Progress", {}, ForeignSdp());
  PeerAnswers(call, "302 Moved Temporarily", {"Contact: <sip:2000@" + peer.HostPort() + ">"});
  call.invite = Sent("INVITE");
  EXPECT_THAT(call.invite.RequestUri(), HasSubstr("sip:2000@" + peer.HostPort()));
  EXPECT_THAT(call.invite.Body(), HasSubstr("RTP/AVP 8 0 101"));
  PeerAnswers(call, "200 OK", {}, PeerSdp());
  EXPECT_THAT(events, ElementsAre("redirect 1 2000", "connected 1"));
}

TEST_F(Caller, RaisesTheSessionIntervalAfter422) {
  config->stStackCfg = {.bSessionTimer = 1, .ulSessionExpires = 120};
  // The new settings take effect with the restart.
  Restart();
  TestCall call = Dial();
  EXPECT_EQ(call.invite.Header("Session-Expires"), "120;refresher=uac");
  PeerAnswers(call, "422 Session Interval Too Small", {"Min-SE: 1800"});
  const PeerMessage retry = Sent("INVITE");
  // The offered 120 seconds lie below the peer's minimum, so the repeat takes over the 1800 of
  // Min-SE.
  EXPECT_EQ(retry.Header("Session-Expires"), "1800;refresher=uac");
  // The same request again (RFC 3261 section 8.1.3.5), which a callee does not take for a new call.
  EXPECT_EQ(retry.Header("Call-ID"), call.invite.Header("Call-ID"));
  EXPECT_EQ(ParameterOf(retry.Header("From"), "tag"), ParameterOf(call.invite.Header("From"), "tag"));
  EXPECT_EQ(retry.Sequence(), call.invite.Sequence() + 1);
}

TEST_F(Caller, TellsWhyTheCallFailed) {
  // Headers can refine or replace the status. The Q.850 cause 17 keeps 480 but turns the second
  // number into 1, while the two Warning texts turn 486 into 826 and 488 into 823. A 301 without a
  // Contact has nowhere to go and ends the call like a refusal.
  const struct {
    const char* status;
    HeaderLines headers;
    const char* outcome;
  } cases[] = {
      {"404 Not Found", {}, "404 0"},
      {"480 Unavailable", {R"(Reason: Q.850;cause=17;text="user busy")"}, "480 1"},
      {"486 Busy Here", {R"(Warning: 399 peer "304 Codec not available")"}, "826 8"},
      {"488 Not Acceptable Here", {R"(Warning: 399 peer "307 Media encrypt negotiation failure")"}, "823 5"},
      {"301 Moved Permanently", {}, "301 0"},
  };
  for (const auto& one : cases) {
    TestCall call = Dial();
    PeerAnswers(call, one.status, one.headers);
    // The number in the report grows from call to call, so it is taken from the call and not
    // written out.
    EXPECT_THAT(TakeEvents(), ElementsAre("over " + std::to_string(call.appId) + " " + one.outcome));
    ExpectNothingLeft();
  }
}

TEST_F(Caller, TimesOutWithoutAnyResponse) {
  Dial();
  // Just past the 32 seconds after which an INVITE without any response times out by RFC 3261. The
  // 408 is made on this side.
  clock.Advance(33s);
  EXPECT_THAT(events, ElementsAre("over 1 408 0"));
  ExpectNothingLeft();
}

TEST_F(Caller, ReleasesACallWithoutAUsableAnswer) {
  // No answer at all, an unreadable one, and a readable one that does not fit the offer. A 200 has
  // set up a dialog whatever its body, so it must be acknowledged and then ended with BYE. The
  // host hears 488 and never "connected".
  for (const std::string& sdp : {std::string(), std::string("nonsense\r\n"), ForeignSdp()}) {
    TestCall call = Dial();
    PeerAnswers(call, "200 OK", {}, sdp);
    EXPECT_TRUE(Sent("ACK"));
    ConfirmBye();
    EXPECT_THAT(TakeEvents(), ElementsAre("over " + std::to_string(call.appId) + " 488 0"));
    ExpectNothingLeft();
  }
}

TEST_F(Caller, ReleasesACallWhoseMediaCannotStart) {
  // The answer carries no encryption, so the call ends with the same "823 5" that a peer's own
  // encryption warning gives above.
  SIP_SetSrtpEncryptType(SIP_E_ENCRYPT_MANDATORY);
  TestCall unencrypted = Dial();
  PeerAnswers(unencrypted, "200 OK", {}, PeerSdp());
  ConfirmBye();

  // Lifts the demand for encryption, so that the second call can fail only for its channel.
  SIP_SetSrtpEncryptType(SIP_E_ENCRYPT_NONE);
  SIP_SetPreOpenChanEnable(1);
  // The host returns 1 when asked to open the channel, which refuses it; the call then ends with
  // 488.
  host.On<&SipCallFnS::pfnOpenChannelRequest>([](uint32_t) { return 1U; });
  TestCall unopened = Dial();
  PeerAnswers(unopened, "200 OK", {}, PeerSdp());
  ConfirmBye();
  EXPECT_THAT(events, ElementsAre("over 1 823 5", "over 2 488 0"));
  ExpectNothingLeft();
}

TEST_F(Caller, HoldsACallOverTcp) {
  config->astSrvMnr[0].enTransport = SIP_E_TRANSPORT_TCP;
  Restart();
  ASSERT_TRUE(RegisterLine(*this));
  TestCall call = Dial(Number("2000"));
  // A message that came over TCP carries the number of its connection, so zero or more proves the
  // transport.
  EXPECT_GE(call.invite.connection, 0);
  // The Contact names tcp because the ACK goes to this address, and a SIP URI with a numeric host
  // and no transport parameter means UDP.
  PeerAnswers(call, "200 OK", {"Contact: <sip:2000@" + peer.HostPort() + ";transport=tcp>"}, PeerSdp());
  EXPECT_EQ(peer.Receive("ACK").connection, call.invite.connection);
  SIP_TearDownConnection(call.id);
  ConfirmBye();
  // Waits for the session to go, as its end need not be complete when the BYE has been answered.
  EXPECT_TRUE(host.PumpUntil([] { return SessionCount() == 0; }));
  EXPECT_THAT(events, ElementsAre("connected 1"));
  ExpectNothingLeft();
}

TEST_F(Caller, TakesUnknownStatusesAsTheirClass) {
  TestCall call = Dial();
  // The unknown 189 acts like a 183: its SDP opens the media, but no ringing is reported. The
  // unknown 299 acts like a 200, and as it has no body the call connects with the answer from the
  // 189.
  PeerAnswers(call, "189 Soon", {}, PeerSdp());
  EXPECT_THAT(events, IsEmpty());
  EXPECT_EQ(mediaEvents.front(), "open 1");
  PeerAnswers(call, "299 Fine");
  EXPECT_TRUE(Sent("ACK"));
  EXPECT_THAT(events, ElementsAre("connected 1"));
}

TEST_F(Caller, PassesOnWhatResponsesSay) {
  // The text may be null, which std::string must not be given, so "-" stands for it.
  host.On<&SipCallFnS::pfnRemoteRing>([this](uint32_t, const SipRingInfo* ring, const char* text) {
    events.push_back("ring " + std::to_string(ring->ulCallBackType) + " " + (text != nullptr ? text : "-"));
  });
  host.On<&SipCallFnS::pfnPNotification>([this](uint32_t, uint32_t failed, uint32_t reason) {
    events.push_back("service " + std::to_string(failed) + " " + std::to_string(reason));
  });
  host.On<&SipCallFnS::pfnProvisionalCallInfo>([this](uint32_t, const char* account) { events.push_back(account); });
  host.On<&SipCallFnS::pfnPickUpRemoteInfo>(
      [this](uint32_t, const char* number, const char*) { events.push_back(number); });
  host.On<&SipCallFnS::pfnRemoteControlAccepted>(
      [this](uint32_t, uint32_t on) { events.push_back(on ? "control" : ""); });

  // Base64 text arrives decoded and plain text as it is. An encoding that is not known, such as
  // gzip, gives no text, yet the ring is still reported. One response may cause several reports:
  // the row with both Reason and P-Notification expects two, in that order.
  const struct {
    const char* status;
    HeaderLines headers;
    std::vector<std::string> reports;
  } cases[] = {
      {"180 Ringing", {R"(Alert-Info: <http://x.test>;msg="aGVsbG8=";encoding="base64")"}, {"ring 0 hello"}},
      {"180 Ringing", {"Alert-Info: <http://x.test>;msg=hi"}, {"ring 0 hi"}},
      {"182 Queued", {"Alert-Info: <http://x.test>;msg=hi;encoding=gzip"}, {"ring 0 -"}},
      {"180 Ringing", {"Call-Info: <sip:5000@127.0.0.1>;purpose=call-completion;m=BS"}, {"5000", "ring 1 -"}},
      {"183 Progress", {R"(Reason: Q.850;cause=31;text="normal unspecified , password locked")"}, {"service 0 3"}},
      {"183 Progress",
       {"Reason: Q.850;cause=1", "P-Notification: srv-act-rsp=SUCCESS"},
       {"service 1 2", "service 0 2"}},
      {"181 Forwarded", {"History-Info: <sip:3000@127.0.0.1>;index=1"}, {"forwarded 1 3000"}},
  };
  TestCall call = Dial();
  for (const auto& one : cases) {
    PeerAnswers(call, one.status, one.headers);
    EXPECT_EQ(TakeEvents(), one.reports) << one.headers[0];
  }
  // From here a bare 183 is reported as ringing, which gives the "ring 0 -" at the head of the
  // list below.
  SIP_SetNotify180Instead(1);
  PeerAnswers(call, "183 Progress");
  PeerAnswers(call, "200 OK", {"P-Notification: called-control", "P-Asserted-Identity: <sip:4000@127.0.0.1>"},
              PeerSdp());
  EXPECT_THAT(events, ElementsAre("ring 0 -", "4000", "control", "connected 1"));
}

TEST_F(Caller, AcknowledgesAReliableResponseAlsoAfterAChallenge) {
  TestCall call = Dial();
  PeerAnswers(call, "183 Session Progress", {"Require: 100rel", "RSeq: 7"}, PeerSdp());
  // RAck joins the RSeq of the response to the CSeq of the INVITE: with "1 INVITE" it reads "7 1
  // INVITE". The PRACK repeated after the challenge must carry the same value, since it
  // acknowledges the same response.
  const std::string rack = "7 " + call.invite.Header("CSeq");
  const PeerMessage first = Sent("PRACK");
  EXPECT_EQ(first.Header("RAck"), rack);
  PeerResponds(first, "407 Proxy Authentication Required", {Challenge("Proxy-Authenticate")});

  const PeerMessage second = Sent("PRACK");
  ASSERT_TRUE(second);
  EXPECT_EQ(second.Header("RAck"), rack);
  EXPECT_TRUE(HasRightDigest(second));
  PeerResponds(second, "200 OK");

  // The reliable 183 has completed the first offer and answer, so the peer may make a new offer
  // before the call is answered. Its sendonly is mirrored as recvonly.
  PeerSends(call, "UPDATE", {}, PeerSdp("sendonly"));
  EXPECT_THAT(Sent("200 UPDATE").Body(), HasSubstr("a=recvonly"));
  // Needs no SDP, because the answer has already come in the 183.
  PeerAnswers(call, "200 OK");
  EXPECT_THAT(events, ElementsAre("connected 1"));
}

TEST_F(Caller, SendsTheHostsBodyBesideItsOffer) {
  // The call is made but not started, as the extra body must be in place before SIP_StartCall
  // builds the INVITE.
  const TestCall call = SetUpCall();
  const SipExtendBodyParam list = {"application", "resource-lists+xml", "recipient-list", "<resource-lists/>"};
  ASSERT_EQ(SIP_SetExtendBody(call.id, &list), SIP_E_OK);
  const SipCallParam param = DirectCall();
  ASSERT_EQ(SIP_StartCall(call.id, &param), SIP_E_OK);
  const PeerMessage invite = Sent("INVITE");
  // The recipient list makes support for it a condition, so that a peer that cannot read the list
  // refuses the call and does not ignore it.
  EXPECT_EQ(invite.Header("Require"), "recipient-list-invite");
  EXPECT_THAT(invite.Body(), testing::AllOf(HasSubstr("m=audio"), HasSubstr("<resource-lists/>")));
}

TEST_F(Caller, CancelsEvenWhenTheFirstResponseComesLater) {
  // RFC 3261 section 9.1 forbids a CANCEL before the first provisional response. The wish to
  // cancel is therefore kept, and the 180 below releases it.
  TestCall call = Dial();
  EXPECT_EQ(SIP_AbandonConnection(call.id), SIP_E_OK);
  Settle();
  PeerAnswers(call, "180 Ringing");
  const PeerMessage cancel = Sent("CANCEL");
  ASSERT_TRUE(cancel);
  PeerResponds(cancel, "200 OK");
  PeerAnswers(call, "487 Request Terminated");
  EXPECT_TRUE(Sent("ACK"));
  EXPECT_THAT(events, ElementsAre("over 1 487 0"));
  ExpectNothingLeft();
}

// RFC 3261 section 9.1: a cancelled call lasts until its INVITE has its final answer, and the host hears of its end.
TEST_F(Caller, EndsACancelledCallOnlyWithTheFinalAnswerToItsInvite) {
  TestCall call = CancelWhileRinging();
  clock.Advance(2s);
  Settle();
  EXPECT_THAT(events, IsEmpty());
  // The id stays valid while the INVITE is open, even though the host has already given up the
  // call.
  EXPECT_NE(SIP_ConnectionIsExist(call.id), 0U);

  PeerAnswers(call, "487 Request Terminated");
  EXPECT_TRUE(Sent("ACK"));
  EXPECT_THAT(events, ElementsAre("over 1 487 0"));
  ExpectNothingLeft();
}

// RFC 3261 section 15: the answer that crossed the CANCEL is acknowledged, and the call ended with BYE.
TEST_F(Caller, HangsUpOnAnAnswerThatCrossesTheCancel) {
  TestCall call = CancelWhileRinging();
  PeerAnswers(call, "200 OK", {}, PeerSdp());
  EXPECT_TRUE(Sent("ACK"));
  EXPECT_THAT(events, IsEmpty());
  ConfirmBye();
  Settle();
  // The call is never reported as connected, and its end carries status 0, as the INVITE itself
  // was not refused.
  EXPECT_THAT(events, ElementsAre("over 1 0 0"));
  ExpectNothingLeft();
}

// Nothing answers the INVITE after its CANCEL.
TEST_F(Caller, GivesUpOnACancelledInviteThatIsNeverAnswered) {
  CancelWhileRinging();
  // Longer than the 32 seconds that RFC 3261 section 9.1 lets a cancelled INVITE wait for its
  // final response.
  clock.Advance(40s);
  Settle();
  EXPECT_THAT(events, ElementsAre("over 1 408 0"));
  ExpectNothingLeft();
}

TEST_F(Caller, KeepsTheFirstOfTwoForkedAnswers) {
  // Whichever branches have rung, and whichever of them answers first.
  for (const std::vector<const char*>& ringing : {std::vector<const char*>{}, {"a"}, {"b"}, {"a", "b"}, {"b", "a"}}) {
    SCOPED_TRACE(testing::PrintToString(ringing));
    TestCall call = Dial();
    for (const char* tag : ringing) PeerAnswers(call, "180 Ringing", {}, {}, tag);
    // Drops the ringing reports, whose number differs from row to row.
    events.clear();
    PeerAnswers(call, "200 OK", {}, PeerSdp(), "a");
    EXPECT_EQ(ParameterOf(Sent("ACK").Header("To"), "tag"), "a");

    // A second 200 to the same INVITE opens another dialog. It needs its own ACK, or the peer
    // would go on repeating the 200, and then a BYE, since the call already belongs to a. The host
    // hears of one connection only.
    PeerResponds(call.invite, "200 OK", {}, PeerSdp(), "b");
    EXPECT_EQ(ParameterOf(Sent("ACK").Header("To"), "tag"), "b");
    const PeerMessage bye = Sent("BYE");
    ASSERT_EQ(ParameterOf(bye.Header("To"), "tag"), "b");
    PeerResponds(bye, "200 OK");
    EXPECT_THAT(TakeEvents(), ElementsAre(HasSubstr("connected")));

    // The kept call is still alive after the BYE to b, and its own end is reported once.
    PeerSends(call, "BYE");
    EXPECT_TRUE(Sent("200 BYE"));
    EXPECT_THAT(TakeEvents(), ElementsAre(HasSubstr("over")));
    ExpectNothingLeft();
  }
}

TEST_F(Caller, FailsOnceWhenAForkedInviteFails) {
  // One final refusal ends the INVITE for all branches, whoever sends it; "proxy" is a tag that
  // has not rung before.
  for (const char* refuser : {"a", "b", "proxy"}) {
    SCOPED_TRACE(refuser);
    TestCall call = Dial();
    for (const char* tag : {"a", "b"}) PeerAnswers(call, "180 Ringing", {}, {}, tag);
    events.clear();
    PeerAnswers(call, "486 Busy Here", {}, {}, refuser);
    EXPECT_THAT(events, ElementsAre("over " + std::to_string(call.appId) + " 486 0"));
    ExpectNothingLeft();
  }
}

TEST_F(Caller, EndsEveryBranchOfAnAbandonedInvite) {
  TestCall call = Dial();
  for (const char* tag : {"a", "b", "c"}) PeerAnswers(call, "180 Ringing", {}, {}, tag);
  EXPECT_EQ(SIP_AbandonConnection(call.id), SIP_E_OK);
  PeerResponds(Sent("CANCEL"), "200 OK");
  // One CANCEL serves the whole INVITE, however many branches have rung.
  EXPECT_FALSE(Sent("CANCEL"));
  std::vector<std::string> ended;
  // An empty message ends the loop. Only b and c get a BYE; the first branch, a, is left to the
  // CANCEL.
  while (const PeerMessage bye = Sent("BYE")) {
    ended.push_back(ParameterOf(bye.Header("To"), "tag"));
    PeerResponds(bye, "200 OK");
  }
  EXPECT_THAT(ended, ElementsAre("b", "c"));
  PeerAnswers(call, "487 Request Terminated", {}, {}, "b");
  EXPECT_TRUE(Sent("ACK"));
  ExpectNothingLeft();
}

TEST_F(Caller, CancelsAForkedInviteWhoseFirstBranchHasHungUp) {
  TestCall call = Dial();
  // The last ring comes from a again, so that the BYE sent next is a's, while b goes on ringing.
  for (const char* tag : {"a", "b", "a"}) PeerAnswers(call, "180 Ringing", {}, {}, tag);
  PeerSends(call, "BYE");
  EXPECT_EQ(SIP_AbandonConnection(call.id), SIP_E_OK);
  const PeerMessage cancel = Sent("CANCEL");
  ASSERT_TRUE(cancel);
  // A CANCEL is matched to its INVITE by the top Via with its branch, so the header must be the
  // same even after the first dialog has gone.
  EXPECT_EQ(cancel.Header("Via"), call.invite.Header("Via"));
  PeerResponds(cancel, "200 OK");
  PeerAnswers(call, "487 Request Terminated", {}, {}, "b");
  ExpectNothingLeft();
}

TEST_F(Caller, HangsUpOnABranchThatAnswersDespiteTheCancel) {
  TestCall call = Dial();
  for (const char* tag : {"a", "b"}) PeerAnswers(call, "180 Ringing", {}, {}, tag);
  EXPECT_EQ(SIP_AbandonConnection(call.id), SIP_E_OK);
  PeerResponds(Sent("CANCEL"), "200 OK");
  // This BYE ends b, the second branch that rang. The one further down ends the branch "unheard",
  // which first shows up with its 200.
  ConfirmBye();
  PeerAnswers(call, "200 OK", {}, PeerSdp(), "unheard");
  EXPECT_TRUE(Sent("ACK"));
  ConfirmBye();
  // Lets the transactions still open run out before the check that nothing is left.
  clock.Advance(40s);
  ExpectNothingLeft();
}

TEST_F(Caller, CannotBeStartedAgainOnceItHasEnded) {
  const TestCall call = Dial();
  EXPECT_EQ(SIP_AbandonConnection(call.id), SIP_E_OK);
  const SipCallParam again = DirectCall();
  // The INVITE of the abandoned call has no final answer yet; a second start under its id is
  // refused rather than mixed with it.
  EXPECT_EQ(SIP_StartCall(call.id, &again), SIP_E_ERR_WRONG_STATE);
}

TEST_F(Caller, EscapesABlankInTheDialledNumber) {
  ASSERT_TRUE(RegisterLine(*this));
  // Blanks separate the parts of a request line, so an unescaped one would break the INVITE.
  EXPECT_THAT(Dial(Number("john doe")).invite.RequestUri(), testing::StartsWith("sip:john%20doe@127.0.0.1"));
}

TEST_F(Caller, GoesOnWithTheOtherBranchesWhenOneHangsUp) {
  TestCall call = Dial();
  // The branch that rang last, b, is the one that hangs up below. The call must outlive it, and no
  // "over" may reach the host, because a can still answer.
  for (const char* tag : {"a", "b"}) PeerAnswers(call, "180 Ringing", {}, {}, tag);
  events.clear();
  PeerSends(call, "BYE");
  EXPECT_TRUE(Sent("200 BYE"));
  PeerAnswers(call, "200 OK", {}, PeerSdp(), "a");
  EXPECT_THAT(events, ElementsAre("connected 1"));
}

TEST_F(Caller, MovesToTheNextServerWhenTheFirstIsSilent) {
  ScriptedPeer backup([this] { host.Pump(); });
  SetServer(config->astAccount[0].astServer[1], backup);
  config->astSrvMnr[0] = {.enMethod = SIP_E_REGFAILOVERMETHODY_MASTERORBACKUP, .ulFailoverMs = 2000};
  Restart();
  ASSERT_TRUE(RegisterLine(*this));
  // The backup server gets a REGISTER of its own and must accept it before the call is made.
  backup.Respond(backup.Receive("REGISTER"), "200 OK");
  Settle();

  Dial(Number("2000"));
  // Just past the failover time of 2000 ms set above, during which the first server says nothing
  // to the INVITE.
  clock.Advance(2100ms);
  const PeerMessage invite = backup.Receive("INVITE");
  ASSERT_TRUE(invite);
  backup.Respond(invite, "200 OK", {"Contact: <sip:2000@" + backup.HostPort() + ">", "Content-Type: application/sdp"},
                 PeerSdp());
  EXPECT_TRUE(backup.Receive("ACK"));
  EXPECT_THAT(events, ElementsAre("connected 1"));
  // The INVITEs to the two servers are attempts of one call and must not leave a second session.
  EXPECT_EQ(SessionCount(), 1U);
}

TEST_F(Caller, AnswersTheNextServerAsManyChallengesAsTheFirst) {
  ScriptedPeer backup([this] { host.Pump(); });
  SetServer(config->astAccount[0].astServer[1], backup);
  config->astSrvMnr[0] = {.enMethod = SIP_E_REGFAILOVERMETHODY_MASTERORBACKUP, .ulFailoverMs = 2000};
  Restart();
  ASSERT_TRUE(RegisterLine(*this));
  backup.Respond(backup.Receive("REGISTER"), "200 OK");
  Settle();

  TestCall call = Dial(Number("2000"));
  PeerAnswers(call, "401 Unauthorized", {Challenge()});
  // The repeat with credentials is left unanswered, so the call moves to the backup with one
  // challenge already behind it.
  ASSERT_TRUE(Sent("INVITE"));
  clock.Advance(2100ms);
  Settle();
  int invites = 0;
  for (PeerMessage invite; (invite = backup.Receive("INVITE", 0ms)) && invites < 10; ++invites) {
    backup.Respond(invite, "401 Unauthorized", {Challenge()});
    Settle();
  }
  // The first INVITE and four repeats, the same limit as for a single server: the challenge
  // answered at the first one is not counted here.
  EXPECT_EQ(invites, 5);
}

TEST_F(Caller, MayHangUpInsideTheConnectedReport) {
  TestCall call = Dial();
  // Takes the place of the usual handler, so the report appears without a number. The teardown
  // runs while the stack is still inside its own callback.
  host.On<&SipCallFnS::pfnCallConnected>([&](uint32_t, const SipConnectionInfo*) {
    events.push_back("connected");
    EXPECT_EQ(SIP_TearDownConnection(call.id), SIP_E_OK);
    // The request to end the call is handled before the callback returns, not put off until later.
    EXPECT_TRUE(host.log.Contains("TO end_req"));
  });
  PeerAnswers(call, "200 OK", {}, PeerSdp());
  EXPECT_EQ(peer.Received("BYE").size(), 1U);
  ConfirmBye();
  EXPECT_THAT(events, ElementsAre("connected"));
  // The media was never opened: the call ended before the connecting step got that far.
  EXPECT_THAT(mediaEvents, ElementsAre("close 1"));
  ExpectNothingLeft();
}

// RFC 3263 section 4.3: a target that refuses the connection gives way to the next one, with a new branch.
TEST_F(Caller, MovesToTheNextTargetOfANameThatRefuses) {
  config->astSrvMnr[0].enTransport = SIP_E_TRANSPORT_TCP;
  Restart();
  const std::string refusing = "_sip._tcp.refusing.example.test";
  // Nothing listens on the ports from FreePort, so those targets refuse the connection. For the
  // first name the lowest priority value, 10, is tried first, then 20, and the peer at 30 is
  // reached third. The second name has no working target.
  const DnsServer dns({DnsServer::Host("phones.example.test", "127.0.0.1"),
                       DnsServer::Srv("_sip._tcp.phones.example.test", "phones.example.test", FreePort(), 10),
                       DnsServer::Srv("_sip._tcp.phones.example.test", "phones.example.test", FreePort(), 20),
                       DnsServer::Srv("_sip._tcp.phones.example.test", "phones.example.test", peer.Port(), 30),
                       DnsServer::Host("refusing.example.test", "127.0.0.1"),
                       DnsServer::Srv(refusing, "refusing.example.test", FreePort(), 10),
                       DnsServer::Srv(refusing, "refusing.example.test", FreePort(), 20)});
  const SipCallParam reached = {.enAim = SIP_E_CALLAIM_IP, .aszRemoteNum = "bob@phones.example.test"};
  ASSERT_EQ(SIP_StartCall(SetUpCall().id, &reached), SIP_E_OK);
  const PeerMessage invite = peer.Receive("INVITE");
  ASSERT_TRUE(invite) << "no INVITE reached the third target";
  // The URI keeps the dialled name; only the address that the message goes to changes from target
  // to target.
  EXPECT_EQ(invite.RequestUri(), "sip:bob@phones.example.test");
  EXPECT_GE(invite.connection, 0);
  EXPECT_THAT(TakeEvents(), IsEmpty());

  const SipCallParam unreached = {.enAim = SIP_E_CALLAIM_IP, .aszRemoteNum = "bob@refusing.example.test"};
  ASSERT_EQ(SIP_StartCall(SetUpCall().id, &unreached), SIP_E_OK);
  EXPECT_TRUE(host.PumpUntil([this] { return !events.empty(); }));
  // Once the last target has refused, the host hears 834 for the whole call. The targets skipped
  // on the way are not reported.
  EXPECT_THAT(events, ElementsAre("over 2 834 0"));
}

// The first SDP is read into the channel session's own block: one that fails after its session lines must leave
// nothing there for the next.
TEST_F(Caller, ReadsTheAnswerOverNothingThatAnUnreadOneLeft) {
  TestCall call = Dial();
  std::string unread = PeerSdp();
  // Placed before the first "m=" line, the attribute belongs to the session part and is read
  // before the error.
  unread.insert(unread.find("m="), "a=confid:42\r\n");
  // An ice-pwd without a value makes the reading fail at the very end, after the conference id has
  // been taken in.
  PeerAnswers(call, "183 Session Progress", {}, unread + "a=ice-pwd\r\n");
  PeerAnswers(call, "200 OK", {}, PeerSdp());
  EXPECT_THAT(events, ElementsAre("connected 1"));
  // A true value here would mean that the 42 of the failed SDP had survived into the report of the
  // 200.
  EXPECT_FALSE(lastConnected.bHaveConfId);
}

}  // namespace

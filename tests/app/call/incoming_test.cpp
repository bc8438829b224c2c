/*
 * Plays the calling side against the library: a scripted peer sends INVITE, CANCEL, BYE and the
 * like, and the tests check both the responses on the wire and what the host is told. Host reports
 * are collected as short strings in events and mediaEvents, where the first number is the host's
 * id for the call, so the lists also prove the order of reports and that nothing else was
 * reported. PeerInvites brings a call in, and Accept sets capabilities and completes the answer.
 * Tests that need a step in between make the exports' calls themselves. Time passes through
 * clock.Advance, so timers are tested without waiting.
 */
#include "app/call/call_flow.h"
#include "app/call/messages.h"
#include "app/headers/request_headers.h"
#include "ua/api/sessions.h"

namespace {

using Callee = CallFlow;

TEST_F(Callee, RingsAnswersAndIsHungUpOn) {
  TestCall call = PeerInvites();
  EXPECT_STREQ(lastIncoming.aszRemoteNum, "bob");
  EXPECT_EQ(SIP_AlertConnection(call.id, call.appId, SIP_E_ALERTING_RINGING, nullptr), SIP_E_OK);
  EXPECT_TRUE(Sent("180"));
  EXPECT_EQ(SIP_AlertConnection(call.id, call.appId, SIP_E_ALERTING_QUEUED, nullptr), SIP_E_OK);
  EXPECT_TRUE(Sent("182"));
  Accept(call);
  EXPECT_THAT(call.answer.Body(), HasSubstr("m=audio 40000 RTP/AVP 8"));
  EXPECT_THAT(call.answer.Header("Contact"), HasSubstr("127.0.0.1:" + std::to_string(port)));
  EXPECT_EQ(mediaEvents.front(), "open 1");

  PeerSends(call, "OPTIONS");
  EXPECT_TRUE(Sent("200 OPTIONS"));
  PeerSends(call, "BYE");
  EXPECT_TRUE(Sent("200 BYE"));
  EXPECT_EQ(mediaEvents.back(), "close 1");
  // The OPTIONS inside the call was answered without a word to the host, and a normal hang-up by
  // the peer ends the call with zeros for both codes.
  EXPECT_THAT(events, ElementsAre("incoming", "connected 1", "over 1 0 0"));
  ExpectNothingLeft();
}

// RFC 3261 section 13.3.1: an INVITE whose Expires lapses while it rings is refused with 487, and the call is over;
// one answered in time lives on.
TEST_F(Callee, EndsACallWhoseInviteExpiresUnanswered) {
  TestCall call = PeerInvites({"Expires: 2"});
  EXPECT_EQ(SIP_AlertConnection(call.id, call.appId, SIP_E_ALERTING_RINGING, nullptr), SIP_E_OK);
  EXPECT_TRUE(Sent("180"));
  // Expires: 2 means 2000ms. At 1999ms nothing may have been refused yet, and the last millisecond
  // brings the 487.
  clock.Advance(1999ms);
  EXPECT_THAT(peer.Received("487"), IsEmpty());
  clock.Advance(1ms);
  EXPECT_TRUE(Sent("487"));
  EXPECT_THAT(events, ElementsAre("incoming", "over 1 487 0"));

  events.clear();
  TestCall answered = PeerInvites({"Expires: 2"});
  Accept(answered);
  peer.Forget();
  clock.Advance(3s);
  // A 487 seen here could still belong to the first call, so it is told apart by its Call-ID.
  for (const PeerMessage& refusal : peer.Received("487")) EXPECT_NE(refusal.Header("Call-ID"), answered.callId);
  EXPECT_THAT(events, ElementsAre("incoming", "connected 2"));
}

TEST_F(Callee, TakesAnInviteWithoutAUserOnLineZero) {
  TestCall call = {.callId = "direct", .peerEnd = "<sip:bob@" + peer.HostPort() + ">;tag=peer"};
  // The request URI has no user part, so there is no number by which to choose a line. The call is
  // built by hand for that reason.
  call.target = "sip:127.0.0.1:" + std::to_string(port);
  call.libraryEnd = "<" + call.target + ">";
  PeerSends(call, "INVITE", {}, PeerSdp());
  EXPECT_THAT(events, ElementsAre("incoming"));
  EXPECT_EQ(lastIncoming.ulWithoutReg, SIP_D_CALL_WITHOUT_REG);
}

// RFC 3261 section 21.5.4: with every record in use the caller is told to come back, not that nobody is there.
TEST_F(Callee, ACallThatFindsNoRecordIsToldWhenToTryAgain) {
  std::vector<uint32_t> held;
  // Sets up outgoing calls with ids 0, 1, 2 and so on until the library refuses one, which uses up
  // the records without the test knowing their number.
  for (uint32_t id = 0; SIP_SetupCall(static_cast<uint32_t>(held.size()), 0, &id) == SIP_E_OK;) held.push_back(id);
  ASSERT_FALSE(held.empty());
  TestCall call = {.callId = "no-room", .peerEnd = "<sip:bob@127.0.0.1>;tag=peer"};
  call.target = std::string("sip:") + kLineNumber + "@127.0.0.1:" + std::to_string(port);
  call.libraryEnd = "<" + call.target + ">";
  PeerSends(call, "INVITE", {}, PeerSdp());
  const PeerMessage refusal = Sent("503");
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal.Header("Retry-After"), "10");
  EXPECT_THAT(events, IsEmpty());
  // The held calls must be given back, or the check for leftovers would find them.
  for (const uint32_t id : held) EXPECT_EQ(SIP_UnSetupCall(id), SIP_E_OK);
  ExpectNothingLeft();
}

TEST_F(Callee, RefusesWhatCannotBecomeACall) {
  // Each row has one thing wrong: a user that is no line's number, a body that is not SDP, and a
  // caller's number of 300 digits beside a valid offer.
  const struct {
    const char* user;
    HeaderLines headers;
    std::string sdp;
    const char* status;
  } cases[] = {
      {"9999", {}, PeerSdp(), "404"},
      {kLineNumber, {}, "nonsense\r\n", "488"},
      {kLineNumber, {"From: <sip:" + std::string(300, '7') + "@127.0.0.1>;tag=peer"}, PeerSdp(), "488"},
  };
  for (const auto& one : cases) {
    // The row's index makes the Call-ID, refused-0 to refused-2, so every INVITE is a new call and
    // a failure names its row.
    TestCall call = {.callId = "refused-" + std::to_string(&one - cases), .peerEnd = "<sip:bob@127.0.0.1>;tag=peer"};
    call.target = std::string("sip:") + one.user + "@127.0.0.1:" + std::to_string(port);
    call.libraryEnd = "<" + call.target + ">";
    PeerSends(call, "INVITE", one.headers, one.sdp);
    EXPECT_TRUE(Sent(one.status)) << call.callId;
    EXPECT_THAT(events, IsEmpty());
    ExpectNothingLeft();
  }
}

TEST_F(Callee, RejectsWithTheTextsOfTheReason) {
  const struct {
    uint32_t index;
    const char* reason;
    const char* warning;
  } cases[] = {
      {SIP_E_REASON_USER_BUSY, R"(cause=17;text="user busy")", R"("local busy here")"},
      {SIP_E_REASON_NO_CODEC, R"(cause=88;text="SDP contains no compatible codecs")", R"("304 Codec not available")"},
      {SIP_E_REASON_NORMAL, R"(cause=16;text="normal call clearing")", ""},
      {SIP_E_REASON_BUTT, "", ""},
  };
  for (const auto& one : cases) {
    const TestCall call = PeerInvites();
    EXPECT_EQ(SIP_RejectConnection(call.id, SIP_E_REJECT_BUSY, one.index), SIP_E_OK);
    const PeerMessage busy = Sent("486");
    EXPECT_THAT(busy.Header("Reason"), testing::EndsWith(one.reason));
    EXPECT_THAT(busy.Header("Warning"), testing::EndsWith(one.warning));
    // Every string ends with an empty one, so the two checks above prove nothing for a row with
    // empty texts. Here the Reason header must be missing exactly when no text is expected, and a
    // Warning must start with 399 exactly when one is.
    EXPECT_EQ(busy.Header("Reason").empty(), *one.reason == '\0');
    EXPECT_EQ(busy.Header("Warning").starts_with("399"), *one.warning != '\0');
    // Takes the events out for the next round. A call that the host rejects itself is not reported
    // to it as over.
    EXPECT_THAT(TakeEvents(), ElementsAre("incoming"));
    ExpectNothingLeft();
  }
}

TEST_F(Callee, EndsWhenTheCallerGivesUp) {
  TestCall cancelled = PeerInvites();
  SIP_AlertConnection(cancelled.id, cancelled.appId, SIP_E_ALERTING_RINGING, nullptr);
  EXPECT_TRUE(Sent("180"));
  PeerCancels(cancelled);
  EXPECT_TRUE(Sent("200 CANCEL"));
  EXPECT_TRUE(Sent("487"));

  TestCall hungUp = PeerInvites();
  SIP_AlertConnection(hungUp.id, hungUp.appId, SIP_E_ALERTING_RINGING, nullptr);
  // A BYE before the answer belongs to the early dialog, so it needs the tag that the library put
  // in the To of its 180.
  hungUp.libraryEnd = Sent("180").Header("To");
  PeerSends(hungUp, "BYE");
  EXPECT_TRUE(Sent("200 BYE"));
  EXPECT_TRUE(Sent("487"));
  // Both INVITEs end with 487 on the wire, but the host sees the difference: a cancelled call is
  // over with 487, one ended by BYE with 0.
  EXPECT_THAT(events, ElementsAre("incoming", "over 1 487 0", "incoming", "over 2 0 0"));
  ExpectNothingLeft();
}

TEST_F(Callee, HearsOfACancelThatOvertakesItsAcknowledgement) {
  const std::string target = "sip:1000@127.0.0.1:" + std::to_string(port);
  // Both requests share branch, Call-ID and CSeq number, which is what ties a CANCEL to its
  // INVITE. They are sent back to back without waiting for any response.
  for (const std::string method : {"INVITE", "CANCEL"}) {
    peer.SendUdp(port, SipText(method + " " + target + " SIP/2.0",
                               {"Via: SIP/2.0/UDP " + peer.HostPort() + ";branch=z9hG4bK-hasty", "Max-Forwards: 70",
                                "From: <sip:bob@127.0.0.1>;tag=peer", "To: <" + target + ">", "Call-ID: hasty",
                                "CSeq: 1 " + method, PeerContact()}));
  }
  // Waits without pumping the host until both messages have led to queued work. Pumping earlier
  // would let the host deal with the INVITE before the CANCEL is there, and the overtaking would
  // not happen.
  ASSERT_TRUE(WaitUntil([this] { return host.QueuedCount() >= 2; }));
  EXPECT_TRUE(Sent("487"));
  EXPECT_THAT(events, ElementsAre("incoming", "over 1 487 0"));
  ExpectNothingLeft();
}

TEST_F(Callee, MayAnswerInsideTheIncomingReport) {
  // Replaces the fixture's handler, so this one has to do all the work. The id 7 is set before the
  // call is accepted under it, and the capabilities come before the answer, which is refused
  // without them.
  host.On<&SipCallFnS::pfnIncomingCall>([this](const SipConnectionInfo* info) {
    connectionIds[7] = info->ulConnectionId;
    SIP_SynAppId(info->ulConnectionId, 7);
    SIP_SetLocalCap(info->ulConnectionId, caps.get(), 0);
    EXPECT_EQ(SIP_AccpetConnection(7, info->ulConnectionId), SIP_E_OK);
  });
  host.On<&SipCallFnS::pfnCallConnected>([](uint32_t, const SipConnectionInfo* info) {
    EXPECT_EQ(SIP_TearDownConnection(info->ulConnectionId), SIP_E_OK);
  });
  TestCall call = PeerInvites();
  call.libraryEnd = Sent("200 INVITE").Header("To");
  PeerSends(call, "ACK");
  ConfirmBye();
  // The call is hung up from inside the connected report, before its media was opened, so there is
  // a close without an open.
  EXPECT_THAT(mediaEvents, ElementsAre("close 7"));
  ExpectNothingLeft();
}

// A 2xx carries the answer to the caller's offer, or an offer of ours (RFC 3264 section 5): without capabilities there
// is neither, and the call is not answered until the host sets them.
TEST_F(Callee, AnswersOnlyWithCapabilities) {
  for (const std::string& sdp : {PeerSdp(), std::string()}) {
    TestCall call = PeerInvites({}, sdp);
    // The refusal must leave the call as it was, since the same call is accepted two lines further
    // on.
    EXPECT_EQ(SIP_AccpetConnection(call.appId, call.id), SIP_E_ERR_NO_LOCAL_CAP);
    EXPECT_FALSE(Sent("200 INVITE"));
    // Without an offer in the INVITE, the 200 carries the library's offer and the peer's answer
    // follows in the second argument. With one, the peer has nothing more to say.
    Accept(call, sdp.empty() ? PeerSdp() : "");
    // Fits both rounds: the answer lists payload type 8, and the library's own offer begins with
    // it, as in "8 0 101".
    EXPECT_THAT(call.answer.Body(), HasSubstr("m=audio 40000 RTP/AVP 8"));
    PeerSends(call, "BYE");
  }
  EXPECT_THAT(events, ElementsAre("incoming", "connected 1", "over 1 0 0", "incoming", "connected 2", "over 2 0 0"));
}

TEST_F(Callee, OffersInItsAnswerWhenTheInviteDidNot) {
  TestCall call = PeerInvites({}, "");
  EXPECT_TRUE(lastIncoming.bNoSdpInvite);
  Accept(call, PeerSdp());
  EXPECT_THAT(call.answer.Body(), HasSubstr("RTP/AVP 8 0 101"));
  EXPECT_THAT(TakeEvents(), ElementsAre("incoming", "connected 1"));

  TestCall unusable = PeerInvites({}, "");
  Accept(unusable, ForeignSdp());
  // The peer's answer arrives only after the 200, when the INVITE can no longer be refused. The
  // call therefore ends with a BYE and is never reported as connected.
  EXPECT_THAT(events, ElementsAre("incoming", "over 2 826 8"));
  EXPECT_TRUE(Sent("BYE"));
}

TEST_F(Callee, FindsTheOfferInAMultipartBody) {
  const std::string body =
      "--b\r\nContent-Type: application/xml\r\n\r\n<a/>\r\n--b\r\nContent-Type: application/sdp\r\n\r\n" + PeerSdp() +
      "--b--\r\n";
  TestCall call = PeerInvites({"Content-Type: multipart/mixed;boundary=b"}, body);
  ASSERT_NE(call.id, 0U);
  // The SDP is the second part, behind an XML one, so the flag stays false only if the search goes
  // past the first part.
  EXPECT_FALSE(lastIncoming.bNoSdpInvite);
}

// An offer that states no bandwidth is taken at the largest rate that its codecs have, audio or video.
TEST_F(Callee, ReportsTheOffersBandwidthOrElseItsLargestCodecRate) {
  const std::string head = "v=0\r\no=bob 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\n";
  const std::string g711 = "m=audio 50000 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n";
  const std::string rated =
      "m=audio 50000 RTP/AVP 97 98 8\r\na=rtpmap:97 iLBC/8000\r\na=rtpmap:98 G7221/16000\r\n"
      "a=fmtp:98 bitrate=24000\r\na=rtpmap:8 PCMA/8000\r\n";
  const std::string video =
      "m=video 50002 RTP/AVP 99\r\na=rtpmap:99 H264/90000\r\na=fmtp:99 profile-level-id=42e01f\r\n";
  // The slides' line holds the only rate here: the main video's H.263 states none.
  const std::string h263 = "m=video 50002 RTP/AVP 34\r\na=rtpmap:34 H263/90000\r\na=fmtp:34 CIF=1\r\n";
  const std::string slides =
      "m=video 50004 RTP/AVP 99\r\na=rtpmap:99 H264/90000\r\na=fmtp:99 profile-level-id=42e01f\r\na=content:slides\r\n";
  // G.711 alone gives 0, as no rate is known for it here, while bitrate=24000 is reported as 240.
  // The video's 2048 wins over 240 wherever its line stands. A stated b=AS:300 is taken as it is,
  // although the codecs would give more.
  const struct {
    std::string sdp;
    uint32_t bandwidth;
  } cases[] = {
      {head + "t=0 0\r\n" + g711, 0},
      {head + "t=0 0\r\n" + rated, 240},
      {head + "t=0 0\r\n" + g711 + video, 2048},
      {head + "t=0 0\r\n" + video + rated, 2048},
      {head + "b=AS:300\r\nt=0 0\r\n" + rated + video, 300},
      {head + "t=0 0\r\n" + g711 + h263 + slides, 2048},
  };
  for (const auto& one : cases) {
    PeerInvites({}, one.sdp);
    EXPECT_EQ(lastIncoming.ulBandWidth, one.bandwidth) << one.sdp;
  }
}

TEST_F(Callee, HangsUpWhenNoAckComes) {
  const TestCall call = PeerInvites();
  SIP_SetLocalCap(call.id, caps.get(), 0);
  SIP_AccpetConnection(call.appId, call.id);
  // The call is accepted without the Accept helper so that no ACK is sent. RFC 3261 lets the
  // callee wait 64 times T1, 32 seconds by default, and 34 is past that.
  clock.Advance(34s);
  ConfirmBye();
  EXPECT_THAT(events, ElementsAre("incoming", "over 1 486 0"));
  ExpectNothingLeft();
}

TEST_F(Callee, AnswersEarlyRequestsWithoutSpoilingTheOffer) {
  TestCall call = PeerInvites({"Supported: 100rel"});
  // No export asks for a reliable response.
  const SipManager& manager = *SipMngFind(call.id);
  const SipAppMsgPtr reliable = SipDiaCreateSsnRsp(manager, kSipStatusRinging);
  SipAddRequire(*reliable, SipOptionTagType::Rel100);
  ASSERT_EQ(SipUaAlertingReq(0, manager.ulSpConId, manager.SuConId(), manager.ulSpTxnId, *reliable), SIP_E_OK);
  const PeerMessage ringing = Sent("180");
  call.libraryEnd = ringing.Header("To");
  // RAck repeats the RSeq of the 180, then the CSeq number and method of the INVITE: an RSeq of 5
  // gives "5 1 INVITE".
  PeerSends(call, "PRACK", {"RAck: " + ringing.Header("RSeq") + " 1 INVITE"});
  EXPECT_TRUE(Sent("200 PRACK"));

  PeerSends(call, "UPDATE", {}, PeerSdp());
  // The offer in the INVITE is still unanswered, so a second offer cannot be taken. The refusal
  // must not disturb the first one, which the 200 below still answers.
  EXPECT_TRUE(Sent("500 UPDATE"));
  SIP_SetLocalCap(call.id, caps.get(), 0);
  SIP_AccpetConnection(call.appId, call.id);
  EXPECT_THAT(Sent("200 INVITE").Body(), HasSubstr("m=audio"));
}

TEST_F(Callee, KnowsWhichCallAnInviteReplaces) {
  const TestCall old = AcceptCall();
  // Tags are named as the library sees the old call: from-tag is the peer's, to-tag the library's
  // own, taken from its end of the dialog.
  TestCall call =
      PeerInvites({"Replaces: " + old.callId + ";from-tag=peer;to-tag=" + ParameterOf(old.libraryEnd, "tag")});
  EXPECT_EQ(lastIncoming.ulReplacedAppId, old.appId);
  Accept(call);
  // The report names the old call first and the new one second, and comes before the new call is
  // connected.
  EXPECT_THAT(events, ElementsAre("incoming", "replaced 1 2", "connected 2"));
}

// RFC 3261 section 21.5.4: a callee out of room for one more call says so, and when to try again.
TEST_F(Callee, RefusesACallBeyondItsRoomWithRetryAfter) {
  constexpr int kRoom = 160;
  for (int call = 0; call < kRoom; ++call) PeerInvites();
  // Drops the responses to the first 160 calls, so the 503 found below belongs to the call after
  // them.
  peer.Forget();
  PeerInvites();
  const PeerMessage refusal = Sent("503");
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal.Header("Retry-After"), "10");
  // One "incoming" for each call that found room. The refused one is not reported to the host.
  EXPECT_EQ(events.size(), size_t{kRoom});
}

}  // namespace

// Requests that a standard endpoint refuses, or serves only in the way their extensions ask, sent to the library
// over a loopback socket.
#include "app/call/call_flow.h"

namespace {

class Refusals : public CallFlow {
 protected:
  // A request to line 0's number, or to `user`, from the peer.
  TestCall Outside(std::string_view user = kLineNumber) {
    TestCall call = {.callId = "refusal-" + std::to_string(++serial_), .peerEnd = "<sip:bob@127.0.0.1>;tag=peer"};
    call.target = "sip:" + std::string(user) + "@127.0.0.1:" + std::to_string(port);
    call.libraryEnd = "<" + call.target + ">";
    return call;
  }

  int serial_ = 0;
};

TEST_F(Refusals, NameWhatTheyLackIn420) {
  const struct {
    const char* method;
    const char* require;
    const char* unsupported;
  } cases[] = {
      {"INVITE", "foobar, timer", "foobar,timer"},  // Where the host runs no session timer.
      {"INVITE", "replaces, sec-agree", "sec-agree"},
      {"OPTIONS", "nothingSupportedHere", "nothingSupportedHere"},
      {"MESSAGE", "timer", "timer"},
  };
  for (const auto& one : cases) {
    TestCall call = Outside();
    const bool invite = std::string_view(one.method) == "INVITE";
    const PeerMessage request =
        PeerSends(call, one.method, {std::string("Require: ") + one.require}, invite ? PeerSdp() : "");
    const PeerMessage refusal = Sent("420");
    EXPECT_EQ(refusal.Header("Unsupported"), one.unsupported) << one.method << " " << one.require;
    if (invite) PeerAcknowledgesFailure(request, refusal);
    EXPECT_THAT(events, IsEmpty());
    ExpectNothingLeft();
  }
}

TEST_F(Refusals, AnswerConflictingOrUnreadableHeadersWith400) {
  const struct {
    HeaderLines headers;
    const char* status;
  } cases[] = {
      {{"Call-ID: one", "Call-ID: two"}, "400"},
      {{"From: <sip:bob@127.0.0.1>;tag=a", "From: <sip:bob@127.0.0.1>;tag=b"}, "400"},
      {{"To: <sip:1000@127.0.0.1>", "To: <sip:other@127.0.0.1>"}, "400"},
      {{"CSeq: 5 OPTIONS", "CSeq: 59 OPTIONS"}, "400"},
      {{"Max-Forwards: 70", "Max-Forwards: 5"}, "400"},
      {{"Max-Forwards: abc"}, "400"},
      {{"Max-Forwards: -1"}, "400"},
      {{"Call-ID: same", "Call-ID: same"}, "200"},
      {{"CSeq: 5 OPTIONS", "CSeq:  5   OPTIONS"}, "200"},
  };
  for (const auto& one : cases) {
    TestCall call = Outside();
    PeerSends(call, "OPTIONS", one.headers);
    EXPECT_TRUE(Sent(one.status)) << testing::PrintToString(one.headers);
    ExpectNothingLeft();
  }
}

TEST_F(Refusals, AnswerBodiesTheyCannotReadWith415) {
  const struct {
    HeaderLines headers;
    const char* header;
    const char* accepted;
  } cases[] = {
      {{"Content-Type: application/unknownformat"}, "Accept", "application/sdp"},
      {{"Content-Type: application/sdp", "Content-Encoding: compress"}, "Accept-Encoding", "identity"},
  };
  for (const auto& one : cases) {
    TestCall call = Outside();
    const PeerMessage invite = PeerSends(call, "INVITE", one.headers, PeerSdp());
    const PeerMessage refusal = Sent("415");
    EXPECT_THAT(refusal.Header(one.header), HasSubstr(one.accepted)) << testing::PrintToString(one.headers);
    PeerAcknowledgesFailure(invite, refusal);
    EXPECT_THAT(events, IsEmpty());
    ExpectNothingLeft();
  }
}

TEST_F(Refusals, AnswerRequestsForAnotherUserWith404) {
  for (const char* method : {"OPTIONS", "MESSAGE", "INFO"}) {
    TestCall call = Outside("9999");
    PeerSends(call, method, {"Content-Type: text/plain"}, "hi");
    EXPECT_TRUE(Sent("404")) << method;
    ExpectNothingLeft();
  }
}

TEST_F(Refusals, Name100relWhereTheLineLacksIt) {
  Stop();
  config->astSgnInfo[0].ulFeatures &= ~SIP_D_SUPPORT_100REL;
  ASSERT_EQ(Start(), SIP_E_OK);
  TestCall call = Outside();
  const PeerMessage invite = PeerSends(call, "INVITE", {"Require: 100rel"}, PeerSdp());
  const PeerMessage refusal = Sent("420");
  EXPECT_EQ(refusal.Header("Unsupported"), "100rel");
  PeerAcknowledgesFailure(invite, refusal);
  EXPECT_THAT(events, IsEmpty());
}

TEST_F(Refusals, TakeACallThatRequiresTheTimerWhereTheHostRunsIt) {
  Stop();
  config->stStackCfg = {.bSessionTimer = 1, .ulSessionExpires = 120};
  ASSERT_EQ(Start(), SIP_E_OK);
  TestCall call = PeerInvites({"Require: timer", "Supported: timer", "Session-Expires: 1800;refresher=uac"});
  ASSERT_THAT(events, ElementsAre("incoming"));
  ASSERT_EQ(SIP_SetLocalCap(call.id, caps.get(), 0), SIP_E_OK);
  ASSERT_EQ(SIP_AccpetConnection(call.appId, call.id), SIP_E_OK);
  call.answer = Sent("200 INVITE");
  ASSERT_TRUE(call.answer);
  EXPECT_THAT(call.answer.Header("Session-Expires"), HasSubstr("refresher=uac"));
  call.libraryEnd = call.answer.Header("To");
  call.target = UriOf(call.answer.Header("Contact"));
  PeerSends(call, "ACK", {"CSeq: " + std::to_string(call.invite.Sequence()) + " ACK"});
  PeerSends(call, "BYE");
  EXPECT_TRUE(Sent("200 BYE"));
  ExpectNothingLeft();
}

TEST_F(Refusals, RingReliablyForACallerThatRequiresIt) {
  TestCall call = PeerInvites({"Require: 100rel"});
  ASSERT_THAT(events, ElementsAre("incoming"));
  ASSERT_EQ(SIP_AlertConnection(call.id, call.appId, SIP_E_ALERTING_RINGING, nullptr), SIP_E_OK);
  const PeerMessage ringing = Sent("180");
  EXPECT_EQ(ringing.Header("Require"), "100rel");
  EXPECT_EQ(ringing.Header("RSeq"), "1");

  // The host answers at once. The 180 holds no SDP, so the 200 need not wait for the PRACK (RFC 3262 section 3),
  // which is answered when it comes after.
  EXPECT_EQ(ringing.Body(), "");
  ASSERT_EQ(SIP_SetLocalCap(call.id, caps.get(), 0), SIP_E_OK);
  ASSERT_EQ(SIP_AccpetConnection(call.appId, call.id), SIP_E_OK);
  call.answer = Sent("200 INVITE");
  ASSERT_TRUE(call.answer);
  call.libraryEnd = ringing.Header("To");
  PeerSends(call, "PRACK", {"RAck: 1 " + std::to_string(call.invite.Sequence()) + " INVITE"});
  EXPECT_TRUE(Sent("200 PRACK"));
  EXPECT_THAT(call.answer.Body(), HasSubstr("m=audio"));
  call.target = UriOf(call.answer.Header("Contact"));
  PeerSends(call, "ACK", {"CSeq: " + std::to_string(call.invite.Sequence()) + " ACK"});
  PeerSends(call, "BYE");
  EXPECT_TRUE(Sent("200 BYE"));
  EXPECT_THAT(events, ElementsAre("incoming", "connected 1", "over 1 0 0"));
  ExpectNothingLeft();
}

}  // namespace

// INFO requests inside a call, and the queue that they share with its re-INVITEs.

#include <ucsip/ucsip.h>

#include "support/call_rig.h"
#include "support/registered_line.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// Each test starts with the line set up, the stack started and one call placed, so call.id is
// ready for use. The peer leaves an INFO unanswered until the test answers it, which lets a test
// hold the queue at a chosen point.
class CallInfo : public CallTest {
 protected:
  CallInfo() {
    SetUpLine(*this);
    EXPECT_EQ(Start(), SIP_E_OK);
    // In the tests below the result is 0 for a recording request answered 200, and 1 for one that
    // was refused or timed out.
    host.On<&SipCallFnS::pfnRecordResult>([this](uint32_t, uint32_t result) { recordResults.push_back(result); });
    call = PlaceCall();
  }

  // Hands back the stack's code instead of asserting it, since a full queue is one of the outcomes
  // under test.
  uint32_t SendText(const char* text) {
    const SipInfoContent content = {{"text", "x-note"}, text};
    return SIP_SendDialogInfo(call.id, &content);
  }

  // The final answer ends the turn of this INFO, so what waits behind it may follow. The message
  // is returned for the caller to check, because nothing here asserts that one arrived.
  PeerMessage AnswerNextInfo(std::string_view status, const HeaderLines& headers = {}) {
    const PeerMessage info = peer.Receive("INFO");
    PeerResponds(info, status, headers);
    return info;
  }

  TestCall call;
  std::vector<uint32_t> recordResults;
};

// RFC 3261 section 12.2.2: a peer refuses a request that overtakes another, so each INFO of the call, DTMF too, waits
// for the final answer of the one before it. A refused digit is reported.
TEST_F(CallInfo, SendsEachRequestOnceTheOneBeforeHasItsAnswer) {
  std::vector<std::string> refused;
  host.On<&SipCallFnS::pfnDtmfRefused>([&](uint32_t, const char* signal, uint32_t status) {
    refused.push_back(std::string(signal) + " " + std::to_string(status));
  });
  // All five requests are made before the first answer: "first" goes out, and three digits and the
  // recording request wait behind it.
  ASSERT_EQ(SendText("first"), SIP_E_OK);
  for (const char* digit : {"2", "*", "7"}) ASSERT_EQ(SIP_SendINFODTMF(call.id, 160, digit), SIP_E_OK);
  ASSERT_EQ(SIP_Record(call.id, SIP_E_RECORD_START), SIP_E_OK);

  // The rows stand in the order of the calls above. The last body is empty because a recording
  // request carries its command in the Record header. The 486 in the middle shows that a refusal
  // ends a turn as well as a 200 does.
  const struct {
    const char* body;
    const char* answer;
  } steps[] = {
      {"first", "200 OK"},
      {"Signal=2\r\nDuration=160\r\n", "200 OK"},
      {"Signal=*\r\nDuration=160\r\n", "486 Busy Here"},
      {"Signal=7\r\nDuration=160\r\n", "200 OK"},
      {"", "200 OK"},
  };
  // Empty in the first round, when the URI is stored and compared with itself; the later rounds
  // compare with that stored one.
  std::string target;
  for (const auto& step : steps) {
    clock.Advance(400ms);  // Two steps of the pacing timer, and less than a repeat of the INFO.
    const PeerMessage info = peer.Receive("INFO", 0ms);
    ASSERT_TRUE(info) << step.body;
    EXPECT_EQ(info.Body(), step.body);
    // The INFO just taken is still unanswered here, so a second one could only have been sent
    // without waiting.
    EXPECT_FALSE(peer.Receive("INFO", 0ms)) << "overtakes " << step.body;
    // All go to the peer's Contact, not to the address that was dialled.
    EXPECT_EQ(info.RequestUri(), target.empty() ? target = info.RequestUri() : target);
    PeerResponds(info, step.answer);
  }
  EXPECT_EQ(peer.Received("INFO").back().Header("Record"), "on");
  EXPECT_THAT(refused, ElementsAre("* 486"));
  EXPECT_THAT(recordResults, ElementsAre(0));
}

// Only the events that application/dtmf-relay and RFC 4733 name are digits; anything else is refused, unsent.
TEST_F(CallInfo, SendsOnlyTheDigitsThatDtmfHas) {
  for (const char* digit : {"0", "9", "*", "#", "A", "D"}) {
    ASSERT_EQ(SIP_SendINFODTMF(call.id, 160, digit), SIP_E_OK) << digit;
    // A digit goes out on the pacing timer, so the clock has to move before the peer can have it.
    clock.Advance(400ms);
    EXPECT_EQ(AnswerNextInfo("200 OK").Body(), "Signal=" + std::string(digit) + "\r\nDuration=160\r\n");
  }
  // Drops the six INFOs recorded above, so that the count at the end covers the refused signals
  // alone.
  peer.Forget();
  // These lie just outside the accepted set: "/" comes right before "0" in ASCII and "E" right
  // after "D", lower case does not count, and "\x80" is negative where char is signed.
  for (const char* digit : {"x", "a", "E", "/", " ", "\x80"}) {
    EXPECT_EQ(SIP_SendINFODTMF(call.id, 160, digit), SIP_E_ERR_PARAM) << digit;
  }
  // Gives the pacing timer time to run, as a digit queued by mistake would not show up before
  // that.
  clock.Advance(1s);
  EXPECT_THAT(peer.Received("INFO"), IsEmpty());
}

TEST_F(CallInfo, HoldsFiftyRequestsAndDropsThemWithTheCall) {
  // The note that is already sent but not answered counts as one of the fifty: the 51st is
  // refused, and a single answer makes room for exactly one more.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(SendText("note"), SIP_E_OK);
  EXPECT_EQ(SendText("one too many"), SIP_E_ERR_QUEUE_FULL);
  AnswerNextInfo("200 OK");
  EXPECT_EQ(SendText("fits again"), SIP_E_OK);

  // Fifty notes are waiting again at this point. The count of one is the note answered above, so
  // none of the others goes out once the call has ended.
  PeerSends(call, "BYE");
  clock.Advance(1s);
  EXPECT_THAT(peer.Received("INFO"), SizeIs(1));
}

TEST_F(CallInfo, QueuesAModificationBehindAnInfo) {
  ASSERT_EQ(SendText("note"), SIP_E_OK);
  SIP_SetLocalCap(call.id, caps.get(), 0);
  ASSERT_EQ(SIP_ModifyConnection(call.id, SIP_E_MODIFY_GENERAL), SIP_E_OK);
  AnswerNextInfo("200 OK");
  // This one INVITE is the one that set up the call. The answer to the INFO frees the queue, but
  // the re-INVITE leaves only with the next step of the pacing timer.
  EXPECT_THAT(peer.Received("INVITE"), SizeIs(1));

  clock.Advance(200ms);
  PeerResponds(peer.Receive("INVITE"), "200 OK", {}, PeerSdp());
  EXPECT_THAT(events, ElementsAre("modified 1 0 1"));
  // With the queue empty and the modification done, an INFO does not wait for the timer: the clock
  // is not advanced before the peer has it.
  ASSERT_EQ(SendText("at once"), SIP_E_OK);
  EXPECT_EQ(peer.Receive("INFO").Body(), "at once");
}

TEST_F(CallInfo, AnswersOneChallengeForEachRequest) {
  // In the first round the repeat with credentials is accepted, giving result 0. In the second it
  // is challenged again, which ends the request with result 1 and no third attempt. Two rounds of
  // two INFOs make the four counted below.
  for (const char* second : {"200 OK", "407 Proxy Authentication Required"}) {
    ASSERT_EQ(SIP_Record(call.id, SIP_E_RECORD_START), SIP_E_OK);
    AnswerNextInfo("407 Proxy Authentication Required", {Challenge("Proxy-Authenticate")});
    const PeerMessage again = AnswerNextInfo(second, {Challenge("Proxy-Authenticate")});
    EXPECT_THAT(again.Headers("Proxy-Authorization"), SizeIs(1));
    EXPECT_TRUE(HasRightDigest(again));
    EXPECT_EQ(again.Header("Record"), "on");
  }
  EXPECT_THAT(recordResults, ElementsAre(0, 1));
  EXPECT_THAT(peer.Received("INFO"), SizeIs(4));
}

TEST_F(CallInfo, RepeatsOnlyMediaControlAfterA500) {
  ASSERT_EQ(SIP_SendMicMuteState(call.id, 1), SIP_E_OK);
  const PeerMessage mute = AnswerNextInfo("500 Server Internal Error");
  EXPECT_EQ(mute.Header("Content-Type"), "application/media_control_qz+xml");
  // The 500 brings the same body once more, and the second 500 ends it. The note below goes out
  // once, so the peer counts 2 + 1 = 3.
  EXPECT_EQ(AnswerNextInfo("500 Server Internal Error").Body(), mute.Body());

  ASSERT_EQ(SendText("note"), SIP_E_OK);
  EXPECT_EQ(AnswerNextInfo("500 Server Internal Error").Body(), "note");
  EXPECT_THAT(peer.Received("INFO"), SizeIs(3));
}

TEST_F(CallInfo, ReportsHowTheStartOfADataConferenceWent) {
  std::vector<uint32_t> results;
  host.On<&SipCallFnS::pfnVoiceToVideoConfResult>([&](uint32_t, uint32_t result) { results.push_back(result); });
  // The host gets a plain success or failure here: the 488 arrives as SIP_E_FAILED, not as its
  // number.
  for (const char* status : {"200 OK", "488 Not Acceptable Here"}) {
    ASSERT_EQ(SIP_StartDataConf(call.id), SIP_E_OK);
    AnswerNextInfo(status);
  }
  EXPECT_THAT(results, ElementsAre(SIP_E_OK, SIP_E_FAILED));
}

// One that is never answered ends its turn when its transaction times out, and what waits behind it goes on.
TEST_F(CallInfo, ReportsARequestThatIsNeverAnsweredAndSendsTheNext) {
  std::vector<std::string> refused;
  host.On<&SipCallFnS::pfnDtmfRefused>([&](uint32_t, const char* signal, uint32_t status) {
    refused.push_back(std::string(signal) + " " + std::to_string(status));
  });
  ASSERT_EQ(SIP_Record(call.id, SIP_E_RECORD_START), SIP_E_OK);
  ASSERT_EQ(SIP_SendINFODTMF(call.id, 160, "5"), SIP_E_OK);
  // Just past the 32 seconds (64 times T1 of 500 ms) that RFC 3261 gives a transaction. The digit
  // gets its own full wait after the recording request has used up the first, hence the second
  // advance.
  clock.Advance(33s);
  EXPECT_THAT(recordResults, ElementsAre(1));
  clock.Advance(33s);
  EXPECT_EQ(peer.Received("INFO").back().Body(), "Signal=5\r\nDuration=160\r\n");
  // The peer sent no 408; that status stands for the timeout.
  EXPECT_THAT(refused, ElementsAre("5 408"));
}

// A challenge that the line cannot answer ends the request at once, and the host hears what the peer said.
TEST_F(CallInfo, ReportsADigitRefusedWithAChallengeThatCannotBeAnswered) {
  std::vector<std::string> refused;
  host.On<&SipCallFnS::pfnDtmfRefused>([&](uint32_t, const char* signal, uint32_t status) {
    refused.push_back(std::string(signal) + " " + std::to_string(status));
  });
  ASSERT_EQ(SIP_SendINFODTMF(call.id, 160, "5"), SIP_E_OK);
  AnswerNextInfo("401 Unauthorized",
                 {R"(WWW-Authenticate: Digest realm="example.test", nonce="n", algorithm=SHA-256, qop="auth")"});
  // The clock has not moved, so the report comes with the response itself. The status is the
  // peer's own 401.
  EXPECT_THAT(refused, ElementsAre("5 401"));
  EXPECT_FALSE(peer.Receive("INFO", 0ms));
}

TEST_F(CallInfo, SendsOnlyKeyFrameRequestsToAPeerThatKnowsNoOthers) {
  // Replaces the call of the fixture with an incoming one whose INVITE names the peer's software.
  call = AcceptCall({"User-Agent: Linphone/5"});
  // Returns SIP_E_OK although no INFO goes out for it: the one that the peer takes below is the
  // key frame request.
  EXPECT_EQ(SIP_SendMicMuteState(call.id, 1), SIP_E_OK);
  EXPECT_EQ(SIP_SendIdrReqInfo(call.id, SIP_E_MEDIA_VIDEO), SIP_E_OK);
  EXPECT_THAT(peer.Receive("INFO").Body(), HasSubstr("picture_fast_update"));
}

TEST_F(CallInfo, SendsItsNonStandardCapabilitiesShortlyAfterConnecting) {
  // The setting comes after the fixture has placed its call, so a second call is needed to show
  // its effect.
  SIP_SetAudioFec(1);
  call = PlaceCall();
  // The two advances pin the delay to 80 ms: nothing at 79, the INFO at 80.
  clock.Advance(79ms);
  EXPECT_THAT(peer.Received("INFO"), IsEmpty());
  clock.Advance(1ms);
  EXPECT_THAT(peer.Receive("INFO").Body(), HasSubstr("equ_type=\"term\""));
}

TEST_F(CallInfo, AsksTheServerForTheUsersNumbersOutsideAnyCall) {
  // The call of the fixture is no substitute for a registration: without a registered line the
  // request is refused.
  EXPECT_EQ(SIP_SendINFOEvent(0, SIP_E_EVENT_TYPE_NET_ADDRESS, nullptr), SIP_E_ERR_NO_REG_INSTANCE);
  ASSERT_TRUE(RegisterLine(*this));
  ASSERT_EQ(SIP_SendINFOEvent(0, SIP_E_EVENT_TYPE_NET_ADDRESS, nullptr), SIP_E_OK);
  const PeerMessage info = AnswerNextInfo("200 OK");
  EXPECT_EQ(info.RequestUri(), "sip:conference@127.0.0.1");
  EXPECT_THAT(info.Body(), HasSubstr("name=\"queryuserInfo\""));
}

TEST_F(CallInfo, PassesOnWhatThePeerSends) {
  host.On<&SipCallFnS::pfnInfoMediaNotice>([this](uint32_t, const SipInfoContentType* type, const char* body) {
    events.push_back(std::string(type->aszType) + "/" + type->aszSubType + " " + body);
  });
  host.On<&SipCallFnS::pfnPinCodeResult>(
      [this](uint32_t, uint32_t result) { events.push_back("pin " + std::to_string(result)); });
  host.On<&SipCallFnS::pfnRecordState>([this](uint32_t, uint32_t, const SipRecordState* state) {
    events.push_back("record " + std::to_string(state->bRecording) + std::to_string(state->bController));
  });
  const std::string pin = "Content-Type: application/Pin-Code";
  // A type of 90 characters reaches the host cut to 63. A pin body gives 0 for OK, 1 for error and
  // 2 for what cannot be read as either, broken XML included. The digits after "record" are
  // bRecording and then bController.
  const struct {
    std::string header, body, lastEvent;
  } cases[] = {
      {"Content-Type: application/dtmf-relay", "Signal=1", "application/dtmf-relay Signal=1"},
      {"Content-Type: text/plain", "hello", "text/plain hello"},
      {"Content-Type: " + std::string(90, 't') + "/x", "y", std::string(63, 't') + "/x y"},
      {pin, "<cmd>key=Pin Code OK</cmd>", "pin 0"},
      {pin, "<cmd>key=Pin Code error</cmd>", "pin 1"},
      {pin, "<other>key=Pin Code OK</other>", "pin 2"},
      {pin, "<cmd", "pin 2"},
      {"Record: statuson;iscontroller=yes", "", "record 11"},
      {"Record: statusoff", "", "record 00"},
  };
  for (const auto& row : cases) {
    // The placeholder keeps events.back() valid when no callback runs, and it makes such a row
    // fail by comparison.
    events = {"nothing"};
    PeerSends(call, "INFO", {row.header}, row.body);
    EXPECT_TRUE(peer.Receive("200 INFO"));
    EXPECT_EQ(events.back(), row.lastEvent);
  }
}

// RFC 3428 section 7: a MESSAGE inside the call is read as one outside it, and one that nothing reads is refused with
// what would be read.
TEST_F(CallInfo, ReadsAMessageOrRefusesIt) {
  host.On<&SipCallFnS::pfnUnifiedMessage>([this](uint32_t, auto, auto) { events.emplace_back("message"); });
  // Type and encoding must both be readable: gzip is refused with 415 even around a known type. A
  // known type whose content cannot be used gets 400 instead. Only the first row reaches the host.
  const struct {
    HeaderLines headers;
    const char* body;
    const char* answer;
    std::vector<std::string> events;
  } cases[] = {
      {{"Content-Type: message/CPIM"}, "MsgExt.msgSort: 1", "200 MESSAGE", {"message"}},
      {{"Content-Type: text/plain"}, "hello", "415 MESSAGE", {}},
      {{"Content-Type: message/CPIM"}, "From: x\r\n\r\nhello", "400 MESSAGE", {}},
      {{"Content-Type: message/CPIM", "Content-Encoding: gzip"}, "MsgExt.msgSort: 1", "415 MESSAGE", {}},
  };
  for (const auto& row : cases) {
    events.clear();
    PeerSends(call, "MESSAGE", row.headers, row.body);
    const PeerMessage answer = peer.Receive(row.answer);
    ASSERT_TRUE(answer) << row.body;
    if (answer.Status() == 415) {
      EXPECT_THAT(answer.Header("Accept"), HasSubstr("message/CPIM"));
    }
    EXPECT_EQ(events, row.events) << row.body;
  }
}

}  // namespace

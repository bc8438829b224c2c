// The checks of received requests, and the CANCEL that matches no transaction.
#include "ua/api/validation_config.h"
#include "ua/session_fixture.h"

namespace {

using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using Method = SipMethodType;

class Incoming : public UaTest {
 protected:
  // Changes the context's options.
  static void Configure(const std::function<void(SipUaCxtOptCfg&)>& change) {
    SipUaCxtOptCfg options{};
    // Reads the current options first, so that writing them back alters nothing but what `change`
    // touches. A failed ASSERT leaves only this function, not the test that called it.
    ASSERT_EQ(SipUaCxtGetOptConfig(kUa, options), kOk);
    change(options);
    ASSERT_EQ(SipUaCxtOptConfig(kUa, &options), kOk);
  }

  // Without this a REGISTER is answered 405 before its headers are looked at. Tests that check the
  // headers of such methods call it first.
  void AllowEveryMethod() {
    // Kept in a variable because the options point into its first element, which must still exist
    // while Configure runs.
    const AppMsg allow =
        Request({"Allow: INVITE,ACK,BYE,CANCEL,OPTIONS,REGISTER,PRACK,SUBSCRIBE,NOTIFY,REFER,PUBLISH"});
    Configure([&](SipUaCxtOptCfg& options) { options.pstAllowCfg = (*allow).Elements()[0].As<SipMethodList>(); });
  }

  // Skips only 100. Any other provisional response would be returned as the answer, so a test has
  // to receive its own 180 first.
  PeerMessage FinalAnswer() {
    PeerMessage answer = peer.Receive();
    while (answer.Status() == 100) answer = peer.Receive();
    return answer;
  }

  void ExpectAnswer(int status, const std::string& warning) {
    const PeerMessage answer = FinalAnswer();
    EXPECT_EQ(answer.Status(), status) << warning;
    EXPECT_THAT(answer.Header("Warning"), EndsWith("] " + warning + "\""));
  }

  // The CANCEL of `invite` from another sent-by, which matches no transaction.
  // From the INVITE's sent-by, which a CANCEL must share with the INVITE that it cancels (RFC 3261 section 9.2).
  void SendStrayCancel(const PeerMessage& invite, const std::string& branch, const std::string& fromTag = "peer") {
    const std::string via = invite.Header("Via");
    PeerSends("CANCEL", {"Via: " + via.substr(0, via.find(';')) + ";rport;branch=" + branch,
                         "Call-ID: " + invite.Header("Call-ID"), "From: <" + PeerUri() + ">;tag=" + fromTag});
  }
};

TEST_F(Incoming, InvalidRequestIsAnsweredAndNotIndicated) {
  AllowEveryMethod();
  // Each row is one request that must be turned down, with the status and the warning text that
  // name the reason. Not all reasons give 400: a tel URI where a SIP one is needed gives 416, and
  // a SUBSCRIBE without Event gives 489. The Refer-To row lacks its closing angle bracket, which
  // makes the header unreadable, not absent.
  const struct {
    const char* method;
    HeaderLines headers;
    int status;
    const char* warning;
  } cases[] = {
      {"INVITE", {}, 400, "Mandatory header absent"},
      {"REFER", {PeerContact()}, 400, "Mandatory header absent"},
      {"PRACK", {}, 400, "Mandatory header absent"},
      {"REFER", {PeerContact(), "Refer-To: <sip:3000@127.0.0.1"}, 400, "Refer-To header undecipherable"},
      {"PRACK", {"RAck: 1 INVITE"}, 400, "RAck header undecipherable"},
      {"OPTIONS", {"Record-Route: <tel:+1>"}, 416, "Invalid Uri scheme"},
      {"INVITE", {"Contact: <tel:+1>"}, 416, "Invalid Uri scheme"},
      {"INVITE",
       {"Contact: <sip:127.0.0.1>, <sip:127.0.0.2>"},
       400,
       "Non register request with wild card contact or have more than one contact"},
      {"REGISTER", {}, 400, "Register request having user info"},
      {"SUBSCRIBE", {PeerContact()}, 489, "Event header absent"},
      {"OPTIONS", {"P-Preferred-Identity: <tel:+1>, <tel:+2>"}, 400, "P-Preferred-ID usage error"},
      {"OPTIONS", {"P-Asserted-Identity: <http://127.0.0.1/>"}, 400, "P-Asserted-ID usage error"},
      {"BYE", {"Replaces: a;to-tag=1;from-tag=2"}, 400, "Replaces header is present in a non-Invite message"},
  };
  for (const auto& row : cases) {
    PeerSends(row.method, row.headers);
    ExpectAnswer(row.status, row.warning);
  }
  // Looked at after every answer has arrived, so a request that had slipped through to the
  // application would show up here.
  EXPECT_TRUE(Indications(Slot::DimInd).empty());
  EXPECT_TRUE(Indications(Slot::SetupSsnInd).empty());
}

TEST_F(Incoming, RefusalSaysWhatWouldBeAccepted) {
  // Uses the default options, under which REGISTER is not allowed; the 405 must then list the
  // methods that are.
  PeerSends("REGISTER");
  const PeerMessage notAllowed = peer.Receive("405");
  EXPECT_THAT(notAllowed.Header("Allow"), AllOf(HasSubstr("INVITE"), Not(HasSubstr("REGISTER"))));
  EXPECT_THAT(notAllowed.Header("Warning"),
              ContainsRegex(R"(^399 127\.0\.0\.1 "SS[0-9]+F163L10\[00068\] Method not implemented"$)"));

  PeerSends("NOTIFY", {"Event: unheard-of", "Subscription-State: active"});
  EXPECT_THAT(peer.Receive("489").Header("Allow-Events"), HasSubstr("refer"));

  // Require is examined only when this option is on, so it is set before the OPTIONS goes out.
  Configure([](SipUaCxtOptCfg& options) { options.bCheckRequire = 1; });
  PeerSends("OPTIONS", {"Require: 100rel, unheard-of"});
  // Names only the extension that is unknown; 100rel is supported and so not listed.
  EXPECT_EQ(peer.Receive("420").Header("Unsupported"), "unheard-of");
}

TEST_F(Incoming, WildcardContactNeedsExpiresZero) {
  AllowEveryMethod();
  const auto unregister = [&](const std::string& expires) {
    // Written out by hand because the URI of a REGISTER must have no user part, which is what the
    // one from PeerSends is refused for in the table above. The Expires value also makes the
    // branch and Call-ID, such as z9hG4bK3600 and z9hG4bK0, so the second request is not taken for
    // a repeat of the first.
    peer.SendUdp(port, SipText("REGISTER sip:127.0.0.1 SIP/2.0",
                               {"Via: SIP/2.0/UDP " + peer.HostPort() + ";branch=z9hG4bK" + expires, "Max-Forwards: 70",
                                "From: <" + PeerUri() + ">;tag=1", To(), "Call-ID: " + expires, "CSeq: 1 REGISTER",
                                "Contact: *", "Expires: " + expires}));
  };
  unregister("3600");
  ExpectAnswer(400, "Wild carded contact error");
  unregister("0");
  // With Expires at 0 the same wildcard is valid, and the request reaches the application, which
  // answers it.
  EXPECT_EQ(SipUaDimRsp(kUa, Await(Slot::DimInd).spConId, Method::Register, Response(200)), kOk);
}

TEST_F(Incoming, ChecksCanBeChanged) {
  // Not every header has a check that can be switched: Referred-By is refused as an argument.
  EXPECT_EQ(SipUaConfigHeaderValidationFromNw(SipHdrId::ReferredBy, false), ua::kApiBadArgument);
  ASSERT_EQ(SipUaConfigHeaderValidationFromNw(SipHdrId::PAssertedIdentity, false), kOk);
  // With false the header may come and is passed on to the application. With true, as for Subject
  // further down, a request without it is refused.
  ASSERT_EQ(SipUaApiConfigNwHdrValidation(SipMsgKind::Request, Method::Options, SipHdrId::Server, false), kOk);
  PeerSends("OPTIONS", {"P-Asserted-Identity: <tel:+1>, <tel:+2>", "Server: kept"});
  const Indication offered = Await(Slot::DimInd);
  EXPECT_EQ(offered.msg.Header("Server"), "kept");
  // The application never gave this request an id of its own, hence None.
  EXPECT_EQ(SipUaDeleteConnectionSilent(kUa, offered.spConId, SipSuConId::None), kOk);

  // Makes Subject mandatory in an INVITE, so an ordinary one, which has none, now draws a 400.
  ASSERT_EQ(SipUaApiConfigNwHdrValidation(SipMsgKind::Request, Method::Invite, SipHdrId::Subject, true), kOk);
  PeerSends("INVITE", {PeerContact()});
  ExpectAnswer(400, "Mandatory header absent");
}

TEST_F(Incoming, RegisterAndPublishAreRefusedInsideADialog) {
  // The request must get past the check of allowed methods, so that what refuses it is its place
  // inside the dialog.
  AllowEveryMethod();
  const Call call = CallPeer();
  PeerSendsInDialog(call.last, "PUBLISH", 1, {"Event: refer"});
  ExpectAnswer(403, "Pure DIM request received inside Dialog");
  HangUp(call.spConId);
}

using InDialogPublication = SessionTest;

// Where a dialog may take a PUBLISH, nothing above composes its state either.
TEST_F(InDialogPublication, IsRefusedWithWhatIsServed) {
  // Lifts the 403 that the test above expects. The request then gets as far as the check of its
  // event and fails there, with a 489 that names the one event served.
  SetSoftConfig(SIP_SOFT_CONFIG_PUBLISH_IN_DIALOG, 1);
  const Call call = CallPeer();
  PeerSendsInDialog(call.last, "PUBLISH", 1, {"Event: presence"});
  const PeerMessage refusal = peer.Receive("489 PUBLISH");
  EXPECT_EQ(refusal.Header("Allow-Events"), "refer");
  HangUp(call.spConId);
}

TEST_F(Incoming, InvalidProvisionalResponseIsDroppedAndAnInvalid2xxFailsTheCall) {
  // The To tag is put in on purpose: an INVITE that starts a call must not carry one, and it is
  // expected to be gone when the peer receives it.
  ASSERT_EQ(SipUaSetupSsnReq(kUa, kOurId, 1, Request({From(), To() + ";tag=old", Contact()})), kOk);
  const PeerMessage invite = peer.Receive("INVITE");
  EXPECT_EQ(ParameterOf(invite.Header("To"), "tag"), "");
  // Both responses have the same invalid Contact. The provisional one can be ignored, as the call
  // goes on without it, but the 200 settles the INVITE, so the call ends and the application sees
  // a 500.
  peer.Respond(invite, "183 Session Progress", {"Contact: *"});
  peer.Respond(invite, "200 OK", {"Contact: *"});
  EXPECT_EQ(Await(Slot::RelComSsnInd).msg.Status(), 500);
  // Checked after the release has been indicated, by which time the earlier 183 has been dealt
  // with.
  EXPECT_TRUE(Indications(Slot::AlertingInd).empty());
}

TEST_F(Incoming, CancelWithoutTransactionIsMatchedToItsDialog) {
  // No call exists yet, so there is no dialog with this Call-ID to match.
  PeerSends("CANCEL");
  ExpectAnswer(481, "Call leg Id doesn't match");

  const PeerMessage invite = PeerSends("INVITE", {PeerContact()});
  const std::string branch = ParameterOf(invite.Header("Via"), "branch");
  const Indication offered = Await(Slot::SetupSsnInd);
  ASSERT_EQ(SipUaAlertingReq(kUa, offered.spConId, kOurId, offered.txnId, Response(180, {Contact()})), kOk);
  // Takes the 180 off the queue, because FinalAnswer skips only 100 and would return it as the
  // answer to the CANCEL.
  peer.Receive("180");
  // The Call-ID is right and the From tag is wrong. The next attempt has the right tag and a wrong
  // branch, and so gets one check further before it is refused.
  SendStrayCancel(invite, "z9hG4bKone", "stranger");
  ExpectAnswer(481,
               "Cancel request received for which transaction does not exist and From Tag does not match to dialog");
  SendStrayCancel(invite, "z9hG4bKtwo");
  ExpectAnswer(481, "Branch Id of cancel does not match to Re-Invite");

  // With the INVITE's own branch, tag and Call-ID the CANCEL takes effect: it gets its own 200,
  // and the INVITE ends with a 487.
  SendStrayCancel(invite, branch);
  EXPECT_TRUE(peer.Receive("200 CANCEL"));
  EXPECT_TRUE(peer.Receive("487 INVITE"));
  Await(Slot::RelComSsnInd);
}

TEST_F(Incoming, CancelAfterTheAnswerLeavesTheCallUp) {
  const Call call = AnswerPeer();
  const std::string branch = ParameterOf(call.invite.Header("Via"), "branch");
  // While the answered INVITE's transaction lingers it takes the CANCEL, which changes nothing; then the dialog
  // refuses it.
  SendStrayCancel(call.invite, branch);
  EXPECT_EQ(FinalAnswer().Status(), 200);
  // Lets the transaction of the INVITE run out. The very same CANCEL then matches only the dialog,
  // and its answer changes from 200 to 481.
  clock.Advance(32s);
  SendStrayCancel(call.invite, branch);
  ExpectAnswer(481, "Cancel request received after dialog active state");
  HangUp(call.spConId);
}

}  // namespace

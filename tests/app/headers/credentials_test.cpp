// Which requests of a registered line carry credentials, and what they cover. The peer is the line's registrar and
// its proxy at once, as one server often is: its 401 answers REGISTER and its 407 a call.
#include <ucsip/conference.h>
#include <ucsip/presence.h>
#include <ucsip/subscription.h>

#include "app/call/call_flow.h"

namespace {

// Three distinct realms let a test tell from the credentials alone whose challenge was answered,
// even where registrar and callee share the Authorization header.
constexpr char kRegistrarRealm[] = "registrar.test";
constexpr char kProxyRealm[] = "proxy.test";
constexpr char kCalleeRealm[] = "callee.test";

// Status and header belong together: 401 with WWW-Authenticate is answered in Authorization, 407
// with Proxy-Authenticate in Proxy-Authorization.
struct Challenge {
  std::string status;
  std::string header;
  std::string realm;
};

// Names no algorithm, which means MD5. The nonce tells one challenge of a realm from the next.
std::string ChallengeOf(const std::string& header, const std::string& realm, const std::string& nonce) {
  return header + ": Digest realm=\"" + realm + "\", nonce=\"" + nonce + "\", qop=\"auth\"";
}

// What the request carries: "Authorization registrar.test" and the like, one a header line.
std::vector<std::string> CredentialsOf(const PeerMessage& request) {
  std::vector<std::string> found;
  // The result follows this order and not that of the message, so expectations list Authorization
  // before Proxy-Authorization.
  for (const char* name : {"Authorization", "Proxy-Authorization"}) {
    for (const std::string& value : request.Headers(name)) {
      found.push_back(std::string(name) + " " + DigestField(value, "realm"));
      // Checked for each credential on every call, so a test that only compares realms also proves
      // that the digest covers the Request-URI of this very request.
      EXPECT_EQ(DigestField(value, "uri"), request.RequestUri()) << request.text;
      EXPECT_TRUE(HasRightDigest(request, value)) << request.text;
    }
  }
  return found;
}

// Runs each test once per transport. A test usually registers through one of the helpers, which
// leave the peer's record empty, then dials and answers challenges. It stores each repeated INVITE
// back in call.invite, so that the next PeerAnswers() replies to the latest one and not to a
// request already answered.
class Credentials : public CallFlow, public testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override {
    // Has to be in the config before the base class sets up, because the tests go straight on to
    // SIP_Register() without a start of their own.
    config->astSrvMnr[0].enTransport = GetParam();
    CallFlow::SetUp();
  }

  // The registrar challenges the first REGISTER.
  void RegisterAfterChallenge(const std::string& header = "WWW-Authenticate",
                              const std::string& realm = kRegistrarRealm) {
    ASSERT_EQ(SIP_Register(0), SIP_E_OK);
    const PeerMessage first = peer.Receive("REGISTER");
    ASSERT_TRUE(first);
    peer.Respond(first, header == "WWW-Authenticate" ? "401 Unauthorized" : "407 Proxy Authentication Required",
                 {ChallengeOf(header, realm, "r1")});
    const PeerMessage second = peer.Receive("REGISTER");
    // A fatal failure leaves only this helper; the test that called it runs on.
    ASSERT_TRUE(second);
    EXPECT_THAT(CredentialsOf(second),
                ElementsAre((header == "WWW-Authenticate" ? "Authorization " : "Proxy-Authorization ") + realm));
    // The 60 seconds granted here are what a test advances the clock by to see the refresh.
    peer.Respond(second, "200 OK", {"Expires: 60"});
    Settle();
    peer.Forget();
  }

  // Takes three REGISTER requests: the first two are challenged under different realms, and the
  // third must answer both, so the second challenge may not displace the credentials for the
  // first.
  void RegisterAfterChallenges(const Challenge& first, const Challenge& second) {
    ASSERT_EQ(SIP_Register(0), SIP_E_OK);
    peer.Respond(Next("REGISTER"), first.status, {ChallengeOf(first.header, first.realm, "n1")});
    peer.Respond(Next("REGISTER"), second.status, {ChallengeOf(second.header, second.realm, "n2")});
    const PeerMessage answered = Next("REGISTER");
    EXPECT_THAT(CredentialsOf(answered), ElementsAre(std::string("Authorization ") + kRegistrarRealm,
                                                     std::string("Proxy-Authorization ") + kProxyRealm));
    peer.Respond(answered, "200 OK", {"Expires: 60"});
    Settle();
    peer.Forget();
  }

  PeerMessage Next(std::string_view method) {
    const PeerMessage request = peer.Receive(method);
    // ASSERT_TRUE can't be used in a function that returns a value, so a missing request is
    // reported here and the test goes on with an empty one.
    EXPECT_TRUE(request) << method;
    return request;
  }
};

TEST_P(Credentials, TheRegistrarsGoWithRegisterAloneAndTheProxysWithTheCall) {
  RegisterAfterChallenge();
  TestCall call = Dial(Number("2000"));
  // The line already holds the registrar's challenge, but the call must not offer it to the proxy.
  EXPECT_THAT(CredentialsOf(call.invite), IsEmpty());
  PeerAnswers(call, "407 Proxy Authentication Required", {ChallengeOf("Proxy-Authenticate", kProxyRealm, "p1")});
  call.invite = Next("INVITE");
  EXPECT_THAT(CredentialsOf(call.invite), ElementsAre(std::string("Proxy-Authorization ") + kProxyRealm));
  PeerAnswers(call, "200 OK", {}, PeerSdp());
  ASSERT_TRUE(Sent("ACK"));

  // Sets the direction for the hold that follows, which the peer accepts with the matching
  // "recvonly".
  OfferDirection(call, SIP_E_MEDIA_DIR_SENDONLY);
  ASSERT_EQ(SIP_ModifyConnection(call.id, SIP_E_MODIFY_HOLD), SIP_E_OK);
  const PeerMessage hold = Next("INVITE");
  EXPECT_NE(hold.RequestUri(), call.invite.RequestUri());  // The peer's Contact.
  // The re-INVITE goes out with credentials at once, without a new 407, and its digest is computed
  // anew because the Request-URI has changed.
  EXPECT_THAT(CredentialsOf(hold), ElementsAre(std::string("Proxy-Authorization ") + kProxyRealm));
  PeerResponds(hold, "200 OK", {}, PeerSdp("recvonly"));
  ASSERT_EQ(SIP_TearDownConnection(call.id), SIP_E_OK);
  const PeerMessage bye = Next("BYE");
  EXPECT_THAT(CredentialsOf(bye), ElementsAre(std::string("Proxy-Authorization ") + kProxyRealm));
  PeerResponds(bye, "200 OK");

  constexpr SipPublishParam kWithDocument = {.bWithDocument = 1};
  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_BUSY, &kWithDocument), 0U);
  const PeerMessage publish = Next("PUBLISH");
  // Neither the registrar's challenge nor the call's is carried over: PUBLISH starts bare and
  // waits for a 401 of its own.
  EXPECT_THAT(CredentialsOf(publish), IsEmpty());
  peer.Respond(publish, "401 Unauthorized", {ChallengeOf("WWW-Authenticate", kRegistrarRealm, "s1")});
  Settle();
  EXPECT_THAT(CredentialsOf(Next("PUBLISH")), ElementsAre(std::string("Authorization ") + kRegistrarRealm));

  const SipConfReqParam conference = {.ulHandle = 7, .pcAttendees = "11"};
  ASSERT_EQ(SIP_CreateServerConf(&conference), 0U);
  const PeerMessage message = Next("MESSAGE");
  // The proxy's challenge was answered within the call and stays there, so a MESSAGE outside it
  // has to be challenged again.
  EXPECT_THAT(CredentialsOf(message), IsEmpty());
  peer.Respond(message, "407 Proxy Authentication Required", {ChallengeOf("Proxy-Authenticate", kProxyRealm, "m1")});
  Settle();
  EXPECT_THAT(CredentialsOf(Next("MESSAGE")), ElementsAre(std::string("Proxy-Authorization ") + kProxyRealm));

  clock.Advance(60s);
  // The refresh repeats the registrar's credentials unasked, and nothing from the call or the
  // MESSAGE has joined them.
  EXPECT_THAT(CredentialsOf(Next("REGISTER")), ElementsAre(std::string("Authorization ") + kRegistrarRealm));
}

// RFC 3261 section 12.2.1.1: a strict router takes the Request-URI's place, and the digest follows it there.
TEST_P(Credentials, CoverTheRequestUriThatAStrictRouterTakes) {
  RegisterAfterChallenge();
  TestCall call = Dial(Number("2000"));
  PeerAnswers(call, "407 Proxy Authentication Required", {ChallengeOf("Proxy-Authenticate", kProxyRealm, "p1")});
  call.invite = Next("INVITE");
  // Without an "lr" parameter the route names a strict router. Over TCP the URI must say so, since
  // a plain sip URI with a numeric address means UDP.
  const std::string router =
      "sip:router@" + peer.HostPort() + (GetParam() == SIP_E_TRANSPORT_TCP ? ";transport=tcp" : "");
  PeerAnswers(call, "200 OK", {"Record-Route: <" + router + ">"}, PeerSdp());
  ASSERT_TRUE(Sent("ACK"));
  ASSERT_EQ(SIP_TearDownConnection(call.id), SIP_E_OK);
  const PeerMessage bye = Next("BYE");
  EXPECT_EQ(bye.RequestUri(), router);
  // CredentialsOf() compares the digest's uri with the Request-URI, which is now the router's and
  // no longer the peer's Contact.
  EXPECT_THAT(CredentialsOf(bye), ElementsAre(std::string("Proxy-Authorization ") + kProxyRealm));
}

TEST_P(Credentials, ACalleesChallengeIsAnsweredForItsRealmAlone) {
  RegisterAfterChallenge();
  TestCall call = Dial(Number("2000"));
  PeerAnswers(call, "401 Unauthorized", {ChallengeOf("WWW-Authenticate", kCalleeRealm, "c1")});
  call.invite = Next("INVITE");
  // Registrar and callee both use Authorization, so only the realm keeps the registration's
  // credentials out of this answer.
  EXPECT_THAT(CredentialsOf(call.invite), ElementsAre(std::string("Authorization ") + kCalleeRealm));
  PeerAnswers(call, "200 OK", {}, PeerSdp());
  EXPECT_THAT(events, ElementsAre("connected 1"));
}

// RFC 3261 section 22.3: the proxy that let the INVITE through still wants its credentials when the callee asks for
// its own, so the retry answers both, and so do the call's later requests.
TEST_P(Credentials, AnswerTheProxyAndTheCalleeTogether) {
  RegisterAfterChallenge();
  TestCall call = Dial(Number("2000"));
  PeerAnswers(call, "407 Proxy Authentication Required", {ChallengeOf("Proxy-Authenticate", kProxyRealm, "p1")});
  call.invite = Next("INVITE");
  PeerAnswers(call, "401 Unauthorized", {ChallengeOf("WWW-Authenticate", kCalleeRealm, "c1")});
  const auto both =
      ElementsAre(std::string("Authorization ") + kCalleeRealm, std::string("Proxy-Authorization ") + kProxyRealm);
  call.invite = Next("INVITE");
  EXPECT_THAT(CredentialsOf(call.invite), both);
  // A second challenge from the same realm with a new nonce: the credentials for "c1" must be
  // replaced and not joined by another set, while the proxy's stay.
  PeerAnswers(call, "401 Unauthorized", {ChallengeOf("WWW-Authenticate", kCalleeRealm, "c2")});
  call.invite = Next("INVITE");
  EXPECT_THAT(CredentialsOf(call.invite), both);
  EXPECT_EQ(DigestField(call.invite.Header("Authorization"), "nonce"), "c2");
  PeerAnswers(call, "200 OK", {}, PeerSdp());
  ASSERT_TRUE(Sent("ACK"));
  EXPECT_THAT(events, ElementsAre("connected 1"));

  ASSERT_EQ(SIP_TearDownConnection(call.id), SIP_E_OK);
  const PeerMessage bye = Next("BYE");
  // The BYE carries both sets without being challenged, so the call has to keep them after it is
  // connected.
  EXPECT_THAT(CredentialsOf(bye), both);
  PeerResponds(bye, "200 OK");
}

TEST_P(Credentials, AProxysChallengeToRegisterGoesWithCallsThroughItOnly) {
  RegisterAfterChallenge("Proxy-Authenticate", kProxyRealm);
  const TestCall call = Dial(Number("2000"));
  // Carried by the first INVITE already: a 407 to REGISTER comes from the proxy that the call
  // passes through as well.
  EXPECT_THAT(CredentialsOf(call.invite), ElementsAre(std::string("Proxy-Authorization ") + kProxyRealm));

  // A second peer at its own address, reached without the line's server. It pumps the same host
  // while it waits, or the library's messages would not be handled.
  ScriptedPeer other([this] { host.Pump(); });
  SipCallParam direct = Number("bob@" + other.HostPort(), SIP_E_CALLAIM_IP);
  // Replaces the number set above, as the address alone would not ask for TCP.
  if (GetParam() == SIP_E_TRANSPORT_TCP) CopyText(direct.aszRemoteNum, "bob@" + other.HostPort() + ";transport=tcp");
  ASSERT_EQ(SIP_StartCall(SetUpCall().id, &direct), SIP_E_OK);
  const PeerMessage invite = other.Receive("INVITE");
  ASSERT_TRUE(invite);
  EXPECT_THAT(CredentialsOf(invite), IsEmpty());
}

// The callee that asked is left behind by a redirect, and so is the proxy, which a redirected call no longer takes
// for its own: the new INVITE carries none of the first target's credentials, and answers its own challenge alone.
TEST_P(Credentials, AFirstTargetsChallengeStaysBehindARedirect) {
  RegisterAfterChallenge();
  // Each pass challenges the first target in one of the two ways, and the redirect must drop
  // either kind.
  for (const Challenge& first : {Challenge{"401 Unauthorized", "WWW-Authenticate", kCalleeRealm},
                                 Challenge{"407 Proxy Authentication Required", "Proxy-Authenticate", kProxyRealm}}) {
    SCOPED_TRACE(first.status);
    TestCall call = Dial(Number("2000"));
    PeerAnswers(call, first.status, {ChallengeOf(first.header, first.realm, "f1")});
    call.invite = Next("INVITE");
    ASSERT_THAT(CredentialsOf(call.invite), testing::SizeIs(1));
    // The new target is the same peer under another user name, so the credentials must go because
    // of the redirect itself and not because the address differs.
    PeerAnswers(call, "302 Moved Temporarily", {"Contact: <sip:bob@" + peer.HostPort() + ">"});
    call.invite = Next("INVITE");
    EXPECT_THAT(call.invite.RequestUri(), HasSubstr("sip:bob@"));
    EXPECT_THAT(CredentialsOf(call.invite), IsEmpty());
    PeerAnswers(call, "401 Unauthorized", {ChallengeOf("WWW-Authenticate", "bob.test", "b1")});
    call.invite = Next("INVITE");
    // The new target's 401 must not bring back what was dropped: one set of credentials, for its
    // realm alone.
    EXPECT_THAT(CredentialsOf(call.invite), ElementsAre("Authorization bob.test"));
    // Ends the call and empties the records, so that the second pass doesn't meet requests or
    // events of the first.
    PeerAnswers(call, "486 Busy Here");
    Settle();
    peer.Forget();
    events.clear();
  }
}

// A redirected MESSAGE still goes by way of the line's server: the proxy's credentials go on, the first target's not.
TEST_P(Credentials, AMessageKeepsOnlyTheProxysThroughARedirect) {
  RegisterAfterChallenge();
  const SipConfReqParam conference = {.ulHandle = 7, .pcAttendees = "11"};
  ASSERT_EQ(SIP_CreateServerConf(&conference), 0U);
  peer.Respond(Next("MESSAGE"), "407 Proxy Authentication Required",
               {ChallengeOf("Proxy-Authenticate", kProxyRealm, "m1")});
  peer.Respond(Next("MESSAGE"), "401 Unauthorized", {ChallengeOf("WWW-Authenticate", kCalleeRealm, "m2")});
  const PeerMessage answered = Next("MESSAGE");
  // Both sets must be present before the redirect, or the check after it would not show that one
  // was dropped.
  EXPECT_THAT(CredentialsOf(answered), testing::SizeIs(2));
  peer.Respond(answered, "302 Moved Temporarily", {"Contact: <sip:bob@" + peer.HostPort() + ">"});
  EXPECT_THAT(CredentialsOf(Next("MESSAGE")), ElementsAre(std::string("Proxy-Authorization ") + kProxyRealm));
}

// The registration's challenge answers a line's first requests, which repeat nothing: each starts its own dialog,
// also in a record that an ended call left free.
TEST_P(Credentials, AnInheritedChallengeMakesNoFirstRequestARetry) {
  RegisterAfterChallenge("Proxy-Authenticate", kProxyRealm);
  const TestCall first = Dial(Number("2000"));
  // Ends the first call before it is answered, so that the second can take over its record.
  ASSERT_EQ(SIP_TearDownConnection(first.id), SIP_E_OK);
  Settle();
  const TestCall second = Dial(Number("2001"));
  for (const PeerMessage* invite : {&first.invite, &second.invite}) {
    EXPECT_THAT(CredentialsOf(*invite), ElementsAre(std::string("Proxy-Authorization ") + kProxyRealm));
    // A repeat after a challenge would count up to 2, so 1 shows that credentials known beforehand
    // don't make the INVITE a retry.
    EXPECT_EQ(invite->Sequence(), 1U);
  }
  EXPECT_NE(first.invite.Header("Call-ID"), second.invite.Header("Call-ID"));
  // The numbers differ in To, not in From, so what differs here is the tag.
  EXPECT_NE(first.invite.Header("From"), second.invite.Header("From"));

  // The same rule for a request outside any call: credentials from the start, but a sequence,
  // Call-ID and tag of its own.
  ASSERT_EQ(SIP_Subscribe(0, SIP_E_EVENT_TYPE_MESSAGE_SUMMARY, nullptr), SIP_E_OK);
  const PeerMessage subscribe = Next("SUBSCRIBE");
  EXPECT_THAT(CredentialsOf(subscribe), ElementsAre(std::string("Proxy-Authorization ") + kProxyRealm));
  EXPECT_EQ(subscribe.Sequence(), 1U);
  EXPECT_FALSE(subscribe.Header("Call-ID").empty());
  EXPECT_NE(subscribe.Header("Call-ID"), first.invite.Header("Call-ID"));
  EXPECT_THAT(subscribe.Header("From"), HasSubstr(";tag="));
}

// The line's outbound proxy and its registrar both ask, in either order: REGISTER answers both, and a call only the
// proxy.
TEST_P(Credentials, ACallTakesOnlyTheProxysOfTheTwoChallengesToRegister) {
  const Challenge proxy = {"407 Proxy Authentication Required", "Proxy-Authenticate", kProxyRealm};
  const Challenge registrar = {"401 Unauthorized", "WWW-Authenticate", kRegistrarRealm};
  // Both orders are tried, because the call must pick the proxy's challenge by its kind and not by
  // taking the first or the latest.
  for (const auto& [first, second] : {std::pair(proxy, registrar), std::pair(registrar, proxy)}) {
    SCOPED_TRACE(first.status);
    RegisterAfterChallenges(first, second);
    const TestCall call = Dial(Number("2000"));
    EXPECT_THAT(CredentialsOf(call.invite), ElementsAre(std::string("Proxy-Authorization ") + kProxyRealm));
    // Clears the call away before the line registers again in the second pass.
    ASSERT_EQ(SIP_TearDownConnection(call.id), SIP_E_OK);
    Settle();
    peer.Forget();
  }
}

// The generator turns each transport into a readable suffix; test names may hold only letters,
// digits and underscores, and must differ.
INSTANTIATE_TEST_SUITE_P(Transports, Credentials, testing::Values(SIP_E_TRANSPORT_UDP, SIP_E_TRANSPORT_TCP),
                         [](const auto& row) { return row.param == SIP_E_TRANSPORT_UDP ? "Udp" : "Tcp"; });

}  // namespace

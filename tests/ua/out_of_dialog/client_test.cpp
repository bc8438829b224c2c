// Our own requests outside dialogs: how they are completed, where they go, and how they end.
#include "support/dns_server.h"
#include "ua/out_of_dialog/block.h"
#include "ua/ua_fixture.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using Method = SipMethodType;

class OwnRequest : public UaTest {
 protected:
  // With ";lr" the peer is a loose router. With an empty string it is a strict one, whose URI
  // takes the place of the Request-URI.
  std::string PeerRoute(std::string_view parameters) const {
    return "<sip:" + peer.HostPort() + std::string(parameters) + ">";
  }
  std::string ToName(std::string_view name) const {
    return "To: <sip:bob@" + std::string(name) + ":" + std::to_string(peer.Port()) + ">";
  }

  // Sends the request, has the peer accept it, and gives it as it arrived.
  PeerMessage Exchange(Method method, const SipAppMsg& msg) {
    EXPECT_EQ(SipUaDimReq(kUa, kOurId, method, msg), kOk);
    const PeerMessage request = peer.Receive();
    // One answer has to do for every method. A 200 to a PUBLISH is valid only with a SIP-ETag, and
    // the other methods tolerate the extra headers.
    peer.Respond(request, "200 OK", {"Expires: 60", "SIP-ETag: tag"});
    EXPECT_EQ(Await(Slot::DimCfm).msg.Status(), 200);
    return request;
  }
};

TEST_F(OwnRequest, RegisterIsCompletedAndItsChallengeReportedOnce) {
  // The To gives more than a REGISTER may use: user and port must not reach the Request-URI, and
  // the old tag must go. The Route leads to the peer, so example.com is never looked up.
  const AppMsg msg = Request({From(), "To: <sip:alice@example.com:5070>;tag=old", "Route: " + PeerRoute(";lr")});
  ASSERT_EQ(SipUaDimReq(kUa, kOurId, Method::Register, msg), kOk);
  const PeerMessage request = peer.Receive("REGISTER");
  EXPECT_EQ(request.StartLine(), "REGISTER sip:example.com SIP/2.0");
  EXPECT_EQ(request.Header("CSeq"), "1 REGISTER");
  EXPECT_EQ(request.Header("Max-Forwards"), "70");
  EXPECT_NE(ParameterOf(request.Header("From"), "tag"), "");
  EXPECT_EQ(ParameterOf(request.Header("To"), "tag"), "");
  EXPECT_THAT(request.Header("Via"), HasSubstr("127.0.0.1:" + std::to_string(port)));

  const HeaderLines challenge = {R"(WWW-Authenticate: Digest realm="example.com", nonce="1")"};
  peer.Respond(request, "401 Unauthorized", challenge);
  // The repeated 401 must not make a second report, which is why the reports are counted only
  // after Sync.
  peer.Respond(request, "401 Unauthorized", challenge);
  Sync();
  ASSERT_EQ(Indications(Slot::DimCfm).size(), 1U);
  const Indication report = Await(Slot::DimCfm);
  EXPECT_EQ(report.suConId, kOurId);
  EXPECT_EQ(report.msg.Status(), 401);
}

// The first route has no lr and becomes the Request-URI, and the real target moves to the end of
// the Route. The request therefore goes to the peer and to neither of the other two addresses.
TEST_F(OwnRequest, StrictRouterBecomesTheRequestUri) {
  const PeerMessage request = Exchange(
      Method::Message, Request({From(), "To: <sip:bob@127.0.0.9>", "Route: " + PeerRoute("") + ",<sip:127.0.0.8;lr>"}));
  EXPECT_EQ(request.RequestUri(), "sip:" + peer.HostPort());
  EXPECT_THAT(request.text, testing::ContainsRegex("Route: <sip:127.0.0.8;lr>,.*<sip:bob@127.0.0.9>"));
}

// A given Request-URI wins over the To, even over a tel URI that could not be sent to. A REGISTER
// is addressed to a domain and so loses the user part.
TEST_F(OwnRequest, GivenRequestUriIsKeptButForTheUserOfARegister) {
  EXPECT_EQ(Exchange(Method::Options, Request({From(), "To: <tel:+123>"}).Uri(PeerUri())).RequestUri(), PeerUri());
  EXPECT_EQ(Exchange(Method::Register, Request({From(), To()}).Uri(PeerUri())).RequestUri(), "sip:" + peer.HostPort());
}

TEST_F(OwnRequest, RefusesWhatCannotBeSent) {
  const struct {
    Method method;
    HeaderLines headers;
    uint32_t result;
  } cases[] = {
      {Method::None, {From(), To()}, kSipBadArgument},
      {Method::Invite, {From(), To()}, ua::kUnexpectedMethod},
      {Method::Message, {From()}, ua::kApiInvalidMsg},
      {Method::Publish, {From(), To()}, ua::kApiInvalidMsg},
      {Method::Notify, {From(), To()}, ua::kApiInvalidMsg},
      {Method::Extension, {From(), To()}, ua::kApiInvalidMsg},
      {Method::Register, {From(), "To: <tel:+123>"}, ua::kWrongUriScheme},
      {Method::Message, {From(), To(), "Route: <tel:+123>"}, ua::dim::kBadRoute},
      {Method::Message, {From(), "To: <tel:+123>"}, ua::dim::kQueryRefused},
  };
  // Each of these fails in the call itself, with a code that tells the reasons apart. The return
  // value is the only notice: no report may follow.
  for (const auto& row : cases) {
    EXPECT_EQ(SipUaDimReq(kUa, kOurId, row.method, Request(row.headers)), row.result) << row.headers.back();
  }
  EXPECT_TRUE(Indications(Slot::DimCfm).empty());
}

TEST_F(OwnRequest, ApplicationMaySendAnewInsideTheReportAndAbandonARequest) {
  On(Slot::DimCfm, [&](const Indication& report) {
    if (report.msg.Status() != 404) return;
    // By the time of the report the request is already gone, so there is nothing left to delete,
    // and the same id is free for a new request.
    EXPECT_NE(SipUaDeleteConnection(kUa, SipSpConId::None, kOurId), kOk);
    EXPECT_EQ(SipUaDimReq(kUa, kOurId, Method::Options, Request({From(), To()})), kOk);
  });
  ASSERT_EQ(SipUaDimReq(kUa, kOurId, Method::Message, Request({From(), To()})), kOk);
  const PeerMessage request = peer.Receive("MESSAGE");
  peer.Respond(request, "404 Not Found");
  EXPECT_EQ(Await(Slot::DimCfm).msg.Status(), 404);

  const PeerMessage second = peer.Receive("OPTIONS");
  // The abandoned request leaves no one to tell: the peer's 200 is swallowed, and the only report
  // remains that of the 404.
  EXPECT_EQ(SipUaDeleteConnection(kUa, SipSpConId::None, kOurId), kOk);
  peer.Respond(second, "200 OK");
  Sync();
  EXPECT_EQ(Indications(Slot::DimCfm).size(), 1U);
}

TEST_F(OwnRequest, ToANameMovesOnToItsNextAddressAfter503) {
  ScriptedPeer other([&] { host.Pump(); }, "127.0.0.2", peer.Port());
  const DnsServer dns({DnsServer::Host("two.test", "127.0.0.1"), DnsServer::Host("two.test", "127.0.0.2")});
  ASSERT_EQ(SipUaDimReq(kUa, kOurId, Method::Message, Request({From(), ToName("two.test")})), kOk);
  // The order of the two addresses is not fixed, so the test waits for whichever peer is tried
  // first.
  ASSERT_TRUE(host.PumpUntil([&] { return peer.Received().size() + other.Received().size() > 0; }));
  ScriptedPeer& first = peer.Received().empty() ? other : peer;
  ScriptedPeer& second = &first == &peer ? other : peer;

  const PeerMessage refused = first.Receive("MESSAGE");
  first.Respond(refused, "503 Service Unavailable");
  const PeerMessage retried = second.Receive("MESSAGE");
  // The retry keeps the Call-ID but is a new transaction, so its CSeq rises by one and its branch
  // changes.
  EXPECT_EQ(retried.Sequence(), refused.Sequence() + 1);
  EXPECT_EQ(retried.Header("Call-ID"), refused.Header("Call-ID"));
  EXPECT_NE(ParameterOf(retried.Header("Via"), "branch"), ParameterOf(refused.Header("Via"), "branch"));
  EXPECT_TRUE(Indications(Slot::DimCfm).empty());

  // No address is left after this one, so the refusal is reported. Its different wording shows
  // that the report holds the second answer and not the first.
  second.Respond(retried, "503 Also Unavailable");
  EXPECT_EQ(Await(Slot::DimCfm).msg.StartLine(), "SIP/2.0 503 Also Unavailable");
}

TEST_F(OwnRequest, ToALiteralAddressIsSentOnce) {
  ASSERT_EQ(SipUaDimReq(kUa, kOurId, Method::Message, Request({From(), To()})), kOk);
  peer.Respond(peer.Receive("MESSAGE"), "503 Service Unavailable");
  EXPECT_EQ(Await(Slot::DimCfm).msg.Status(), 503);

  ASSERT_EQ(SipUaDimReq(kUa, kOurId, Method::Options, Request({From(), To()})), kOk);
  clock.Advance(32s);
  EXPECT_EQ(Await(Slot::DimCfm).msg.Status(), 408);
  Sync();
  EXPECT_EQ(peer.Received("MESSAGE").size(), 1U);
  // Over UDP the unanswered request is repeated until it times out after 32 s, so its copies are
  // not counted. A new attempt would show as CSeq 2; plain repeats keep 1.
  for (const PeerMessage& options : peer.Received("OPTIONS")) EXPECT_EQ(options.Sequence(), 1U);
}

TEST_F(OwnRequest, GoesToTheApplicationsOwnDestinationWithoutALookup) {
  AppMsg msg = Request({From(), ToName("nowhere.test")});
  // No name server runs in this test, so the request can arrive only if the given address replaces
  // the lookup. The name still stands in the Request-URI.
  const TptAddr destination{SipHostType::Ipv4, {127, 0, 0, 1}, peer.Port(), SipTransportType::Udp};
  msg.Element({.enIeId = SipIeId::DstAddr, .pValue = msg.Keep(destination)});
  EXPECT_THAT(Exchange(Method::Message, msg).RequestUri(), HasSubstr("nowhere.test"));
}

TEST_F(OwnRequest, FailedLookupIsReportedAs480) {
  const DnsServer dns({});
  // The request is accepted, as the lookup fails only later. The failure then arrives like a
  // response, although no peer sent one.
  ASSERT_EQ(SipUaDimReq(kUa, kOurId, Method::Message, Request({From(), ToName("missing.test")})), kOk);
  const PeerMessage report = Await(Slot::DimCfm).msg;
  EXPECT_EQ(report.StartLine(), "SIP/2.0 480 Temporarily Unavailable");
  EXPECT_THAT(report.Header("Warning"), EndsWith("Hllm query failed\""));
}

TEST_F(OwnRequest, StateTimerEndsTheWaitWith500) {
  // The timer is in milliseconds and must be set before the request. Its 5 s are well short of the
  // 32 s after which the transaction gives up; the further 40 s below pass that point too and must
  // bring no second report.
  const SipUaCxtAdvCfg shortWait{.ulStateTransitionTimer = 5000};
  ASSERT_EQ(SipUaCxtAdvConfig(kUa, &shortWait), kOk);
  ASSERT_EQ(SipUaDimReq(kUa, kOurId, Method::Message, Request({From(), To()})), kOk);
  clock.Advance(5s);
  const PeerMessage report = Await(Slot::DimCfm).msg;
  EXPECT_EQ(report.StartLine(), "SIP/2.0 500 Server Internal Error");
  EXPECT_THAT(report.Header("Warning"), EndsWith("No response from peer\""));
  clock.Advance(40s);
  EXPECT_EQ(Indications(Slot::DimCfm).size(), 1U);
}

TEST_F(OwnRequest, InvalidFinalResponseArrivesAs500) {
  const struct {
    Method method;
    const char* status;
    HeaderLines headers;
    int reported;
  } cases[] = {
      {Method::Message, "405 Method Not Allowed", {}, 500},
      {Method::Message, "405 Method Not Allowed", {"Allow: INVITE"}, 405},
      {Method::Register, "401 Unauthorized", {}, 500},
      {Method::Info, "401 Unauthorized", {}, 401},
      {Method::Register, "423 Interval Too Brief", {}, 500},
      {Method::Publish, "200 OK", {"Expires: 60"}, 500},
      {Method::Options, "200 OK", {"Contact: *"}, 500},
      {Method::Options, "200 OK", {"Via: SIP/2.0/UDP 127.0.0.1;branch=z9hG4bKsecond"}, 500},
      {Method::Options, "200 OK", {"P-Asserted-Identity: <sip:a@127.0.0.1>, <sip:b@127.0.0.1>"}, 500},
      {Method::Options, "200 OK", {"P-Asserted-Identity: <tel:+1>, <sip:b@127.0.0.1>", "Subject: none"}, 200},
  };
  for (const auto& row : cases) {
    // The Event is there for the PUBLISH, which would otherwise be refused before it is sent.
    ASSERT_EQ(SipUaDimReq(kUa, kOurId, row.method, Request({From(), To(), "Event: presence"}).Uri(PeerUri())), kOk);
    const PeerMessage request = peer.Receive();
    peer.Respond(request, row.status, row.headers);
    const PeerMessage report = Await(Slot::DimCfm).msg;
    EXPECT_EQ(report.Status(), row.reported) << request.Method() << ' ' << row.status;
    // No row has the peer itself send a 500, so the warning must appear in exactly the reports
    // that were replaced.
    EXPECT_EQ(report.Header("Warning").ends_with("Response validation failed\""), row.reported == 500);
    // The last row's response passes as valid but has a Subject, which must not show up in the
    // report.
    EXPECT_EQ(report.Header("Subject"), "");
  }
}

}  // namespace

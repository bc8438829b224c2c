// From the elements of an application message to the text of a request or response.
#include "ua/api/building/builder.h"

#include "message/encoder/encoder.h"
#include "ua/api/validation_config.h"
#include "ua/ua_fixture.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using ua::MsgForm;
using Method = SipMethodType;

// Three runs of different letters, 32 + 8 + 24 = 64 characters, so that a test can tell which part
// ended up where. Characters 0 to 31 are expected as the Call-ID, 32 to 39 as the From tag and 40
// onwards inside the Via branch.
const std::string kRandom = std::string(32, 'c') + "TTTTTTTT" + std::string(24, 'b');

class Builder : public UaTest {
 protected:
  // Leaves its result in `built`, which the next call uses again, so a test that needs a message
  // for longer has to move it out first. The context is looked up and dereferenced unchecked: kUa
  // must be set up.
  uint32_t Build(const SipAppMsg& msg, MsgForm form) {
    return SipUaApmCreateMsgFromIE(*SipUaFindObj(kUa), msg, form, built);
  }

  // Builds, then encodes, so that tests can compare header text. A header that the rules drop is
  // no failure here, because kOk is expected of the build either way.
  PeerMessage Text(const SipAppMsg& msg, MsgForm form) {
    EXPECT_EQ(Build(msg, form), kOk);
    if (!built.msg) return {};
    // A request line cannot be written without a URI, and most tests give none, so the peer's is
    // set on each request. It is element 0 because the temporary message holds nothing else.
    if (built.msg->IsRequest())
      SipDsmSetReqUriToMsg(*built.msg, *(*AppMsg().Uri(PeerUri())).Elements()[0].As<SipAddrSpec>());
    SipRefStringPtr text;
    EXPECT_EQ(SipEncSIPMsg(&gSipSystemMemCp, {}, *built.msg, text.out()), kOk);
    // Copies the characters, because `text` releases its string when this function returns.
    return {std::string(SipSmViewRefString(text.get()))};
  }

  // Returns a reference to the message that was passed in. If that is a temporary, it lasts only
  // to the end of the caller's full expression, so the caller uses it there or moves it into a
  // variable. The message itself keeps the text and the string value that the element points to.
  static AppMsg& WithText(AppMsg&& msg, SipIeId id, std::string_view text) {
    return msg.Element({.enIeId = id, .pValue = msg.Keep(msg.KeepText(text))});
  }

  void TearDown() override {
    // Without this the last built message would live until the fixture object is destroyed, which
    // is after UaTest::TearDown has run.
    built = {};
    UaTest::TearDown();
  }

  ua::BuiltMsg built;
};

// Each row builds a message with a single header line and says whether that header survives. The
// same header can go either way by method and status: "RSeq: 7" stays in a 183 to INVITE but is
// dropped from a 100 and from a 200.
TEST_F(Builder, RulesDecideWhichHeadersGoIn) {
  // Marks the request rows in the status column; no SIP response has status 0.
  constexpr int kRequest = 0;
  const struct {
    Method method;
    int status;
    std::string line;
    bool included;
  } cases[] = {
      {Method::Invite, kRequest, Contact(), true},
      {Method::Bye, kRequest, Contact(), false},
      {Method::Message, kRequest, Contact(), false},
      {Method::Publish, kRequest, Contact(), false},
      {Method::Register, kRequest, "Contact: *", true},
      {Method::Invite, kRequest, "Replaces: a;to-tag=1;from-tag=2", true},
      {Method::Update, kRequest, "Replaces: a;to-tag=1;from-tag=2", false},
      {Method::Subscribe, kRequest, "Call-Info: <http://127.0.0.1/a>", true},
      {Method::Notify, kRequest, "Call-Info: <http://127.0.0.1/a>", false},
      {Method::Refer, kRequest, "Refer-Sub: false", true},
      {Method::Invite, 183, "RSeq: 7", true},
      {Method::Invite, 100, "RSeq: 7", false},
      {Method::Invite, 200, "RSeq: 7", false},
      {Method::Invite, 302, Contact(), true},
      {Method::Invite, 486, Contact(), false},
      {Method::Invite, 200, Contact(), true},
      {Method::Bye, 200, Contact(), false},
      {Method::Refer, 403, Contact(), true},
      {Method::Info, 407, "Proxy-Authenticate: Digest realm=\"a\"", true},
      {Method::Info, 401, "WWW-Authenticate: Digest realm=\"a\"", true},
      {Method::Info, 407, "WWW-Authenticate: Digest realm=\"a\"", false},
      {Method::Invite, 486, "Retry-After: 5", true},
      {Method::Invite, 200, "Subject: none", false},
      {Method::Info, 405, "Allow: BYE", true},
      {Method::Info, 200, "Allow: BYE", false},
  };
  for (const auto& row : cases) {
    const PeerMessage text = row.status == kRequest
                                 ? Text(Request({row.line}), MsgForm::Request(row.method))
                                 : Text(Response(row.status, {row.line}), MsgForm::Response(row.method));
    const std::string name = row.line.substr(0, row.line.find(':'));
    EXPECT_EQ(!text.Header(name).empty(), row.included) << row.line << " in " << text.text;
  }
}

TEST_F(Builder, RuleCanBeChanged) {
  constexpr SipIeId kRSeq = SipApiIeOfHdr(SipHdrId::RSeq);
  // A rule belongs to one method, so Method::None is refused.
  EXPECT_EQ(SipUaApiConfigAppHdrValidation(SipMsgKind::Response, Method::None, kRSeq, true), ua::kApiBadArgument);
  EXPECT_EQ(SipUaApiConfigAppHdrValidation(SipMsgKind::Response, Method::Invite, kRSeq, false), kOk);
  // The same header in the same 183 is included in the table above; only the changed rule makes it
  // disappear.
  EXPECT_EQ(Text(Response(183, {"RSeq: 7"}), MsgForm::Response(Method::Invite)).Header("RSeq"), "");
}

TEST_F(Builder, ContentHeadersGoOnlyWithABodyWhichIsSdpByDefault) {
  const MsgForm form = MsgForm::Request(Method::Message);
  // The message has a body but names no type, which is where the default comes in.
  EXPECT_EQ(Text(Request({}, "v=0\r\n"), form).Header("Content-Type"), "application/sdp");
  // Of two Content-Type lines the later one counts, unlike extension headers, which are all kept.
  const PeerMessage plain = Text(Request({"Content-Type: text/html", "Content-Type: text/plain"}, "hello"), form);
  EXPECT_EQ(plain.Header("Content-Type"), "text/plain");
  EXPECT_EQ(plain.Body(), "hello");
  // A type without a body is no error: the build succeeds and the header is left out.
  ASSERT_EQ(Build(Request({"Content-Type: text/plain"}), form), kOk);
  EXPECT_EQ(built.msg->stMimeHdrs.pstContentType, nullptr);
}

TEST_F(Builder, EveryExtensionHeaderIsSentInOrder) {
  EXPECT_THAT(Text(Request({"X-A: 1", "X-A: 2"}), MsgForm::Request(Method::Info)).Headers("X-A"),
              ElementsAre("1", "2"));
}

TEST_F(Builder, RefusesContradictions) {
  const MsgForm invite = MsgForm::Request(Method::Invite);
  const std::string replaces = "Replaces: a;to-tag=1;from-tag=2";
  // The kind of the application message must agree with the form: a 200 cannot be built as an
  // INVITE request.
  EXPECT_EQ(Build(Response(200), invite), ua::kApiWrongMsgType);
  EXPECT_EQ(Build(Response(200).Uri(PeerUri()), MsgForm::Response(Method::Invite)), ua::kApiRequestUriInResponse);
  EXPECT_EQ(Build(WithText(Request(), SipIeId::ReasonPhrase, "Fine"), invite), ua::kApiReasonPhraseInRequest);
  // One character short, 63 in place of 64. From is present, so that the length is the only reason
  // left to refuse.
  EXPECT_EQ(Build(WithText(Request({From()}), SipIeId::RandomData, kRandom.substr(1)), invite), ua::kApiBadRandomData);
  // The full length this time, but no From header that could take the tag.
  EXPECT_EQ(Build(WithText(Request(), SipIeId::RandomData, kRandom), invite), ua::kApiNoFrom);
  // These are refused with the general kFailed. Context matters here too: "Contact: *" fails in an
  // INVITE, while the table above accepts it in a REGISTER, and one Replaces is accepted where two
  // are not.
  for (const HeaderLines& lines : std::vector<HeaderLines>{{replaces, replaces},
                                                           {"Contact: *"},
                                                           {"Contact: <tel:+1>"},
                                                           {"Contact: <sip:127.0.0.1>, <sip:127.0.0.2>"},
                                                           {"Join: a;to-tag=1;from-tag=2"}}) {
    EXPECT_EQ(Build(Request(lines), invite), kFailed) << lines[0];
  }
  // None of the refused builds left a message behind.
  EXPECT_FALSE(built.msg);
}

TEST_F(Builder, RandomDataNamesTheRequest) {
  // WithText returns a reference into the temporary request, so its contents are moved to `msg`
  // before the statement ends and the temporary is destroyed.
  const AppMsg msg = std::move(WithText(Request({From(), To()}), SipIeId::RandomData, kRandom));
  // Goes through the sending interface and not through Build, so the values are checked as the
  // peer receives them.
  ASSERT_EQ(SipUaDimReq(kUa, kOurId, Method::Message, msg), kOk);
  const PeerMessage request = peer.Receive("MESSAGE");
  EXPECT_EQ(request.Header("Call-ID"), kRandom.substr(0, 32));
  EXPECT_EQ(ParameterOf(request.Header("From"), "tag"), "TTTTTTTT");
  // substr(40) is the last run of 24 letters. The prefix before it is the one that RFC 3261
  // requires of every branch.
  EXPECT_EQ(ParameterOf(request.Header("Via"), "branch"), "z9hG4bK" + kRandom.substr(40));
  EXPECT_THAT(request.Header("Via"), HasSubstr("127.0.0.1:" + std::to_string(port)));
  // The peer never answers the MESSAGE, so its connection is removed by hand, found by kOurId
  // alone.
  EXPECT_EQ(SipUaDeleteConnection(kUa, SipSpConId::None, kOurId), kOk);
}

TEST_F(Builder, NatAddressGivesViaAndContact) {
  AppMsg msg;
  TptAddr* address = msg.Keep(TptAddr{SipHostType::Ipv4, {127, 0, 0, 5}, 6000, SipTransportType::Tcp});
  // One address serves for both members of the pair.
  const SipAppIe element{.enIeId = SipIeId::NatAddress, .stNatAddr = {address, address}};
  const PeerMessage invite = Text(msg.Element(element), MsgForm::Request(Method::Invite));
  // The address says TCP, yet the Via is expected with UDP; the transport of the address shows up
  // in the Contact, as a parameter.
  EXPECT_EQ(invite.Header("Via"), "SIP/2.0/UDP 127.0.0.5:6000");
  EXPECT_EQ(UriOf(invite.Header("Contact")), "sip:127.0.0.5:6000;transport=tcp");
  // Element adds to `msg` itself, so the message now holds the address twice.
  EXPECT_EQ(Build(msg.Element(element), MsgForm::Request(Method::Invite)), ua::kApiSecondNatAddress);
}

TEST_F(Builder, RawHeaderIsAddedReplacedAndRemoved) {
  AppMsg msg;
  // `msg` is shared by all calls and keeps its earlier elements, so each build applies the whole
  // series in order. The fourth call, for instance, works through remove, "one", "two", remove. A
  // null value stands for removal, which also succeeds when there is no such header yet.
  const auto subjectAfter = [&](const char* text) {
    SipString* value = text != nullptr ? msg.Keep(msg.KeepText(text)) : nullptr;
    msg.Element({.enIeId = SipIeId::UndecodedHdr, .stUndecodedHdr = {SipHdrId::Subject, value}});
    return Text(msg, MsgForm::Request(Method::Bye)).Headers("Subject");
  };
  EXPECT_THAT(subjectAfter(nullptr), ElementsAre());
  EXPECT_THAT(subjectAfter("one"), ElementsAre("one"));
  EXPECT_THAT(subjectAfter("two"), ElementsAre("two"));
  EXPECT_THAT(subjectAfter(nullptr), ElementsAre());
}

TEST_F(Builder, StartsFromABaseMessageOnlyInFirstPlace) {
  ASSERT_EQ(Build(Request({From(), "Call-ID: old"}).Uri(PeerUri()), MsgForm::Request(Method::Info)), kOk);
  // The next Build reuses `built`, and the element holds only a plain pointer, so the base is
  // moved to a variable that outlives both builds.
  const MsgRef base = std::move(built.msg);
  const SipAppIe element{.enIeId = SipIeId::BaseMsg, .pValue = base.get()};
  const PeerMessage copy = Text(AppMsg().Element(element), MsgForm::Request(Method::Options));
  // The method comes from the form, not from the INFO that the base was built as. From is taken
  // over, but the old Call-ID is not.
  EXPECT_EQ(copy.Method(), "OPTIONS");
  EXPECT_EQ(UriOf(copy.Header("From")), OurUri());
  EXPECT_EQ(copy.Header("Call-ID"), "");
  // Here To stands before the base message, so the base is no longer first and the build fails.
  EXPECT_EQ(Build(Request({To()}).Element(element), MsgForm::Request(Method::Options)), kFailed);
}

TEST_F(Builder, ExtensionMethodIsNamedByAnElement) {
  AppMsg msg;
  msg.Element({.enIeId = SipIeId::ExtensionMethod,
               .pValue = msg.Keep(SipMethod{Method::Extension, msg.Keep(msg.KeepText("PING"))})});
  EXPECT_EQ(Text(msg, MsgForm::Request(Method::Extension)).Method(), "PING");
  // The element that names a method is accepted only with the extension form; with INFO the two
  // disagree.
  EXPECT_EQ(Build(msg, MsgForm::Request(Method::Info)), ua::kApiWrongMsgType);
}

}  // namespace

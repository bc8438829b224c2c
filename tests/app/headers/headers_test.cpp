/*
 * Checks SIP headers in both directions: what the builders write and what the readers take from
 * received text. Builder tests hand a callback to a helper that makes a new message, lets the
 * callback add to it and encodes the result as one string, while reader tests parse literal header
 * lines into a received message first. The digest test joins the two paths, since a parsed
 * challenge is stored in a manager from which the next request's credentials are built. The
 * fixture starts the library before each of its tests; the URI escaping test at the end needs no
 * started library.
 */
#include <gmock/gmock.h>

#include "app/headers/call_control.h"
#include "app/headers/digest.h"
#include "app/headers/identity.h"
#include "app/headers/readers.h"
#include "app/headers/request_headers.h"
#include "app/headers/uri_escaping.h"
#include "app/headers/uri_readers.h"
#include "message/decoder/decoder.h"
#include "message/encoder/encoder.h"
#include "platform/util/text.h"
#include "support/library.h"
#include "support/stack_base.h"

namespace {

using testing::HasSubstr;
using testing::Not;

SipUriInfo Party(std::string_view uri, std::string_view name = {}) {
  SipUriInfo info;
  CopyText(info.aszURI, uri);
  CopyText(info.aszDisplayName, name);
  return info;
}

class AppHeaders : public LibraryTest {
 protected:
  void SetUp() override { ASSERT_EQ(Start(), 0U); }

  static SipAppMsgPtr NewMessage() {
    SipAppMsgPtr message;
    SipApiCreateSipAppReqMsg1(1024, SipMethodType::Invite, message.out());
    return message;
  }

  // The header lines that `build` adds, joined by "|".
  static std::string Built(const std::function<uint32_t(SipAppMsg&)>& build) {
    const SipAppMsgPtr message = NewMessage();
    // A builder's failure becomes text too, so a table can expect "error N" in the same column as
    // header lines.
    if (const uint32_t result = build(*message); result != 0) return "error " + std::to_string(result);
    std::string lines;
    for (const SipAppIe& element : message->Elements()) {
      const SipHdrId id = SipApiHdrOfIe(element.enIeId);
      SipRefStringPtr text;
      // An element that maps to no header leaves nothing in the text. The digest test adds a
      // request URI first and still expects its result to begin with the credentials.
      if (id == SipHdrId::None) continue;
      SipEncHdrToRefString(&gSipSystemMemCp, {.bWithName = true, .ulMaxLineLen = kSipNullU32}, id, element.pValue,
                           text.out());
      lines.append(lines.empty() ? "" : "|").append(SipSmViewRefString(text.get()));
    }
    return lines;
  }

  static MsgRef Received(std::string_view startLine, const HeaderLines& headers) {
    MsgRef message;
    SipDsmCreateMsg(message.out());
    SipParseResult result{};
    // EXPECT, since ASSERT works only in functions that return void. After a failed parse the
    // message is still returned, so later checks may fail as well.
    EXPECT_EQ(SipParseNwMsg({}, SipText(startLine, headers).append(2, '\0'), *message, result), 0U);
    return message;
  }
  static MsgRef Ok(const HeaderLines& headers) { return Received("SIP/2.0 200 OK", headers); }
};

TEST_F(AppHeaders, BuildersWriteWhatPeersExpect) {
  // The URI's own x=1 is dropped on the way out, and the two enum fields supply user=phone and
  // intercom=true. The name ends in one backslash, which must be doubled or it would escape the
  // closing quote.
  SipUriInfo intercom = Party("sip:7@example.test;x=1", "Bob\\");
  intercom.enUriType = SipUriType::Intercom;
  intercom.enUserType = SIP_E_USER_PHONE;
  const SipToken<SipOptionTagType> tags[] = {SipOptionTagType::Rel100, "eUA"};
  const SipToken<SipPrivacyType> privacy[] = {SipPrivacyType::Id, SipPrivacyType::Header};
  // The first field would close the address and begin a second one if it were copied into the
  // header, so the expected line must not show it. Reason 1 is written as user-busy.
  const SipDiversionEntry diversion[] = {{"a>,<b",
                                          Party("sip:1@example.test"),
                                          {{SipDiversionParamType::Reason, 1}, {SipDiversionParamType::Counter, 2}}}};

  // Argument order and output order differ in places: SipAddPAck takes 7 and then 3 but writes "3
  // 7", and the tag given as a string comes before the one given as an enum value. The warning
  // code is padded to three digits, so 7 becomes 007. An empty body succeeds and adds no line.
  const std::pair<std::function<uint32_t(SipAppMsg&)>, std::string> cases[] = {
      {[&](auto& m) { return SipAddTo(m, intercom); }, R"(To: "Bob\\"<sip:7@example.test;user=phone;intercom=true>)"},
      {[](auto& m) { return SipAddFromNTag(m, "t", Party("sip:a@example.test", "say \"hi\"")); },
       "From: <sip:a@example.test>;tag=t"},
      {[](auto& m) { return SipAddFrom(m, Party("not a uri")); }, "error " + std::to_string(SIP_E_ERR_ADD_HEADER)},
      {[](auto& m) {
         // The sum is nonzero if one of the calls fails, so neither error is lost. The second
         // contact replaces the first, which is why only sip:a appears.
         return SipAddContact(m, Party("sip:old@example.test")) +
                SipAddContact(m, Party("sip:a@example.test"), {60, false, true});
       },
       "Contact: <sip:a@example.test>;expires=60;call-completion"},
      {[](auto& m) { return SipAddPAck(m, 7, 3, SipMethodType::Invite); }, "RAck: 3 7 INVITE"},
      {[](auto& m) { return SipAddSessionExpires(m, 1800, SIP_E_REFRESHER_UAC, true); },
       "Session-Expires: 1800;refresher=uac|Min-SE: 90"},
      {[&](auto& m) { return SipAddSupported1(m, tags); }, "Supported: eUA,100rel"},
      {[](auto& m) { return SipAddSubscriptionState(m, SipSubStateType::Active, {}, 3600, kSipNullU32); },
       "Subscription-State: active;expires=3600"},
      {[&](auto& m) { return SipAddPrivacy(m, privacy); }, "Privacy: id;header"},
      {[](auto& m) { return SipAddReason(m, 16, "\"done\""); }, "Reason: Q.850;cause=16;text=\"done\""},
      {[](auto& m) { return SipAddWarning(m, 7, "\"odd\""); }, "Warning: 007 qz-terminal \"odd\""},
      {[&](auto& m) { return SipAddDiversionHrd(m, diversion); },
       "Diversion: <sip:1@example.test>;reason=user-busy;counter=2"},
      {[](auto& m) { return SipAddBody(m, kSipSdpContent, ""); }, ""},
  };
  for (const auto& [build, expected] : cases) EXPECT_EQ(Built(build), expected);
  // The value differs from call to call, so only its shape can be checked: 44 letters or digits.
  EXPECT_THAT(Built(SipAddNewCallID), testing::MatchesRegex("Call-ID: [A-Za-z0-9]{44}"));
}

TEST_F(AppHeaders, BuilderReportsEveryFailedAllocation) {
  const std::string sdp(3000, 'v');
  uint32_t result = 1;
  // Allows no allocation at first, then one more on each pass, until the builder succeeds. Every
  // point at which it can run out of memory is thus visited once, without the test knowing how
  // many there are.
  for (size_t allowed = 0; result != 0; ++allowed) {
    // Made before the limit is set, so that creating the message does not use up the allowance.
    const SipAppMsgPtr message = NewMessage();
    const AllocationLimit limit(allowed);
    result = SipAddMultiBody(*message, sdp, {"application", "resource-lists+xml", "recipient-list", "<a/>"});
    // A body is attached exactly when the call succeeds; a half-built one must not stay on the
    // message.
    EXPECT_EQ(result == 0, message->hdlBody != nullptr);
  }
}

TEST_F(AppHeaders, SdpComesBackOutOfAMultipartBody) {
  const SipAppMsgPtr sent = NewMessage();
  ASSERT_EQ(SipAddMultiBody(*sent, "v=0\r\n", {"Text", "pidf+xml", "render", "hello"}), 0U);
  std::string body(SipSbGetStringBufferLen(sent->hdlBody), '\0');
  SipSbCopySbToCharBuffer(sent->hdlBody, body.data(), static_cast<uint32_t>(body.size()));
  EXPECT_THAT(body, HasSubstr("Content-Type: Text/pidf+xml\r\nContent-Disposition: render\r\n"));
  // The boundary named here has to be the one that the builder puts between the parts, since the
  // reader finds the parts by it.
  const MsgRef received = Ok({"Content-Type: multipart/mixed;boundary=boundary1"});
  SipDsmSetBodyToMsg(*received, sent->hdlBody);
  std::string sdp;
  EXPECT_EQ(SipGetSdpFromMultipartBody(*received, sdp), 0U);
  EXPECT_EQ(sdp, "v=0\r\n");
}

TEST_F(AppHeaders, PeersEscapedUriIsShownDecodedAndSentAsItCame) {
  SipUriInfo contact;
  // %40 and %20 are shown as "@" and a space. The shown text alone could not be turned back
  // reliably, as it then holds two "@" signs, so the escaped form is kept beside it.
  ASSERT_EQ(SipGetContactURI(*Ok({"Contact: <sip:a%40b%20c@example.test>"}), contact), 0U);
  // The port has to reach both forms, the shown one and the one that is sent.
  ASSERT_EQ(SipFillUriInfoHostPort(contact, 5070), 0U);
  EXPECT_STREQ(contact.aszURI, "sip:a@b c@example.test:5070");
  EXPECT_EQ(Built([&](auto& m) { return SipAddTo(m, contact); }), "To: <sip:a%40b%20c@example.test:5070>");
  // Writing to the shown text directly makes the kept escaped form stale. WireText must then give
  // the new text, or a request would go to the old address.
  CopyText(contact.aszURI, "sip:other@example.test");
  EXPECT_EQ(contact.WireText(), "sip:other@example.test");
}

TEST_F(AppHeaders, LifetimeIsThatOfOurOwnBinding) {
  const std::pair<HeaderLines, uint32_t> cases[] = {
      {{"Contact: <sip:a@127.0.0.2>;expires=7", "Expires: 90"}, 90},
      {{"Contact: <sip:a@127.0.0.2>;expires=7, <sip:a@127.0.0.1:5062>;expires=25", "Expires: 60"}, 25},
      {{"Contact: <sip:a@127.0.0.2>;expires=7, <sip:a@127.0.0.1:5062>", "Expires: 60"}, 60},
      {{"Contact: <sip:a@127.0.0.2>;expires=7, <sip:a@127.0.0.1:5062;x>;expires=60, <sip:b@127.0.0.3>;expires=8"}, 60},
      {{"Contact: <sip:a@127.0.0.2>, <sip:a@127.0.0.3>;expires=30"}, 30},
      {{"Contact: <sip:a@127.0.0.1:5062>"}, 0},
  };
  for (const auto& [headers, expected] : cases) {
    uint32_t seconds = 0;
    SipGetExpireValue(*Ok(headers), Party("sip:a@127.0.0.1:5062"), seconds);
    EXPECT_EQ(seconds, expected) << headers[0];
  }
}

TEST_F(AppHeaders, ReadersTakeIdentityProductAndConference) {
  const MsgRef message =
      Ok({"P-Asserted-Identity: \"Ann\" <tel:555;phone-context=+1>", "Server: one two/2.0",
          "Contact: <sip:f@example.test>;isfocus;confid=123;domain=conf;passcode=9876", "conference-info: x"});
  SipUriInfo sip, tel, focus;
  EXPECT_EQ(SipGetPAIHeaderInfo(*message, sip, tel), 0U);
  // The phone-context goes in front of the local number, so 555 in context +1 becomes +1555. The
  // result lands in the SIP output although the header held a tel URI.
  EXPECT_STREQ(sip.aszURI, "sip:+1555");
  EXPECT_STREQ(sip.aszDisplayName, "\"Ann\"");

  SipPeerProduct product;
  SipGetUserAgent(*message, product);
  // The version is what follows the slash of the last product. What stands before it is kept with
  // its space, hence "one two " with a trailing blank.
  EXPECT_STREQ(product.aszProducts, "one two ");
  EXPECT_STREQ(product.aszVersion, "2.0");

  SipConfParam conference{};
  SipGetConfParam(*message, focus, conference);
  EXPECT_STREQ(focus.aszURI, "sip:f@example.test");
  // Put together from two contact parameters, confid as the user and domain as the host.
  EXPECT_STREQ(conference.acConfUri, "sip:123@conf");
  EXPECT_STREQ(conference.acConfCode, "9876");
  EXPECT_STREQ(conference.acConfInfo, "x");
  // The passcode is a secret, so reading it must leave no trace in the log.
  EXPECT_FALSE(host.log.Contains("9876"));
}

TEST_F(AppHeaders, DigestFollowsTheChallenge) {
  // Spelling out each hash's input shows what was hashed.
  std::vector<std::string> hashed;
  // The size arrives holding the room in the buffer. The quote in the password is there to test
  // escaping further down.
  host.On<&SipCallFnS::pfnGetPassword>([](uint32_t, char* password, uint32_t* size) {
    CopyText({password, *size}, "p\"w");
  });
  host.On<&SipCallFnS::pfnMd5Ha1>([&](auto, auto user, auto realm, auto password, auto, auto, char* ha1) {
    hashed.push_back(std::string(user) + ":" + realm + ":" + password);
    // The input is recorded first, so the first hash is named H1 and the second H2. A later input
    // that begins with H1 or H2 thus shows which result it was made from.
    CopyText({ha1, SIP_D_MD5_HEX_SIZE}, "H" + std::to_string(hashed.size()));
  });
  host.On<&SipCallFnS::pfnMd5Response>(
      [&](auto ha1, auto nonce, auto count, auto, auto qop, auto method, auto uri, auto, char* out) {
        hashed.push_back(std::string(ha1) + ":" + nonce + ":" + count + ":" + qop + ":" + method + ":" + uri);
        CopyText({out, SIP_D_MD5_HEX_SIZE}, "R");
      });
  const auto manager = std::make_unique<SipManager>();
  manager->ulId = SipMngMakeId(0, SipMngType::Registration, 0, 0);
  manager->stRequestEnd = Party("sip:example.test");
  CopyText(manager->stAccount.aszNumber, "ann");
  // Each challenge alone, not beside the one before.
  const auto answer = [&](const MsgRef& challenge) {
    hashed.clear();
    SipMngClearAuthInfo(*manager);
    EXPECT_EQ(SipTakeChallenge(*challenge, *manager), 0U);
    return Built([&](auto& m) {
      SipAddRequestUri(m, manager->stRequestEnd);
      return SipAddAuthInfo(m, SipMethodType::Register, *manager);
    });
  };

  const std::string nonce(100, 'n');
  // The setting alone must not reveal the password: the transport is not TLS yet, so the first
  // answer may not contain the nonstandard field.
  manager->stSrvMnr.bPasswordOverTls = 1;
  EXPECT_THAT(answer(Received("SIP/2.0 401 No", {"WWW-Authenticate: Digest realm=\"r\", nonce=\"" + nonce + "\""})),
              AllOf(testing::StartsWith("Authorization: Digest username=\"ann\""), Not(HasSubstr("nc=")),
                    Not(HasSubstr("nonstandard"))));
  // Without qop in the challenge the count and qop fields stay empty, which leaves three colons in
  // a row. The nonce of 100 characters must go into the hash whole.
  EXPECT_THAT(hashed, testing::ElementsAre("ann:r:p\"w", "H1:" + nonce + ":::REGISTER:sip:example.test"));

  manager->stSrvMnr.enTransport = SIP_E_TRANSPORT_TLS;
  EXPECT_THAT(answer(Received(
                  "SIP/2.0 407 No",
                  {"Proxy-Authenticate: Digest realm=\"r\", nonce=\"n\", qop=\"auth-int,auth\", algorithm=MD5-sess"})),
              AllOf(testing::StartsWith("Proxy-Authorization"), HasSubstr("algorithm=MD5-sess"),
                    HasSubstr(R"(nonstandard="p\"w")")));
  // With MD5-sess the first hash is hashed again with the nonce and the client nonce, and that
  // second result, H2, goes into the response. Of the two offered qop values auth is chosen,
  // although auth-int comes first.
  EXPECT_THAT(hashed, testing::ElementsAre("ann:r:p\"w", "H1:n:" + manager->stAuthInfo.strCnonce,
                                           "H2:n:00000001:auth:REGISTER:sip:example.test"));
}

TEST(UriEscaping, BuildsAndUndoesEscapes) {
  // A bare user is escaped and joined to the host, while a complete URI is taken as it is and the
  // host beside it ignored. With no user only the host is written, and an IPv6 address gets its
  // brackets.
  const std::pair<SipUriParts, std::string> cases[] = {
      {{"a b\xE4", "example.test"}, "sip:a%20b%e4@example.test"},
      {{"sips:a@other.test", "example.test"}, "sips:a@other.test"},
      {{"sip:a@[::1]:5070", "example.test"}, "sip:a@[::1]:5070"},
      {{"", "::1", 5061, SIP_E_TRANSPORT_TLS, ";lr"}, "sip:[::1]:5061;transport=TLS;lr"},
  };
  for (const auto& [parts, text] : cases) EXPECT_EQ(SipCreateSipUriStr(parts), text);
  EXPECT_EQ(SipUriEscapeUser("a=b@c"), "a%3db%40c");
  // %00 stays escaped, since a zero byte would end the text early. Malformed or cut-off escapes
  // such as %zz and %4 are passed through unchanged.
  EXPECT_EQ(SipUriUnescape("%41%00%zz%4"), "A%00%zz%4");
}

}  // namespace

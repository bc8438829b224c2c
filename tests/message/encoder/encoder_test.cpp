/*
 * Encodes whole messages and lone header values and compares the text with what is expected. A
 * test usually decodes a literal into the model, changes fields or the soft configuration, and
 * encodes the result through Encoded. When the encoding fails, Encoded gives the result code as a
 * decimal string in place of the text, so an expected "1" or "2025" is an error.
 */
#include <random>

#include "../model/model_fixture.h"

namespace {

using enum SipHdrId;
using testing::HasSubstr;
using Encoder = ModelTest;

TEST_F(Encoder, LaysOutLinesAsTheOptionsSay) {
  DecodeHeaders(
      "Via: SIP/2.0/UDP a, SIP/2.0/UDP b\r\nCSeq: 1 OPTIONS\r\nContact: *\r\nSupported:\r\n"
      "Authorization: A a=1\r\nAuthorization: B b=2\r\nAuthentication-Info: qop=auth\r\n"
      "Authentication-Info: nextnonce=\"n\"\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n");
  // Via items share one line, while each Authorization and Authentication-Info value keeps its
  // own. With no body in msg, Content-Type is left out and the decoded length of 10 gives way to
  // 0.
  EXPECT_EQ(Encoded(*msg),
            "OPTIONS sip:h SIP/2.0\r\nVia: SIP/2.0/UDP a,SIP/2.0/UDP b\r\nCSeq: 1 OPTIONS\r\nContact: *\r\n"
            "Supported: \r\nAuthorization: A a=1\r\nAuthorization: B b=2\r\nAuthentication-Info: qop=auth\r\n"
            "Authentication-Info: nextnonce=\"n\"\r\nContent-Length: 0\r\n\r\n");
  SetBody("a body of several pages..");
  // The set splits Via into a line for each item, and CSeq keeps its full name even with compact
  // names on. The body has 25 characters, and its presence brings Content-Type back.
  EXPECT_EQ(Encoded(*msg, {.ulOptions = kSipEncCompactNames, .stLinePerItemHdrSet = SipHdrSetOf({Via, Contact, CSeq})}),
            "OPTIONS sip:h SIP/2.0\r\nv: SIP/2.0/UDP a\r\nv: SIP/2.0/UDP b\r\nCSeq: 1 OPTIONS\r\nm: *\r\nk: \r\n"
            "Authorization: A a=1\r\nAuthorization: B b=2\r\nAuthentication-Info: qop=auth\r\n"
            "Authentication-Info: nextnonce=\"n\"\r\nl: 25\r\nc: text/plain\r\n\r\na body of several pages..");
}

TEST_F(Encoder, WritesOneHeaderForADecoder) {
  EXPECT_EQ(Encoded(Supported, &Value<Supported>("100rel, timer"),
                    {.bWithName = true, .bAppendCrlf = true, .bAppendTwoNul = true}),
            Terminated("Supported: 100rel,timer\r\n"));
  EXPECT_EQ(Encoded(Extension, &Value<Expires>("1")), "2001");
}

TEST_F(Encoder, GrowsForALongMessageOrFailsWhole) {
  DecodeHeaders("");
  const std::string subject(10000, 's');
  SipDsmCloneHdrToMsg<Subject>(*msg, {SipSmBorrow(subject)});
  EXPECT_THAT(Encoded(*msg), HasSubstr(subject + "\r\nContent-Length: 0\r\n\r\n"));
  const auto withAllocations = [&](size_t allowed) {
    const AllocationLimit limit(allowed);
    return Encoded(*msg);
  };
  // With no allocation the encoding fails with 1; with one it gets further and fails with 2048.
  // Neither gives back a part of the text.
  EXPECT_EQ(withAllocations(0), "1");
  EXPECT_EQ(withAllocations(1), "2048");
}

TEST_F(Encoder, DefaultReasonPhrases) {
  // A status without a phrase of its own takes that of a base code in its class: 299 that of 200,
  // 499 that of 400. The 1xx class has two such codes, since 179 gives the phrase of 100 and 199
  // that of 180. At 99 and 700, just outside the classes, the phrase is empty.
  const std::pair<int32_t, std::string_view> kCases[] = {{99, ""},
                                                         {155, "Update Requested"},
                                                         {179, "Trying"},
                                                         {199, "Ringing"},
                                                         {299, "OK"},
                                                         {399, "Multiple Choices"},
                                                         {499, "Bad Request"},
                                                         {533, "Sevice Lost"},
                                                         {599, "Server Internal Error"},
                                                         {699, "Busy Everywhere"},
                                                         {700, ""}};
  for (const auto& [status, phrase] : kCases) EXPECT_EQ(SipEncDefaultReasonPhrase(status), phrase) << status;
  SipDsmCreateRspMsgByMethod({SipMethodType::Bye}, msg.out(), 700, "");
  EXPECT_EQ(Encoded(*msg), "8");
}

TEST_F(Encoder, Ipv6Forms) {
  // The short form replaces the first run of zero groups, even if it is a single group or a longer
  // run follows: 1:0:0:2:0:0:0:3 becomes 1::2:0:0:0:3. The dotted form applies when the address
  // begins with 96 zero bits or with ::ffff, so 2001:db8::1 stays in hexadecimal although dotted
  // is 1.
  const struct {
    const char* address;
    uint32_t shortened;
    uint32_t dotted;
    const char* text;
  } kCases[] = {
      {"2001:db8::1", 1, 0, "2001:DB8::1"},
      {"2001:db8::1", 0, 1, "2001:0DB8:0000:0000:0000:0000:0000:0001"},
      {"1:0:2:0:3:4:5:0", 1, 0, "1::2:0:3:4:5:0"},
      {"1:0:0:2:0:0:0:3", 1, 0, "1::2:0:0:0:3"},
      {"1:2:3:4:5:6:7:8", 1, 0, "1:2:3:4:5:6:7:8"},
      {"a::", 1, 0, "A::"},
      {"::", 1, 0, "::"},
      {"::1", 1, 1, "::0.0.0.1"},
      {"::ffff:10.1.2.3", 1, 1, "::FFFF:10.1.2.3"},
      {"::ffff:255.255.255.255", 0, 1, "0000:0000:0000:0000:0000:FFFF:255.255.255.255"},
  };
  for (const auto& row : kCases) {
    SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_IPV6_SHORT_FORMAT, row.shortened);
    SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_IPV6IPV4_FORMAT, row.dotted);
    SipViaList& vias = Value<Via>(std::string("SIP/2.0/UDP [") + row.address + "]");
    vias.ppVia[0]->pstrSentByHost = nullptr;  // As one of our own, which has no spelling but ours.
    // Points received at the item's own sent-by address, so that one row shows the address both
    // with brackets and without.
    vias.ppVia[0]->pReceivedIP4IP6 = &vias.ppVia[0]->stSentBy;
    EXPECT_EQ(Encoded(Via, &vias), std::string("SIP/2.0/UDP [") + row.text + "];received=" + row.text);
  }
}

// RFC 3261 section 8.2.6.2: a peer looks for its own Via in our answers, so its spelling of an address is kept, but
// only while the address is still the one it spells.
TEST_F(Encoder, APeersSpellingOfItsSentByStaysWhileItNamesTheAddress) {
  SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_IPV6_SHORT_FORMAT, 1);
  SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_IPV6IPV4_FORMAT, 0);
  SipViaList& vias = Value<Via>("SIP/2.0/UDP [2001:db8:0::9:1]:5060;branch=z9hG4bKa");
  EXPECT_EQ(Encoded(Via, &vias), "SIP/2.0/UDP [2001:db8:0::9:1]:5060;branch=z9hG4bKa");
  vias.ppVia[0]->stSentBy.iPort = 5070;
  EXPECT_EQ(Encoded(Via, &vias), "SIP/2.0/UDP [2001:db8:0::9:1]:5070;branch=z9hG4bKa");
  // The stored spelling ends in 1 and the address now in 2, so the encoder writes its own form.
  // The port could change without this, because the spelling covers the host alone.
  vias.ppVia[0]->stSentBy.stHost.aucIpV6Addr[kSipIpv6Length - 1] = 2;
  EXPECT_EQ(Encoded(Via, &vias), "SIP/2.0/UDP [2001:DB8::9:2]:5070;branch=z9hG4bKa");
}

TEST_F(Encoder, BracketsAreLeftOutOnlyWhereTheyMayBe) {
  SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_OPTIONAL_ANGLE_BRACKETS, 1);
  EXPECT_EQ(Encoded(From, &Value<From>("<sip:a@h:1>;tag=t")), "sip:a@h:1;tag=t");
  // Without brackets, ";lr" would be read as a parameter of the header and not of the URI. URI
  // headers, a display name and a tel URI keep the brackets too.
  for (const char* text : {"<sip:h;lr>", "<sip:h?a=b>", "A <sip:h>", "<tel:+1>"})
    EXPECT_EQ(Encoded(From, &Value<From>(text)), text);
}

TEST_F(Encoder, QValues) {
  SipContactList& contacts = Value<Contact>("<sip:h>");
  // A pair holds the whole part and the thousandths, so {0, 5} is 0.005. kSipNullU16 means no
  // fraction, which gives "1" where a fraction of 0 gives "1.0". A fraction of 1000 is out of
  // range and fails with 1.
  const std::pair<SipQValue, const char*> kCases[] = {
      {{0, 500}, ";q=0.5"}, {{0, 5}, ";q=0.005"}, {{1, 0}, ";q=1.0"}, {{1, kSipNullU16}, ";q=1"}, {{0, 1000}, "1"}};
  for (const auto& [q, text] : kCases) {
    contacts.ppContact[0]->stQValue = q;
    EXPECT_EQ(Encoded(Contact, &contacts), text[0] == ';' ? std::string("<sip:h>") + text : text);
  }
  SipAcceptList& ranges = Value<Accept>("*/*");
  ranges.ppAcceptRange[0]->stQValue = {3, 500};
  EXPECT_EQ(Encoded(Accept, &ranges), "*/*;q=1.0");
}

TEST_F(Encoder, FoldsCredentialsAtTheLineLength) {
  const std::string user = "username=\"" + std::string(38, 'u') + "\"";
  const std::string realm = "realm=\"" + std::string(28, 'r') + "\"";
  const SipCredentialsList& value = Value<Authorization>("Digest " + user + "," + realm + ",nonce=\"n\"");
  // user has 49 characters and realm 36. At a limit of 77, "Digest ", user and a comma make 57,
  // and realm would bring that to 93, so the fold falls between them. The blank after a fold marks
  // the next line as a continuation. kSipNullU32 turns folding off.
  EXPECT_EQ(Encoded(Authorization, &value), "Digest \r\n " + user + ",\r\n " + realm + ",nonce=\"n\"");
  EXPECT_EQ(Encoded(Authorization, &value, {.ulMaxLineLen = 77}), "Digest " + user + ",\r\n " + realm + ",nonce=\"n\"");
  EXPECT_EQ(Encoded(Authorization, &value, {.ulMaxLineLen = kSipNullU32}),
            "Digest " + user + "," + realm + ",nonce=\"n\"");
}

// The line is checked stretch by stretch between the folds that the encoder makes, and must fail just as a whole.
TEST_F(Encoder, StoredTextCannotBreakAFoldedLine) {
  const std::string user = "\"" + std::string(38, 'u') + "\"";
  const std::string text = "Digest username=" + user + ",realm=\"" + std::string(28, 'r') + "\",nonce=\"n\"";
  struct Case {
    std::string_view stored;
    SipString SipDigestCredentials::*field;
    uint32_t maxLineLength;
    const char* result;  // What the encoding fails with, or null.
  };
  // A stored line end passes only if a blank or tab follows it, which makes it a fold. A lone CR
  // before a tab counts as one too, while a lone LF before the X fails.
  const Case kCases[] = {
      {"\"uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu\r\nX: y\"", &SipDigestCredentials::strUserName, kSipEncDefaultLineLength,
       "1"},
      {"\"uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu\r\n d\"", &SipDigestCredentials::strUserName, kSipEncDefaultLineLength,
       nullptr},
      {"\"uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu\r\nX: y\"", &SipDigestCredentials::strUserName, 77, "1"},
      {"\"n\nX\"", &SipDigestCredentials::strNonce, kSipEncDefaultLineLength, "1"},
      {"\"n\r\td\"", &SipDigestCredentials::strNonce, kSipEncDefaultLineLength, nullptr},
  };
  for (const Case& c : kCases) {
    SipCredentialsList& value = Value<Authorization>(text);
    value.Items()[0]->stDigest.*c.field = SipSmBorrow(c.stored);
    const std::string encoded = Encoded(Authorization, &value, {.ulMaxLineLen = c.maxLineLength});
    if (c.result != nullptr) {
      EXPECT_EQ(encoded, c.result) << c.stored;
    } else {
      EXPECT_THAT(encoded, HasSubstr(std::string(c.stored))) << c.stored;
    }
  }
  // A failure that comes later in the line is still the one reported.
  SipCredentialsList& value = Value<Authorization>(text);
  value.Items()[0]->stDigest.strUserName = SipSmBorrow(kCases[0].stored);
  // 7 is not a value the field may take and gives 2025. The stored line end alone gives 1, so the
  // result tells which failure won.
  value.Items()[0]->iIntegrityProtected = SipIntegrityProtected{7};
  EXPECT_EQ(Encoded(Authorization, &value), "2025");
}

TEST_F(Encoder, StoredTextCannotBeginAHeaderOfItsOwn) {
  // true marks a fold. "c\r\n" is refused because the line's own CRLF would follow and make an
  // empty line, which ends the headers; "c\r\n\r\n d" holds such an empty line itself.
  const std::pair<std::string_view, bool> kCases[] = {{"c\r\nX: y", false}, {"c\nX: y", false},     {"c\rX: y", false},
                                                      {"c\r\n", false},     {"c\r\n\r\n d", false}, {"c\r\n d", true},
                                                      {"c\n\td", true}};
  for (const auto& [text, isFold] : kCases) {
    DecodeHeaders("");
    SipDsmCloneHdrToMsg<Replaces>(*msg, {.stCallId = {SipSmBorrow(text)}});
    EXPECT_EQ(Encoded(*msg) != "1", isFold) << text;
    EXPECT_EQ(Encoded(Replaces, SipDsmGetHdrFromMsg(Replaces, *msg)) != "1", isFold) << text;

    // The reason phrase stands in the status line, which cannot be folded, so even the true rows
    // fail here.
    SipDsmCreateRspMsgByMethod({SipMethodType::Bye}, msg.out(), 200, text);
    EXPECT_EQ(Encoded(*msg), "1") << text;
  }
}

// A stored CR is found wherever it falls in the message's text, whose length and so the place of its last bytes the
// stored text sets, a text far longer than the writer's own room among them.
TEST_F(Encoder, FindsAStoredLineEndAnywhereInAMessage) {
  // The short lengths above 1 lie just below, at and just above multiples of 16, where a search
  // that takes 16 bytes at a time would pass from whole blocks to a remainder.
  for (const size_t length : {1, 15, 16, 17, 31, 32, 33, 47, 48, 49, 5000, 9000}) {
    for (const size_t at : {size_t{0}, length / 2, length - 1}) {
      std::string text(length, 'c');
      // The plain text must come first, because the CR put into text is not taken out again; the
      // next place starts from a new text.
      for (const bool spoiled : {false, true}) {
        if (spoiled) text[at] = '\r';
        DecodeHeaders("");
        SipDsmCloneHdrToMsg<Replaces>(*msg, {.stCallId = {SipSmBorrow(text)}});
        const std::string encoded = Encoded(*msg);
        EXPECT_EQ(encoded == "1", spoiled) << length << " " << at;
        if (!spoiled) {
          EXPECT_THAT(encoded, HasSubstr("Replaces: " + text + "\r\n")) << length;
        }
      }
    }
  }
}

// Line ends are counted in tallies of a byte a place, which a long enough run of them would wrap back to the count of
// the message's own: a run that gives each place of one tally 256 of them, well before the message's last bytes, is
// still found.
TEST_F(Encoder, FindsStoredLineEndsHoweverMany) {
  // In rows of 16 bytes, each column of 4096 bytes holds 256. With "\r\n" the even columns are all
  // CR and the odd ones all LF, so a column still has its full 256, which wraps to 0 in a byte.
  constexpr size_t kRun = 256 * 16;
  constexpr size_t kAfterRun = 32;
  for (const std::string_view each : {"\n", "\r\n"}) {
    std::string text;
    while (text.size() < kRun) text += each;
    text.append(kAfterRun, 'c');
    DecodeHeaders("");
    SipDsmCloneHdrToMsg<Replaces>(*msg, {.stCallId = {SipSmBorrow(text)}});
    EXPECT_EQ(Encoded(*msg), "1") << testing::PrintToString(each);
  }
}

// A message's lines are checked once, as a whole, and a lone header's line as it ends: the two must agree on every
// text, whatever line ends and blanks it holds and wherever they fall.
TEST_F(Encoder, ChecksAMessageAsWholeJustAsEachLine) {
  constexpr std::string_view kBytes = "ab \t\r\n";
  constexpr size_t kTexts = 3000;
  constexpr size_t kLongest = 80;
  // The standard fixes what mt19937 gives for a seed, but not what its distributions give, so a
  // fixed seed and a plain remainder yield the same texts on every run and platform.
  std::mt19937 random(38);
  for (size_t n = 0; n < kTexts; ++n) {
    std::string text(1 + random() % kLongest, 'c');
    for (char& c : text) c = kBytes[random() % kBytes.size()];
    DecodeHeaders("");
    SipDsmCloneHdrToMsg<Replaces>(*msg, {.stCallId = {SipSmBorrow(text)}});
    const std::string line = Encoded(Replaces, SipDsmGetHdrFromMsg(Replaces, *msg), {.bWithName = true});
    const std::string whole = Encoded(*msg);
    // A refused line must make the message fail, and an accepted one must appear in it unchanged,
    // which a result of "1" could not satisfy.
    if (line == "1") {
      EXPECT_EQ(whole, "1") << testing::PrintToString(text);
    } else {
      EXPECT_THAT(whole, HasSubstr(line + "\r\n")) << testing::PrintToString(text);
    }
  }
}

TEST_F(Encoder, Ipv4Forms) {
  for (const std::string address : {"0.0.0.0", "9.10.99.100", "1.22.133.4", "255.255.255.255"}) {
    SipViaList& vias = Value<Via>("SIP/2.0/UDP " + address + ":5060;received=" + address);
    EXPECT_EQ(Encoded(Via, &vias), "SIP/2.0/UDP " + address + ":5060;received=" + address);
    EXPECT_EQ(Encoded(Route, &Value<Route>("<sip:" + address + ";lr>")), "<sip:" + address + ";lr>");
  }
}

TEST_F(Encoder, NamesTheFieldThatIsOutOfRange) {
  // The id comes as a type, so that the lambda can deduce Id and name the matching value type at
  // compile time.
  const auto spoiled = [&]<SipHdrId Id>(std::integral_constant<SipHdrId, Id>, const char* text, auto spoil) {
    SipHdrValue<Id>& value = Value<Id>(text);
    spoil(value);
    return Encoded(Id, &value);
  };
// change becomes the lambda's body. It may hold semicolons but no comma outside parentheses, which
// would split it into a further macro argument.
#define SPOILED(id, text, change) spoiled(std::integral_constant<SipHdrId, id>(), text, [](auto& value) { change; })
  EXPECT_EQ(SPOILED(From, "<sip:h>", value.uri = {}), "2033");
  EXPECT_EQ(SPOILED(HistoryInfo, "<sip:h>;index=1", value.Items()[0]->uri = {}), "42");
  EXPECT_EQ(SPOILED(CSeq, "1 BYE", value.method = {}), "2041");
  EXPECT_EQ(SPOILED(Via, "SIP/2.0/UDP h", value.Items()[0]->stSentBy = {}), "2044");
  // Both fields are bad, and the code is that of the transport, which comes first in the written
  // line.
  EXPECT_EQ(SPOILED(Via, "SIP/2.0/UDP h", value.Items()[0]->transport = {}; value.Items()[0]->stSentBy = {}), "2016");
  EXPECT_EQ(SPOILED(Via, "SIP/2.0/UDP h", value.Items()[0] = nullptr), "2047");
  EXPECT_EQ(SPOILED(CallInfo, "<sip:h>", value.Items()[0]->iPurpose = {}), "2011");
  EXPECT_EQ(SPOILED(Event, "reg", value.stEventType.iEventPackage = SipEventPackageType{3}), "2019");
  // Months count from 0, so 12 is one past December.
  EXPECT_EQ(SPOILED(Date, "Sun, 03 Jan 2099 04:05:06 GMT", value.ucMonth = 12), "2001");
  EXPECT_EQ(SPOILED(Authorization, "A a=1", value.Items()[0]->iIntegrityProtected = SipIntegrityProtected{7}), "2025");
#undef SPOILED
}

TEST_F(Encoder, WritesFieldsAtTheEdgesOfTheirRanges) {
  SipDate& date = Value<Date>("Sun, 03 Jan 2099 04:05:06 GMT");
  date.ulYear = 99;
  EXPECT_EQ(Encoded(Date, &date), "Sun, 03 Jan 0099 04:05:06 GMT");

  SipViaList& via = Value<Via>("SIP/2.0/UDP h");
  // -3 stands for an rport without a value; 0, -1 and -4 write nothing at all.
  for (const auto& [rport, text] : {std::pair{0, ""}, {-1, ""}, {-4, ""}, {-3, ";rport"}, {1, ";rport=1"}}) {
    via.ppVia[0]->iRport = rport;
    EXPECT_EQ(Encoded(Via, &via), std::string("SIP/2.0/UDP h") + text) << rport;
  }

  SipReferSub& referSub = Value<ReferSub>("true;a=b");
  // 2 is neither true nor false: the value is left empty, while the parameters are still written.
  referSub.bReferSub = 2;
  EXPECT_EQ(Encoded(ReferSub, &referSub), ";a=b");

  SipPChargingVector& vector =
      Value<PChargingVector>("icid-value=1;ggsn=g;auth-token=0a;pdp-info=\"pdp-item=1;pdp-sig=yes;gcid=0b\"");
  vector.pstGprsChargingInfo->ppPdpInfo[0]->iPdpSig = SipPdpSig::Absent;
  EXPECT_EQ(Encoded(PChargingVector, &vector), "icid-value=1;ggsn=g;auth-token=0a;pdp-info=\";gcid=0b\"");
}

TEST_F(Encoder, MatchStringJoinsWhatTellsRequestsApart) {
  SipRefStringPtr text;
  // The parts are joined with nothing between them: the URI, a Via line with its CRLF, the number
  // 7 and a Proxy-Require line. The null argument adds nothing.
  const uint32_t code = SipEncRequestMatchString(&gSipSystemMemCp, Uri("sip:h"), Value<Via>("SIP/2.0/UDP v"), 7,
                                                 &Value<ProxyRequire>("x"), nullptr, text.out());
  EXPECT_EQ(TextOrCode(code, text), "sip:hVia: SIP/2.0/UDP v\r\n7Proxy-Require: x\r\n");
}

}  // namespace

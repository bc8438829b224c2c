/*
 * Parses literal URI and host-and-port texts and checks the result code, the decoded fields and,
 * for URIs, the text that the encoder writes back. Each fixture holds one decoded value: Parse
 * frees it before decoding into it again, and the destructor frees what the last call left, so a
 * test may parse many texts in a row.
 */
#include "decoder_fixture.h"

namespace {

using namespace std::string_view_literals;

class UriDecoding : public DecoderTest {
 protected:
  ~UriDecoding() override { SipDsmFreeUriContent(&gSipSystemMemCp, uri); }

  uint32_t Parse(std::string_view text) {
    // Decoding over an earlier result would lose track of its memory. On the first call uri is
    // still zeroed, so the free must accept an empty value.
    SipDsmFreeUriContent(&gSipSystemMemCp, uri);
    return SipParseUri(&gSipSystemMemCp, Terminated(text), uri, detail);
  }

  std::string Encoded() const {
    SipRefStringPtr text;
    SipEncUri(&gSipSystemMemCp, uri, text.out());
    return std::string(SipSmViewRefString(text.get()));
  }

  SipAddrSpec uri{};
  SipHdrErrDetail detail{};
};

// Pairs of an input and its normal form. Known sip parameters come out in a fixed order, with
// transport in lower case and method in upper case, and a ttl of 300 is dropped without an error.
// Of the repeated tel parameters, isub keeps the first and ext the last, and neither raises
// bDuplicateParam.
constexpr std::pair<std::string_view, std::string_view> kUris[] = {
    {"sip:al:pw@h1:5060;transport=TCP;lr;ttl=5;maddr=1.2.3.4;user=phone;method=invite;comp=sigcomp;foo=b%20;x?h=v&a",
     "sip:al:pw@h1:5060;transport=tcp;user=phone;method=INVITE;ttl=5;maddr=1.2.3.4;lr;comp=sigcomp;foo=b%20;x?h=v&a"},
    {"SIPS:+1;npdi=%2F?@h.", "sips:+1;npdi=%2F?@h."},
    {"im:a:@h;tokenized-by=h:1;transports=x;ttl;y=", "im:a:@h;tokenized-by=h:1;transports=x;ttl;y"},
    {"sip:h:5060;transport=TCP;tokenized-by=a@b", "sip:h:5060;transport=tcp;tokenized-by=a@b"},  // No user here.
    {"sip:h;ttl=300;ttl=99999999999", "sip:h"},
    {"sip:h ; lr = on", "sip:h;lr"},
    {"sip:h:5060 SIP/2.0", "sip:h:5060"},
    {"sip:h>junk", "sip:h"},
    {"  pres:\r\n h", "pres:h"},
    {"tel:7042;phone-context=h1.h2;phone-context=+49;isub=1;isub=2;ext=1;ext=2;a",
     "tel:7042;ext=2;a;phone-context=h1.h2;phone-context=+49;isub=1"},
    {"tel:+4930;Phone-Context=h1;ext=", "tel:+4930;Phone-Context=h1"},
    {"urn:SERVICE:sos.fire.", "URN:service:sos.fire"},
    {"urn:foo", "urn:foo"},
    {"xyz:/a/b c", "xyz:/a/b c"},
};

TEST_F(UriDecoding, ReadsEveryScheme) {
  for (const auto& [text, encoded] : kUris) {
    EXPECT_EQ(Parse(text), kSipOk) << text;
    EXPECT_EQ(Encoded(), encoded);
    EXPECT_EQ(detail.bDuplicateParam, 0U) << text;
  }
  ASSERT_EQ(Parse("tel:*21#-a"), kSipOk);
  EXPECT_EQ(uri.AsTelUri()->stPhoneNumber.strDigits.View(), "21a");
}

TEST_F(UriDecoding, KeepsTheFirstOfARepeatedParameter) {
  ASSERT_EQ(Parse("sip:h;transport=tcp;transport=udp"), kSipOk);
  EXPECT_EQ(Encoded(), "sip:h;transport=tcp");
  EXPECT_EQ(detail.bDuplicateParam, 1U);
}

TEST_F(UriDecoding, RefusesMalformedOnes) {
  // The sv suffix keeps the full length of a text that holds a NUL. Port 65536 is one past the
  // range, and 4294967297 is 2^32 + 1, which would wrap to the valid port 1 in 32-bit arithmetic.
  // Eight IPv6 groups leave nothing for a "::" to stand for.
  const std::pair<uint32_t, std::vector<std::string_view>> rows[] = {
      {kSipParseBadUri,
       {"h",
        " sip:h",
        "\0"sv,
        "sip:",
        "sip:user@",
        "sip:;x",
        "sip:h;",
        "sip:h  x",
        "sip:h,x",
        "sip:h;transport=;lr",
        "sip:h?",
        "sip:h;x=%2",
        "sip:h;maddr=:5060",
        "sip:h;maddr=a_b",
        "sip:1.2.3.4abc",
        "tel:+",
        "tel:--",
        "tel:1;a=",
        "tel:1  ;lr",
        "urn:service:",
        "urn:service:sos..fire"}},
      {kSipParseSecondUserInfo, {"sip:a@b@c"}},
      {kSipParseBadIpV4, {"sip:1.2.3.256"}},
      {kSipParseBadHostPort, {"sip:h:65536", "sip:h:4294967297"}},
      {kSipParseBadIpV6,
       {"sip:[1:2:3:4:5:6:7:8:9]", "sip:[1:2]", "sip:[1:2:3:4:5:6:7:8:1.2.3.4]", "sip:[1:2:3:4::5:6:7:8]",
        "sip:[::ffff:1.2.3.300]"}},
      {kSipParseNulByte, {"sip:h\0;lr"sv}},
      {kSipParseEndOfHeaders, {"sip:\r\n\r\n"}},
      {kSipBadArgument, {""}},
  };
  for (const auto& [code, texts] : rows) {
    for (const std::string_view text : texts) EXPECT_EQ(Parse(text), code) << text;
  }
}

TEST_F(UriDecoding, LeavesNothingBehindWhenMemoryRunsOut) {
  for (const auto& row : kUris) {
    uint32_t code = kSipNoMemory;
    // Allows 0, 1, 2 and more allocations until kSipNoMemory is no longer reported, so that each
    // allocation the parse needs gets to fail. A failed parse must leave uri fit to be freed by
    // the next one.
    for (size_t allowed = 0; code == kSipNoMemory; ++allowed) {
      const AllocationLimit limit(allowed);
      code = Parse(row.first);
    }
    EXPECT_EQ(code, kSipOk) << row.first;
  }
}

class HostPortDecoding : public DecoderTest {
 protected:
  ~HostPortDecoding() override { SipDsmFreeHostPortContent(&gSipSystemMemCp, host); }

  uint32_t Parse(std::string_view text) {
    SipDsmFreeHostPortContent(&gSipSystemMemCp, host);
    return SipParseHostPort(&gSipSystemMemCp, Terminated(text), host, detail);
  }

  SipHostPort host{};
  SipParseDetail detail{};
};

TEST_F(HostPortDecoding, StopsAtASeparator) {
  struct Row {
    std::string_view text;
    uint32_t code;
    SipHostType type;
    int32_t port;
    uint32_t consumed;
  };
  using enum SipHostType;
  for (const Row& row : std::initializer_list<Row>{
           {"h1.h2:5060", kSipOk, Name, 5060, 10},
           {"10.0.0.1;transport=tcp", kSipOk, Ipv4, kSipNoPort, 9},
           {"[fe80::1]:00065535a", kSipOk, Ipv6, 65535, 18},
           {"host\r\n next", kSipOk, Name, kSipNoPort, 7},
           {":5060", kSipOk, None, 5060, 5},
           {"host\r\n\r\n", kSipParseEndOfHeaders, Name, kSipNoPort, 8},
           {"a.1", kSipParseBadHostPort, Name, kSipNoPort, 3},
           {"a-", kSipParseBadHostPort, Name, kSipNoPort, 2},
           {"1.2.3.4abc", kSipParseBadHostPort, Ipv4, kSipNoPort, 10},
       }) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Parse(row.text), row.code);
    // Checked for the failed rows too: the kind of host found before the error stays readable.
    EXPECT_EQ(host.stHost.iHostType, row.type);
    EXPECT_EQ(host.iPort, row.port);
    EXPECT_EQ(detail.ulConsumed, row.consumed);
  }
}

TEST_F(HostPortDecoding, ConvertsIpV6Addresses) {
  using Bytes = std::array<uint8_t, 16>;
  // "::" fills in the missing zero groups, just one of them in "1:2:3:4:5:6:7::". A dotted tail
  // takes the place of the last two groups, and three colons before it read like two.
  const std::pair<std::string_view, Bytes> rows[] = {
      {"[::]", {}},
      {"[fe80::1:2]", {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2}},
      {"[1:2:3:4:5:6:7::]", {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 0}},
      {"[1:2:3:4:5:6:7:ABcd]", {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0xAB, 0xCD}},
      {"[1:2:3:4:5:6:7.8.9.10]", {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 7, 8, 9, 10}},
      {"[::ffff:10.1.2.3]", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 10, 1, 2, 3}},
      {"[64::10.1.2.3]", {0, 0x64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 1, 2, 3}},
      {"[64:::10.1.2.3]", {0, 0x64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 1, 2, 3}},
  };
  for (const auto& [text, bytes] : rows) {
    EXPECT_EQ(Parse(text), kSipOk) << text;
    EXPECT_THAT(host.stHost.aucIpV6Addr, testing::ElementsAreArray(bytes)) << text;
  }
}

}  // namespace

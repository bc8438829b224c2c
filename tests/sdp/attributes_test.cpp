#include "sdp/lines/attributes.h"

#include "fixture.h"
#include "sdp/core/codec.h"
#include "sdp/lines/core_attributes.h"
#include "sdp/lines/gpmd.h"

namespace {

using namespace sdp;
using SdpAttributes = SdpTest;

TEST_F(SdpAttributes, CoreAttributes) {
  CheckAttrs({
      "foo",
      "foo: bar",
      "rtpmap",
      {"SENDRECV", "sendrecv"},
      {":x", 0x1F00},
      {"foo:", 0x1F01},
      "rtpmap:97 FOO",
      "rtpmap:* L16/8000/2",
      {"rtpmap: 97  pcmu/8000", "rtpmap:97 PCMU/8000"},
      {"rtpmap:65536 PCMU/8000", 0x2502},
      {"rtpmap:97AMR/8000", 0x2503},
      {"rtpmap:x PCMU", 0x2504},
      {"rtpmap:0 PCMU/x", 0x2506},
      "fmtp:97",
      "fmtp:97 any thing",
      {"fmtp:abc x=1", 0x2703},
      "fmtp:65535 x=1",
      {"fmtp:0097 x", "fmtp:97 x"},
      {"fmtp:65536 x=1", 0x2702},
      "ptime:$",
      "maxptime:40",
      {"ptime:x", 0xA700},
      {"quality:x", 0x1F12},
      "orient:portrait",
      "orient:sideways",
      "type:H332",
      "mid:a1",
      {"mid:audio 1", 0xAB00},
      "group:LS",
      {"group:BUNDLE a b", 0xAD00},
      {"group:FID a,b", 0xAD01},
      {"setup:actpass ", "setup:actpass"},
      {"setup:other", 0xAF00},
      {"connection:old", 0xB100},
      "gpmd:96 vbd=yes",
      {"gpmd:96", 0xD101},
      "maxprate:12.5",
  });
}

TEST_F(SdpAttributes, AnFmtpIsParsedOnlyAfterItsRtpmap) {
  ASSERT_OK(DecodeMedia(
      "a=rtpmap\na=fmtp:97 crc=1\na=rtpmap:97 AMR/8000\na=fmtp:97 crc=1\na=fmtp:98\na=fmtp:34 CIF=1\na=fmtp\n"));
  uint16_t format = 0, codec = 0;
  std::string_view text;
  for (const auto& [index, expected] : {std::pair<uint16_t, uint16_t>{1, 0}, {3, 12}, {4, 1}, {5, 2}}) {
    EXPECT_OK(SdpGetMediaDescAttrFmtpType(Pdu(), 0, index, format, codec));
    EXPECT_EQ(codec, expected) << index;
  }
  EXPECT_OK(SdpGetMediaDescAttrFmtpStr(Pdu(), 0, 1, format, codec, text));
  EXPECT_EQ(text, "crc=1");
  EXPECT_EQ(SdpGetMediaDescAttrFmtpStr(Pdu(), 0, 3, format, codec, text), kSdpNotText);
  EXPECT_OK(SdpGetFmtpCodecByPt(Pdu(), 0, 97, codec));
  EXPECT_EQ(codec, fmtp::kAmr);

  const SdpRtpmap* rtpmap = nullptr;
  uint16_t count = 0;
  EXPECT_EQ(SdpGetMediaDescAttrRtpmap(Pdu(), 0, 0, rtpmap), kSdpNotParsed);
  EXPECT_EQ(SdpGetMediaDescAttrRtpmap(Pdu(), 0, 1, rtpmap), kSdpWrongKind);
  EXPECT_EQ(SdpGetMediaDescAttrFmtpType(Pdu(), 0, 6, format, codec), kSdpNotParsed);
  EXPECT_EQ(SdpGetFmtpValSetCount(Pdu(), 0, 1, fmtp::kText, count), kSdpWrongKind) << "its text is no list";
  EXPECT_OK(SdpGetFmtpValSetCount(Pdu(), 0, 5, fmtp::kH263, count));
  EXPECT_EQ(count, 1);
}

// The separators between the items of a list, such as the ";" of an a=fmtp, are taken as the cursor's matcher takes
// them: where it stops, and where it records a mismatch.
TEST(SdpListSeparators, AreMatchedAsTheCursorMatchesThem) {
  const std::string_view texts[] = {";x", " ;x", "\t ;x", "  x", "x;", ";", " ;", "  ", ",x", " ,", ";;x", "\r\n"};
  for (const std::string_view separator : {";", " ;", ",", " ,"}) {
    for (const std::string_view text : texts) {
      SCOPED_TRACE(std::string(separator) + "|" + std::string(text));
      SdpCursor taken;
      SdpCursor matched;
      ASSERT_OK(SdpCursorInit(taken, text));
      ASSERT_OK(SdpCursorInit(matched, text));
      const bool expected = !matched.AtLineEnd() && SdpCursorMatchStr(matched, SdpCase::Exact, separator) == kSdpOk;
      EXPECT_EQ(AcceptSeparator(taken, {separator}), expected);
      EXPECT_EQ(taken.usOffset, matched.usOffset);
      EXPECT_EQ(taken.usErrPos, matched.usErrPos);
    }
  }
}

TEST_F(SdpAttributes, GettersCheckNameAndKind) {
  SdpLibrary::SetLenient(true);
  ASSERT_OK(Decode("v=0\na=quality:x\na=tool:t\na=quality:7\na=foo:bar\na=quality\na=setup:passive\n"));
  std::string_view text;
  uint32_t number = 0;
  uint16_t small = 0;
  const void* value = nullptr;
  EXPECT_EQ(SdpGetSessionAttrNum(Pdu(), 0, attr::kQuality, number), kSdpNotParsed);
  EXPECT_EQ(SdpGetSessionAttrNum(Pdu(), 1, attr::kQuality, number), kSdpWrongKind);
  EXPECT_EQ(SdpGetSessionAttrNum(Pdu(), 4, attr::kQuality, number), kSdpNoSuchItem);
  EXPECT_EQ(SdpGetSessionAttrStr(Pdu(), 2, attr::kQuality, text), kSdpWrongKind);
  EXPECT_EQ(SdpGetMediaDescAttrStr(Pdu(), 0, 0, attr::kTool, text), kSdpNoSuchItem);
  EXPECT_OK(SdpGetSessionAttrText(Pdu(), 3, attr::kTool, text));
  EXPECT_EQ(text, "foo");
  EXPECT_OK(SdpGetSessionAttrToken(Pdu(), 5, attr::kSetup, small));
  EXPECT_EQ(small, setup::kPassive);
  EXPECT_OK(SdpGetSessionAttrCountById(Pdu(), attr::kQuality, small));
  EXPECT_EQ(small, 2);
  ASSERT_OK(SdpGetSessionAttrById(Pdu(), 0, attr::kQuality, value));
  EXPECT_EQ(*static_cast<const uint32_t*>(value), 7u);
}

TEST_F(SdpAttributes, SettersReuseOnlyAnAttributeOfTheSameName) {
  ASSERT_OK(DecodeMedia("a=tool:old\n"));
  uint16_t position = 0;
  ASSERT_OK(SdpSetMediaDescAttr(Pdu(), 0, attr::kTool, "new", &position));
  ASSERT_OK(SdpSetMediaDescAttrToken(Pdu(), 0, attr::kSetup, setup::kActive, &position));
  EXPECT_EQ(position, 1);
  ASSERT_OK(SdpSetMediaDescAttr(Pdu(), 0, kSdpUnknownToken, "x-flag"));
  ASSERT_OK(SdpSetMediaDescAttrRtpmap(Pdu(), 0, 97, SdpToken::Unknown("X"), 48000, 2));
  ASSERT_OK(SdpSetMediaDescAttrFmtpStr(Pdu(), 0, 97, "a=b"));
  ASSERT_OK(SdpSetMediaAttrPtime(Pdu(), 0, SdpPacketTime::Milliseconds(20)));
  ASSERT_OK(SdpSetMediaAttrMid(Pdu(), 0, "m1"));
  EXPECT_EQ(SdpSetMediaAttrMid(Pdu(), 0, "m 1"), kSdpMismatch);
  EXPECT_EQ(SdpSetMediaDescAttrNum(Pdu(), 0, attr::kQuality, 0, 10, 11), kSdpBadArgument);
  EXPECT_EQ(SdpSetMediaDescAttr(Pdu(), 1, attr::kSendonly), kSdpNotFound);
  RefuseUnknownWords();
  EXPECT_EQ(SdpSetSessionAttr(Pdu(), kSdpUnknownToken, "x"), kSdpBadArgument);
  EXPECT_EQ(EncodedMedia(),
            "a=tool:new\na=setup:active\na=x-flag\na=rtpmap:97 X/48000/2\na=fmtp:97 a=b\na=ptime:20\na=mid:m1\n");

  const std::string_view tags[] = {"m1", "m2"};
  ASSERT_OK(SdpSetSessionAttrGroup(Pdu(), SdpToken::Of(group::kAnat), tags));
  EXPECT_THAT(Encoded(), testing::StartsWith("v=0\na=group:ANAT m1 m2\nm="));
}

TEST_F(SdpAttributes, AValueOfTheWrongKindIsNotEncoded) {
  for (const uint16_t id : {attr::kRtpmap, attr::kTool}) {
    ASSERT_OK(DecodeMedia(""));
    ASSERT_OK(SdpSetMediaDescAttrNum(Pdu(), 0, id, 0, 9, 5));
    EXPECT_EQ(Encoded(), Failure(kSdpWrongKind));
  }
  ASSERT_OK(DecodeMedia(""));
  ASSERT_OK(SdpSetMediaDescAttrRecord(Pdu(), 0, attr::kRtpmap, nullptr));
  EXPECT_EQ(Encoded(), Failure(kSdpNoSuchItem));
}

TEST_F(SdpWithAllModules, Gpmd) {
  CheckAttrs({{"gpmd:96 vbd=YES ; x=1", "gpmd:96 vbd=yes;x=1"}, "gpmd:96 vbd=maybe", "maxmptime:10 - 20"});
  ASSERT_OK(DecodeMedia("a=gpmd:96 vbd=no\n"));
  uint16_t count = 0;
  std::string_view text;
  EXPECT_EQ(SdpGetMediaAttrGpmdStr(Pdu(), 0, 0, text), kSdpNotText);
  ASSERT_OK(SdpSetMediaAttrGpmdStr(Pdu(), 0, "replaced"));
  EXPECT_EQ(SdpGetMediaAttrGpmdCount(Pdu(), 0, 1, count), kSdpNotParsed);
  ASSERT_OK(SdpSetMediaAttrGpmdParam(Pdu(), 0, 1, SdpFmtpParam::Token(gpmd::kVbd, yes_no::kYes)));
  EXPECT_EQ(SdpSetMediaAttrGpmdParam(Pdu(), 0, 2, SdpFmtpParam::Text(0, "x")), 519u);
  ASSERT_OK(SdpSetMediaAttrMaxMptime(Pdu(), 0, {SdpNumWidth::Bits32, 30}));
  EXPECT_EQ(EncodedMedia(), "a=gpmd:96 vbd=no\na=gpmd:0 vbd=yes\na=maxmptime:30\n");
  RefuseUnknownWords();
  CheckAttrs({{"gpmd:96 x=1", 0xD100}, {"gpmd:96 vbd=maybe", 0xD101}});
}

}  // namespace

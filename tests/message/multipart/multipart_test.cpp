/*
 * Parses multipart bodies, encodes them back and checks how a part's length is found. The fixture
 * holds one body and one boundary: Parse frees the old body before it reads the next, and Encode
 * writes whichever body was parsed last. The views that PartsOf returns must therefore be used
 * before the next parse. Two settings change how lengths and line ends are treated, and the
 * destructor restores them for later tests.
 */
#include "message/multipart/multipart.h"

#include "../decoder/decoder_fixture.h"
#include "base/soft_config.h"

namespace {

using testing::ElementsAre;

// The second text contains "\r\n--b" followed by c, which looks like a delimiter. Its
// Content-Length of 7 (1 + 2 + 4 bytes) keeps it whole.
constexpr std::string_view kTwoParts =
    "--b\r\nContent-Length: 3\r\nContent-Type: application/sdp\r\n\r\nv=0"
    "\r\n--b\r\nContent-Length: 7\r\nContent-Type: text/plain\r\nContent-Disposition: render\r\nContent-ID: "
    "<a@b>\r\n\r\n"
    "a\r\n--bc"
    "\r\n--b--\r\n";

std::string OnePart(std::string_view headers, std::string_view text) {
  return "--b\r\n" + std::string(headers) + "\r\n\r\n" + std::string(text) + "\r\n--b--";
}

class Multipart : public DecoderTest {
 protected:
  ~Multipart() override {
    SipMpbFreeMultipartBody(&gSipSystemMemCp, body);
    SipSmFreeString(&gSipSystemMemCp, boundary);
    SipSoftConfigRestoreDefault(SIP_SOFT_CONFIG_MPB_IGNORE_CONTENT_LENGTH);
    SipSoftConfigRestoreDefault(SIP_SOFT_CONFIG_MPB_ALWAYS_STRIP_CRLF);
  }

  uint32_t Parse(std::string_view text, std::string_view mark = "b") {
    SipMpbFreeMultipartBody(&gSipSystemMemCp, body);
    return SipMpbParseMultipartBody(&gSipSystemMemCp, text, mark, body);
  }

  std::vector<std::string_view> PartsOf(std::string_view text) {
    std::vector<std::string_view> parts;
    EXPECT_EQ(Parse(text), kSipOk);
    for (const SipMpbPart* part : SipItems(body)) parts.push_back(part->strBody);
    return parts;
  }

  std::string Encode(std::string_view mark) {
    SipSmFreeString(&gSipSystemMemCp, boundary);
    // With an empty mark the boundary stays null, and the encoder has to choose one and hand it
    // back through the same pointer.
    if (!mark.empty()) SipSmCloneString(&gSipSystemMemCp, mark, boundary);
    SipStringBufferPtr buffer;
    SipRefStringPtr text;
    if (SipMpbEncodeMultipartBody(&gSipSystemMemCp, *body, boundary, buffer.out()) != kSipOk) return "(failed)";
    SipSbConvertToRefString(buffer.get(), text.out());
    return std::string(SipSmViewRefString(text.get()));
  }

  SipMpbBody* body = nullptr;
  SipString* boundary = nullptr;
};

TEST_F(Multipart, PartsComeBackAsTheyWere) {
  EXPECT_THAT(PartsOf("preamble\r\n" + std::string(kTwoParts) + "epilogue"), ElementsAre("v=0", "a\r\n--bc"));
  // The quotes around the boundary are not part of it. The preamble and the epilogue are not kept.
  EXPECT_EQ(Encode("\"b\""), kTwoParts);
  EXPECT_THAT(Encode(""), testing::StartsWith("--ssboundary-1_\r\n"));
  EXPECT_EQ(SipSmView(boundary), kSipMpbDefaultBoundary);

  SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_MPB_IGNORE_CONTENT_LENGTH, 1);
  EXPECT_THAT(Encode("b"), testing::Not(testing::HasSubstr("Content-Length")));
}

TEST_F(Multipart, EncodingNeedsTypesAndAShortBoundary) {
  // A single part without a Content-Type is written as its bare text, with no delimiters or
  // headers.
  PartsOf(OnePart("Z: y\r\nl: 5", "Hello"));
  EXPECT_EQ(Encode("b"), "Hello");
  // With two parts each needs a type. The failure must not leave a default boundary behind.
  PartsOf("--b\r\nZ: y\r\n\r\none\r\n" + OnePart("c: a/b", "two"));
  EXPECT_EQ(Encode(""), "(failed)");
  EXPECT_EQ(boundary, nullptr);
  PartsOf(kTwoParts);
  // The limit is 70 characters without the quotes; 71 are refused.
  EXPECT_NE(Encode("\"" + std::string(70, 'b') + "\""), "(failed)");
  EXPECT_EQ(Encode(std::string(71, 'b')), "(failed)");
}

TEST_F(Multipart, MeasuresAPartWithoutALength) {
  // The line end before the delimiter counts as text here. It is dropped only if the text has a
  // line end of its own before it, so both inputs give the same part.
  EXPECT_THAT(PartsOf(OnePart("c: a/b", "Hello")), ElementsAre("Hello\r\n"));
  EXPECT_THAT(PartsOf(OnePart("c: a/b", "Hello\r\n")), ElementsAre("Hello\r\n"));
  // A given length decides alone: two bytes are taken and the rest up to the delimiter is skipped.
  EXPECT_THAT(PartsOf(OnePart("l: 2", "Hello")), ElementsAre("He"));
  SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_MPB_ALWAYS_STRIP_CRLF, 1);
  EXPECT_THAT(PartsOf(OnePart("c: a/b", "Hello")), ElementsAre("Hello"));
  SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_MPB_IGNORE_CONTENT_LENGTH, 1);
  EXPECT_THAT(PartsOf(OnePart("l: 2", "Hello")), ElementsAre("Hello"));
  // The length of 2 was ignored, and the header now carries the measured 5.
  EXPECT_EQ(body->ppParts[0]->pstHdrs->pstContentLength->iLength, 5U);
}

TEST_F(Multipart, DropsAMalformedContentHeaderWhole) {
  // The first "Z: y" sits on the broken line and "Z: z" on its continuation, so both go with it
  // and only Via remains.
  PartsOf(OnePart("Content-Type: a/b c Z: y\r\n Z: z\r\nVia: kept", "Hello"));
  const SipMimeHdrs& headers = *body->ppParts[0]->pstHdrs;
  EXPECT_EQ(headers.pstContentType, nullptr);
  ASSERT_EQ(headers.iNoOfExtHdrs, 1);
  EXPECT_EQ(headers.ppExtHdrs[0]->strHdrValue.View(), "kept");
}

TEST_F(Multipart, RefusesMalformedBodies) {
  // Covers a missing delimiter, parts that are never closed, bare line feeds, a length far beyond
  // the text, an empty part, a repeated header and a header without a colon.
  for (const std::string& text :
       {std::string("no delimiter"), std::string("--b"), std::string("--b\r\nZ: y\r\n\r\nopen"),
        std::string("--b\r\nZ: y\n\n\r\n--b--"), OnePart("l: 2147483647", "Hello"), OnePart("l: 0", ""),
        OnePart("c: a/b\r\nc: a/b", "Hello"), OnePart("no colon", "Hello")}) {
    EXPECT_EQ(Parse(text), kSipFailure) << text;
    EXPECT_EQ(body, nullptr);
  }
  std::string many;
  // One more part makes 501, which is accepted; two more make 502, which is refused.
  for (int part = 0; part < 500; ++part) many += "--b\r\nZ: y\r\n\r\nx\r\n";
  EXPECT_EQ(Parse(many + OnePart("Z: y", "x")), kSipOk);
  EXPECT_EQ(Parse(many + std::string(kTwoParts)), kSipFailure);
}

TEST_F(Multipart, LeavesNothingBehindWhenMemoryRunsOut) {
  // body stays null as long as parsing fails, so the loop ends with the first limit that suffices.
  for (size_t allowed = 0; body == nullptr; ++allowed) {
    const AllocationLimit limit(allowed);
    Parse(kTwoParts);
  }
  EXPECT_EQ(Encode("b"), kTwoParts);
}

TEST(MultipartBoundary, IsLocatedWithOrWithoutItsDashes) {
  // The b at index 1 matches alone. With dashes required the match is "--b", and the result 3 is
  // where its dashes begin, not the b itself.
  EXPECT_EQ(SipMpbLocateBoundary("ab---b", "b", false), 1U);
  EXPECT_EQ(SipMpbLocateBoundary("ab---b", "b", true), 3U);
  EXPECT_EQ(SipMpbLocateBoundary("ab--", "b", true), kSipNullU32);
}

}  // namespace

/*
 * Checks how the a=fmtp parameters of the H.261, H.263, H.264 and MPEG-4 codecs go from text to
 * records and back, and how the setters and getters treat those records. Tests first run rows of
 * text through decoder and encoder, then build or decode a line and look at its items one by one.
 * Getters take an item's position together with the parameter expected there, and refuse when the
 * two disagree. Library switches and the decoded description last for the rest of a test, so the
 * order of its steps matters.
 */
#include "fixture.h"
#include "sdp/codecs/h263.h"
#include "sdp/codecs/h264.h"
#include "sdp/codecs/mpeg4.h"
#include "sdp/core/registry.h"
#include "sdp/core/tokens.h"

namespace {

using namespace sdp;

// Adds to the common fixture a way to begin with an empty parameter record and a way to see a
// codec's own error code.
class SdpVideo : public SdpTest {
 protected:
  // The a=fmtp is attribute 0 of media 0.
  void StartFmtp(uint16_t codec) {
    // Decoding an empty media section first drops what an earlier step left behind, so a test can
    // call this again for a fresh record. Payload type 97 is what the expected a=fmtp:97 texts
    // rely on.
    ASSERT_OK(DecodeMedia(""));
    ASSERT_OK(SdpSetMediaDescAttrFmtp(Pdu(), 0, 97, codec));
  }

  // The codec's own failure, which the a=fmtp line hides behind its 0x2806.
  uint32_t EncodeParameters() {
    // The codec is looked up by the number stored in the record and its encoder called directly,
    // without the line encoder that would replace the result.
    const auto* record = Attr(0).RecordOf<SdpFmtp>(attr::kFmtp);
    char text[100];
    SdpCursor out;
    SdpCodec codec;
    SdpCursorInit(out, SdpBuffer{text, sizeof text});
    SdpFindCodec(SdpLevel::Fmtp, record->usCodec, codec);
    return codec.pfnEncode(record, out);
  }
};

TEST_F(SdpVideo, H261) {
  // A row pairs a text with the form it is written back in, or with the error that refuses it.
  // Here semicolons become blanks, maxbr gets its registered spelling and the unknown foo=1 is
  // kept.
  CheckFmtp("H261", {{"QCIF=1;CIF=2 D maxbr=20 foo=1", "QCIF=1 CIF=2 D MaxBR=20 foo=1"},
                     {"QCIF=5", 11009},
                     {"D=2", 11010},
                     {"foo=a,b", 11014}});
  StartFmtp(fmtp::kH261);
  EXPECT_OK(SdpSetAttrFmtpH261Param(Pdu(), 0, 0, h261::kCif, 2));
  // 70000 does not fit in 16 bits, which is why this parameter is read back below through a getter
  // of its own with a 32-bit result.
  EXPECT_OK(SdpSetAttrFmtpH261NumParam(Pdu(), 0, 0, h261::kMaxBr, 70000));
  EXPECT_EQ(SdpSetAttrFmtpH261Param(Pdu(), 0, 0, h261::kD, 2), kSdpBadArgument);
  EXPECT_EQ(SdpSetAttrFmtpH261Param(Pdu(), 0, 0, kSdpUnknownToken, 2), kSdpWrongKind);
  EXPECT_EQ(SdpSetAttrFmtpH261StrParam(Pdu(), 0, 0, h261::kCif, "x"), 11266u);
  // Just the two accepted calls show up, so a refused setter leaves no item behind.
  EXPECT_EQ(EncodedMedia(), "a=fmtp:97 CIF=2 MaxBR=70000\n");
  uint16_t mpi = 0;
  uint32_t rate = 0;
  // Item 0 is CIF, so asking for QCIF there is refused even though both are picture sizes.
  EXPECT_EQ(SdpGetAttrFmtpH261NumParam(Pdu(), 0, 0, 0, h261::kQcif, mpi), kSdpWrongKind);
  EXPECT_OK(SdpGetAttrFmtpH261MaxBr(Pdu(), 0, 0, 1, h261::kMaxBr, rate));
  EXPECT_EQ(rate, 70000u);
}

TEST_F(SdpVideo, PlainH263) {
  // The loop adds 32 values to the first, and a list of 33 is too long.
  std::string longList = "L=1";
  for (int i = 0; i < 32; ++i) longList += ",1";
  // Payload type 34 is H.263 by its static assignment, so no rtpmap is needed to choose the codec.
  // Picture sizes are written before the annexes whatever order they came in, as F CIF=1 shows,
  // and a custom size needs XMAX, YMAX and MPI together.
  Check(std::string(kHead) + "a=fmtp:34 ", {
                                               "CIF=1 QCIF=2/MaxBR=3000/D=1,2 F",
                                               "CIF=1 MaxBR=3000",
                                               {"F CIF=1", "CIF=1 F"},
                                               {"XMAX=176;ymax=144;MPI=2", "XMAX=176 YMAX=144 MPI=2"},
                                               "CIF=1 foo=2 Plus=x/PAR=12:11 CPCF=29.97 HRD",
                                               "HRD=5 Interlaced",
                                               "I-UPDATE",
                                               "GOB-UPDATE=1,2",
                                               {"CIF=100", 11522},
                                               {"XMAX=176 MPI=2", 11524},
                                               {"PAR=1", 11530},
                                               {"L=8", 11539},
                                               {"GOB-UPDATE=1", 11543},
                                               {longList, kSdpBadSyntax},
                                           });
  // The text that payload type 34 refuses with 11522 passes unchanged under the encoding name
  // H263, so the name does not lead to the same checks.
  CheckFmtp("H263", {"CIF=100"});

  ASSERT_OK(DecodeMedia("a=fmtp:34 QCIF=2 XMAX=176 YMAX=144 MPI=3 I L=1,5\n"));
  uint16_t x = 0, y = 0, mpi = 0, count = 0, pictures = 0, annexes = 0;
  std::span<const uint32_t> values;
  bool spaced = false;
  EXPECT_OK(SdpGetAttrFmtpH263Custom(Pdu(), 0, 0, 1, fmtp::kH263, x, y, mpi));
  EXPECT_OK(SdpGetAttrFmtpH263ItemCount(Pdu(), 0, 0, fmtp::kH263, count));
  EXPECT_OK(SdpGetAttrFmtpH263PicCount(Pdu(), 0, 0, pictures));
  EXPECT_OK(SdpGetAttrFmtpH263AnnexCount(Pdu(), 0, 0, annexes));
  EXPECT_OK(SdpGetAttrFmtpH263GroupSep(Pdu(), 0, 0, spaced));
  EXPECT_EQ(std::tuple(x, y, mpi, count, pictures, annexes, spaced), std::tuple(176, 144, 3, 4, 2, 2, true));
  EXPECT_OK(SdpGetAttrFmtpH263Pair(Pdu(), 0, 0, 3, fmtp::kH263, h263::kL, values));
  EXPECT_EQ(std::vector(values.begin(), values.end()), (std::vector{1u, 5u}));
  EXPECT_EQ(SdpGetAttrFmtpH263Pair(Pdu(), 0, 0, 0, fmtp::kH263, h263::kQcif, values), kSdpWrongKind);
  // The codec passed in must fit the record: this one is plain H.263, not the 1998 form.
  EXPECT_EQ(SdpGetAttrFmtpH263ItemCount(Pdu(), 0, 0, fmtp::kH263v1998, count), kSdpWrongKind);
}

TEST_F(SdpVideo, PlainH263Setters) {
  StartFmtp(fmtp::kH263);
  // The position goes both ways: kSdpAppend asks for a new item and comes back as 0, and passing
  // that 0 again makes CIF=2 replace QCIF=1.
  uint16_t position = kSdpAppend;
  EXPECT_OK(SdpSetAttrFmtpH263NumParam(Pdu(), 0, 0, fmtp::kH263, h263::kQcif, 1, &position));
  EXPECT_EQ(position, 0);
  EXPECT_OK(SdpSetAttrFmtpH263NumParam(Pdu(), 0, 0, fmtp::kH263, h263::kCif, 2, &position));
  // An empty list writes the annex as a bare name.
  EXPECT_OK(SdpSetAttrFmtpH263ListParam(Pdu(), 0, 0, fmtp::kH263, h263::kI, {}));
  EXPECT_OK(SdpSetAttrFmtpH263ListParam(Pdu(), 0, 0, fmtp::kH263, h263::kL, std::vector{1u, 2u}));
  EXPECT_OK(SdpSetAttrFmtpH263Custom(Pdu(), 0, 0, fmtp::kH263, 800, 600, 4));
  EXPECT_EQ(SdpSetAttrFmtpH263StrParam(Pdu(), 0, 0, fmtp::kH263, h263::kCif, "x"), kSdpWrongKind);
  EXPECT_EQ(SdpSetAttrFmtpH263ListParam(Pdu(), 0, 0, fmtp::kH263, h263::kCpcf, {}), kSdpWrongKind);
  // I-UPDATE stands alone here, so it is refused once the record has picture or annex items.
  EXPECT_EQ(SdpSetAttrFmtpH263IUpdate(Pdu(), 0, 0), kSdpAlreadyPresent);
  // The custom size was set after both annexes but is written with the pictures. The slash between
  // the groups is the default, which the next call turns into a blank.
  EXPECT_EQ(EncodedMedia(), "a=fmtp:97 CIF=2 XMAX=800 YMAX=600 MPI=4/I L=1,2\n");
  EXPECT_OK(SdpSetAttrFmtpH263GroupSep(Pdu(), 0, 0, true));
  EXPECT_THAT(Encoded(), testing::HasSubstr("MPI=4 I"));

  StartFmtp(fmtp::kH263);
  EXPECT_OK(SdpSetAttrFmtpH263GobUpdate(Pdu(), 0, 0, 3, 4));
  EXPECT_EQ(EncodedMedia(), "a=fmtp:97 GOB-UPDATE=3,4\n");
  StartFmtp(fmtp::kH263);
  // The setters accept PAR followed by I-UPDATE; it is the encoder that refuses the pair. Its
  // 11802 is visible only by calling the codec directly, as the whole description reports 0x2806.
  EXPECT_OK(SdpSetAttrFmtpH263Par(Pdu(), 0, 0, fmtp::kH263, 1, 1));
  EXPECT_OK(SdpSetAttrFmtpH263IUpdate(Pdu(), 0, 0));
  EXPECT_EQ(EncodeParameters(), 11802u);
  EXPECT_EQ(Encoded(), Failure(0x2806));
}

TEST_F(SdpVideo, H263Plus) {
  // Items are separated by semicolons in this form, even where the text had a blank. 350 is
  // refused as a custom width because it is no multiple of 4, while 352 is 4*88.
  CheckFmtp("H263-1998",
            {
                "CIF16=1;CUSTOM=352,288,2;F;I=1;K=1,4;PAR=1:1;BPP=65536;Interlaced;PROFILE=3;LEVEL=45;foo=bar",
                "CPCF=36,1000,0,1,1,0,0,2",
                "CPCF=abc",
                {"CIF=1 interlace", "CIF=1;INTERLACE"},
                {"CIF=0", 12034},
                {"CUSTOM=350,288,2", 12036},
                {"CPCF=36,999", 12048},
                {"LEVEL=101", 12053},
            });
  // The record is opened for the 2000 form and filled under the 1998 one, which works because the
  // setters accept either for it.
  StartFmtp(fmtp::kH263v2000);
  const uint16_t codec = fmtp::kH263v1998;
  std::vector<uint32_t> clock = {36, 1000, 0, 1, 1, 0, 0, 2};
  EXPECT_OK(SdpSetAttrFmtpH263ListParam(Pdu(), 0, 0, codec, h263plus::kCpcf, clock));
  EXPECT_OK(SdpSetAttrFmtpH263ListParam(Pdu(), 0, 0, codec, h263plus::kJ, {}));
  // The first value, the clock divisor, may be 36 but not 128.
  clock[0] = 128;
  EXPECT_EQ(SdpSetAttrFmtpH263ListParam(Pdu(), 0, 0, codec, h263plus::kCpcf, clock), kSdpBadArgument);
  EXPECT_EQ(SdpSetAttrFmtpH263NumParam(Pdu(), 0, 0, codec, h263plus::kF, 2), kSdpBadArgument);
  EXPECT_EQ(EncodedMedia(), "a=fmtp:97 CPCF=36,1000,0,1,1,0,0,2;J\n");
  // The setter lets 33 through and the encoder then refuses it, so success from a setter does not
  // mean that the line can be written.
  EXPECT_OK(SdpSetAttrFmtpH263NumParam(Pdu(), 0, 0, codec, h263plus::kCif, 33));
  EXPECT_EQ(EncodeParameters(), 12290u);
}

TEST_F(SdpVideo, H264) {
  // The equals signs inside the parameter sets belong to the value, and an unknown name may even
  // hold a blank. In the last row max-fs has no equals sign of its own, and the one on the next
  // line must not be taken for it.
  CheckFmtp("H264", {
                        "sprop-parameter-sets=Z0I=,aM4=;x y=1 2;mst-mode=NI-TC",
                        {"max-recv-level=1f max-fs=99", "max-recv-level=1F;max-fs=99"},
                        {"packetization-mode=3", 13063},
                        {"profile-level-id=42e01f packetization-mode=1", 13059},
                        {"sar-supported=0", 13070},
                        {"sprop-interleaving-depth=32768", 13064},
                        {"max-fs\na=b=c", 13056},
                    });
  StartFmtp(fmtp::kH264);
  EXPECT_OK(SdpSetAttrFmtpH264StrParam(Pdu(), 0, 0, h264::kProfileLevelId, "42801F"));
  // The arguments before the last are the lowest and highest value allowed, so 1 passes and 3 does
  // not.
  EXPECT_OK(SdpSetAttrFmtpH264NumParam(Pdu(), 0, 0, h264::kPacketizationMode, 0, 2, 1));
  EXPECT_EQ(SdpSetAttrFmtpH264NumParam(Pdu(), 0, 0, h264::kPacketizationMode, 0, 2, 3), kSdpBadArgument);
  EXPECT_EQ(SdpSetAttrFmtpH264NumParam(Pdu(), 0, 0, h264::kSpropParameterSets, 0, 2, 1), kSdpBadSyntax);
  EXPECT_EQ(SdpSetAttrFmtpH264StrParam(Pdu(), 0, 0, h264::kMaxFs, "1"), kSdpWrongKind);
  EXPECT_EQ(EncodedMedia(), "a=fmtp:97 profile-level-id=42801F;packetization-mode=1\n");
  uint8_t mode = 0;
  uint32_t number = 0;
  std::string_view text;
  EXPECT_OK(SdpGetAttrFmtpH264ByteParam(Pdu(), 0, 0, 1, h264::kPacketizationMode, mode));
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(SdpGetAttrFmtpH264StrParam(Pdu(), 0, 0, 1, h264::kPacketizationMode, text), kSdpWrongKind);
  EXPECT_EQ(SdpGetAttrFmtpH264NumParam(Pdu(), 0, 0, 0, h264::kProfileLevelId, number), kSdpWrongKind);
  // From here on unknown names are errors instead of being kept, so this has to follow the rows
  // above that hold one.
  RefuseUnknownWords();
  CheckFmtp("H264", {{"foo=1", 13072}});
}

// Every name of the table in its own case, in upper case and mixed, and words that are only close to one: the ids
// are the table's, and a word that is no name is kept whole with id 0.
TEST_F(SdpVideo, H264ParameterNames) {
  static constexpr std::pair<std::string_view, uint16_t> kNames[] = {
      {"profile-level-id", h264::kProfileLevelId},
      {"max-mbps", h264::kMaxMbps},
      {"max-fs", h264::kMaxFs},
      {"max-cpb", h264::kMaxCpb},
      {"max-dpb", h264::kMaxDpb},
      {"max-br", h264::kMaxBr},
      {"redundant-pic-cap", h264::kRedundantPicCap},
      {"sprop-parameter-sets", h264::kSpropParameterSets},
      {"parameter-add", h264::kParameterAdd},
      {"packetization-mode", h264::kPacketizationMode},
      {"sprop-interleaving-depth", h264::kSpropInterleavingDepth},
      {"sprop-deint-buf-req", h264::kSpropDeintBufReq},
      {"deint-buf-cap", h264::kDeintBufCap},
      {"sprop-init-buf-time", h264::kSpropInitBufTime},
      {"sprop-max-don-diff", h264::kSpropMaxDonDiff},
      {"max-rcmd-nalu-size", h264::kMaxRcmdNaluSize},
      {"max-smbps", h264::kMaxSmbps},
      {"max-recv-level", h264::kMaxRecvLevel},
      {"use-level-src-parameter-sets", h264::kUseLevelSrcParameterSets},
      {"in-band-parameter-sets", h264::kInBandParameterSets},
      {"level-asymmetry-allowed", h264::kLevelAsymmetryAllowed},
      {"sar-understood", h264::kSarUnderstood},
      {"sar-supported", h264::kSarSupported},
      {"sprop-level-parameter-sets", h264::kSpropLevelParameterSets},
  };
  // The type of the one parameter of "<name>=1", where every name takes a 1; -1 when it does not decode.
  const auto typeOf = [this](const std::string& name) {
    // The rtpmap is attribute 0 here, so the a=fmtp is read as attribute 1, and its only parameter
    // is item 0.
    if (DecodeMedia("a=rtpmap:97 H264/90000\na=fmtp:97 " + name + "=1\n") != kSdpOk) return -1;
    uint16_t type = UINT16_MAX;
    return SdpGetAttrFmtpH264ItemType(Pdu(), 0, 1, 0, type) == kSdpOk ? int{type} : -1;
  };
  for (const auto& [name, id] : kNames) {
    SCOPED_TRACE(name);
    const std::string exact(name);
    std::string upper = exact;
    std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
    std::string mixed = exact;
    // Only the last letter changes, as in max-fS, so a comparison that gets the end of a name
    // wrong shows.
    mixed.back() = AsciiUpper(mixed.back());
    for (const std::string& spelling : {exact, upper, mixed}) EXPECT_EQ(typeOf(spelling), id) << spelling;
    std::string second = exact;
    second[1] = '#';
    std::string middle = exact;
    middle[exact.size() / 2] = '#';
    // One character too many or too few, or a wrong one at the start, near it, in the middle or at
    // the end: max-fs gives max#fs for the middle. A blank before the equals sign counts as part
    // of the name.
    const std::string nearMisses[] = {
        exact + "x", exact.substr(0, exact.size() - 1),      "x" + exact.substr(1), second, middle,
        exact + " ", exact.substr(0, exact.size() - 1) + "_"};
    for (const std::string& spelling : nearMisses) EXPECT_EQ(typeOf(spelling), 0) << spelling;
  }
  EXPECT_EQ(typeOf("max-fs;x"), 0);  // The name runs on to the "=".
}

TEST_F(SdpVideo, Mpeg4) {
  // A trailing separator is dropped and known words get their registered spelling, while quotes
  // around a value and an unknown mode are kept.
  CheckFmtp("MP4A-LATM", {{"mode=aac-hbr; SizeLength=13; ", "mode=AAC-hbr;sizeLength=13"},
                          "config=\"40\";mode=other;foo=1",
                          {"streamtype=64", 13574},
                          {"config=xyz", 13571},
                          {"object=1 bitrate=2", kSdpBadSyntax}});
  // With strict order off, the text just refused is read with the blank as separator and written
  // with a semicolon.
  library->SetFlag(SdpCfgField::StrictOrder, false);
  CheckFmtp("MP4V-ES", {{"object=1 bitrate=2", "object=1;bitrate=2"}});

  StartFmtp(fmtp::kMpeg4);
  // The mode is set as a number and written as its name; its value 5 is also the upper bound
  // passed here. Reading it back gives the number again.
  EXPECT_OK(SdpSetAttrFmtpMpeg4NumParam(Pdu(), 0, 0, mpeg4::kMode, 0, 5, mpeg4_mode::kAacHbr));
  EXPECT_OK(SdpSetAttrFmtpMpeg4StrParam(Pdu(), 0, 0, mpeg4::kConfig, "1190"));
  EXPECT_EQ(SdpSetAttrFmtpMpeg4NumParam(Pdu(), 0, 0, mpeg4::kConfig, 0, 5, 1), kSdpWrongKind);
  EXPECT_EQ(SdpSetAttrFmtpMpeg4StrParam(Pdu(), 0, 0, mpeg4::kBitrate, "1"), kSdpWrongKind);
  EXPECT_EQ(EncodedMedia(), "a=fmtp:97 mode=AAC-hbr;config=1190\n");
  uint32_t mode = 0;
  EXPECT_OK(SdpGetAttrFmtpMpeg4NumParam(Pdu(), 0, 0, 0, mpeg4::kMode, mode));
  EXPECT_EQ(mode, 5u);
}

}  // namespace

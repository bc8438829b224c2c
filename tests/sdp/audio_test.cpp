#include "sdp/codecs/audio.h"

#include "fixture.h"
#include "sdp/codecs/mime_audio.h"
#include "sdp/codecs/t38.h"
#include "sdp/lines/attributes.h"
#include "sdp/lines/media.h"
#include "sdp/lines/registration.h"

namespace {

using namespace sdp;
using SdpAudio = SdpTest;

TEST_F(SdpAudio, KeepsWhatItDoesNotKnow) {
  CheckFmtp("RED", {"96/96", {"96/x", 0xC700}});
  CheckFmtp("telephone-event", {"0-15,16", "x", "0-15, 16", {"0-", 0x4D01}, {"15-0", 0x4D02}});
  CheckFmtp("iLBC", {"mode=30", "mode=x", "mode=30; foo=1"});
  CheckFmtp("AMR", {{"octet-align=1; mode-set=0,2,5,7", "octet-align=1;mode-set=0,2,5,7"},
                    {"octet-align", "octet-align=1"},
                    {"crc=0; \\\n int-delay=5;", "crc=0;int-delay=5"},
                    {"crc=0; \\\r int-delay=5;", "crc=0;int-delay=5"},
                    {"crc=0; \\;", 0xA918},
                    "mode-set=9;foo bar",
                    {"max-red=x", 0xA916}});
  CheckFmtp("G719", {{"interleaving = 0 ;CBR=64000", "interleaving=0;CBR=64000"}, "CBR=64000x; y"});
  CheckFmtp("G7221", {"bitrate=24000", "bitrate"});
  CheckFmtp("G723", {"bitrate=6.3;annexa=no", {"bitrate=<", 0xCF01}});
  CheckFmtp("G729", {{"annexb=NO; foo=1", "annexb=no;foo=1"}, "annexb=maybe", {"annexb", 0xCF00}});
  CheckFmtp("L16", {{"emphasis=50-15 channel-order=dv.lrcs", "emphasis=50-15;channel-order=DV.LRCS"}});
  CheckFmtp("MPA", {"layer=4;samplerate=44100;mode=stereo;bitrate=128"});
  CheckFmtp("SMV", {"maxinterleave=5", "maxinterleave=65537"});
  CheckFmtp("rtx", {"apt=96;rtx-time=3000"});
}

// A codec registered to tell the case of its names takes only the spelling of its table.
TEST(SdpAudioNames, CaseOfTheRegistration) {
  SdpLibrary library(SdpLibrary::Modules::None);
  for (const auto registration : {SdpRegAllParmLine, SdpRegParmLineM, SdpRegParmLineA}) ASSERT_OK(registration());
  ASSERT_OK(SdpRegMime(SdpCase::Exact));
  for (const auto& [name, type] : {std::pair{"annexb", int{g729::kAnnexB}}, {"ANNEXB", 0}, {"annexB", 0}}) {
    SCOPED_TRACE(name);
    SdpPduSetPtr set;
    const std::string body =
        std::string("v=0\nm=audio 9 RTP/AVP 18\na=rtpmap:18 G729/8000\na=fmtp:18 ") + name + "=no\n";
    ASSERT_OK(library.Decode(Crlf(body), set));
    const SdpFmtpParam* param = nullptr;
    ASSERT_OK(SdpGetMediaAttrFmtpG729Param(set->stPdus[0], 0, 1, 0, param));
    EXPECT_EQ(param->usId, type);
  }
}

TEST_F(SdpAudio, RefusesWhatItDoesNotKnow) {
  RefuseUnknownWords();
  CheckFmtp("tone", {{"x", 0x4D04}, {"0-15, 16", 0x4D04}});
  CheckFmtp("iLBC", {{"mode=x", 0xC901}, {"foo=1", 0xC900}});
  CheckFmtp("AMR", {{"mode-set=8", 0xA900}, {"crc=2", 0xA915}, {"crc=1;", 0xA914}});
  CheckFmtp("AMR-WB", {"mode-set=8", {"mode-set=9", 0xA90A}, {"int-delay=x", 0xA92C}});
  CheckFmtp("G719", {"CBR=1x", {"foo=1", 0xEF00}});
  CheckFmtp("G729E", {{"annexb=maybe", 0xCF01}});
  CheckFmtp("MPA", {{"layer=4", 0xCF00}, {"layer=x", 0xCF01}});
  CheckFmtp("rtx", {{"foo=1", 0xCF02}, {"apt=x", 0xCF03}});
}

TEST_F(SdpAudio, GettersGiveTypedParameters) {
  ASSERT_OK(DecodeMedia(
      "a=rtpmap:18 G729/8000\na=fmtp:18 annexb=no\na=rtpmap:101 telephone-event/8000\na=fmtp:101 0-15,32\n"));
  const SdpFmtpParam* param = nullptr;
  const SdpDtmfParam* events = nullptr;
  ASSERT_OK(SdpGetMediaAttrFmtpG729Param(Pdu(), 0, 1, 0, param));
  EXPECT_EQ(std::tuple(param->usId, param->stToken.usId), std::tuple(g729::kAnnexB, yes_no::kNo));
  EXPECT_EQ(SdpGetMediaAttrFmtpG729Param(Pdu(), 0, 1, 1, param), kSdpNoSuchItem);
  EXPECT_EQ(SdpGetMediaAttrFmtpG729Param(Pdu(), 0, 3, 0, param), kSdpWrongKind);
  ASSERT_OK(SdpGetFmtpValSetItem(Pdu(), 0, 3, fmtp::kDtmf, 0, events));
  EXPECT_EQ(std::tuple(events->enKind, events->stEvents.ulLast), std::tuple(SdpDtmfKind::Range, 15u));
}

TEST_F(SdpAudio, SettersCheckAndCopy) {
  ASSERT_OK(DecodeMedia(""));
  for (const uint16_t codec : {fmtp::kG729, fmtp::kAmr, fmtp::kDtmf, fmtp::kRed, fmtp::kRtx}) {
    ASSERT_OK(SdpSetMediaDescAttrFmtp(Pdu(), 0, 97, codec));
  }
  EXPECT_OK(SdpSetMediaAttrFmtpG729Param(Pdu(), 0, 0, SdpFmtpParam::Token(g729::kAnnexB, yes_no::kYes)));
  EXPECT_OK(SdpSetMediaAttrFmtpG729Param(Pdu(), 0, 0, SdpFmtpParam::Token(g729::kAnnexB, yes_no::kNo)));
  EXPECT_EQ(SdpSetMediaAttrFmtpG729Param(Pdu(), 0, 0, SdpFmtpParam::Number(g729::kAnnexB, 1)), kSdpWrongKind);
  EXPECT_EQ(SdpSetMediaAttrFmtpG729Param(Pdu(), 0, 0, SdpFmtpParam::Text(0, "")), 261u);
  EXPECT_OK(SdpSetMediaAttrFmtpAmrParam(Pdu(), 0, 1, SdpFmtpParam::Numbers(amr::kModeSet, std::vector{1u, 7u})));
  EXPECT_OK(SdpSetMediaAttrFmtpDtmfParam(Pdu(), 0, 2, SdpDtmfParam::Range(0, 15)));
  EXPECT_OK(SdpSetMediaAttrFmtpRedParam(Pdu(), 0, 3, SdpNumOrToken::Number(0)));
  EXPECT_OK(SdpSetMediaAttrFmtpRedParam(Pdu(), 0, 3, SdpNumOrToken::Number(8)));
  EXPECT_OK(SdpSetMediaAttrFmtpRtxParam(Pdu(), 0, 4, SdpFmtpParam::Text(0, std::string("a-rather-long-name=1"))));
  EXPECT_EQ(
      EncodedMedia(),
      "a=fmtp:97 annexb=no\na=fmtp:97 mode-set=1,7\na=fmtp:97 0-15\na=fmtp:97 0/8\na=fmtp:97 a-rather-long-name=1\n");

  RefuseUnknownWords();
  EXPECT_EQ(SdpSetMediaAttrFmtpAmrParam(Pdu(), 0, 1, SdpFmtpParam::Text(0, "x")), 0xAA01u);
  EXPECT_EQ(SdpSetMediaAttrFmtpAmrWbParam(Pdu(), 0, 1, SdpFmtpParam::Text(0, "x")), 0xAA00u);
  EXPECT_EQ(SdpSetMediaAttrFmtpAmrParam(Pdu(), 0, 1, SdpFmtpParam::Numbers(amr::kModeSet, std::vector{9u})), 0xA900u);
}

TEST_F(SdpAudio, Fax) {
  const std::string body =
      "v=0\nm=image 5000 udptl t38\na=T38FaxVersion:0\na=T38FaxFillBitRemoval\n"
      "a=T38FaxRateManagement:transferredTCF\na=T38MaxBitRate:fast\na=T38FaxUdpEC:other\n";
  ASSERT_OK(Decode(body));
  const SdpTransport* transport = nullptr;
  ASSERT_OK(SdpGetMediaTransport(Pdu(), 0, 0, transport));
  EXPECT_EQ(std::tuple(transport->stProtocol.usId, transport->stFormats[0].usValue), std::tuple(18, 21));
  using enum SdpValueKind;
  EXPECT_THAT((std::vector{Attr(0).enKind, Attr(1).enKind, Attr(2).enKind, Attr(3).enKind, Attr(4).enKind}),
              testing::ElementsAre(Number, None, Token, Text, Text));
  EXPECT_EQ(Encoded(), body);
  RefuseUnknownWords();
  CheckAttrs(
      {{"T38MaxBitRate:14400x", kSdpBadSyntax}, {"T38FaxRateManagement:other", 0x4100}, {"T38FaxUdpEC:x", 0x410A}});
}

TEST_F(SdpWithAllModules, FaxParametersInAnFmtp) {
  CheckFmtp("t38", {{"t38faxversion= 0 ;T38FaxFillBitRemoval;T38FaxRateManagement=localtcf",
                     "T38FaxVersion=0;T38FaxFillBitRemoval;T38FaxRateManagement=localTCF"},
                    "T38FaxMaxBuffer=12x;T38FaxRateManagement=other;foo",
                    {"T38FaxVersion=", 0xEB05}});
  ASSERT_OK(DecodeMedia("a=rtpmap:97 t38\na=fmtp:97\n"));
  EXPECT_OK(SdpSetMediaAttrFmtpT38Param(Pdu(), 0, 1, SdpFmtpParam::Bare(t38::kTranscodingMmr)));
  EXPECT_EQ(SdpSetMediaAttrFmtpT38Param(Pdu(), 0, 1, SdpFmtpParam::Token(t38::kVersion, 1)), kSdpWrongKind);
  EXPECT_THAT(Encoded(), testing::EndsWith("a=fmtp:97 T38FaxTranscodingMMR\n"));
}

}  // namespace

// The writers that no capability of a host reaches.
#include <functional>

#include "media/sdp_adapter/attributes/aac.h"
#include "media/sdp_adapter/attributes/content.h"
#include "media/sdp_adapter/attributes/optional.h"
#include "media/sdp_adapter/attributes/video.h"
#include "media/sdp_adapter/library.h"
#include "media_test.h"
#include "sdp/core/pdu.h"

namespace {

using AttributeWriters = MediaTest;
using media::MediaOut;

// The lines that `write` adds to a media description.
Lines Written(const std::function<void(MediaOut)>& write) {
  // Builds a PDU set with one video description, lets write add to it, encodes the whole and
  // returns what is left once the v= and m= lines are dropped. The b= lines stay, so a bandwidth
  // that a writer adds can be checked too.
  SdpPduSet* set = nullptr;
  SdpPdu* pdu = nullptr;
  SdpCreatePduSet(media::SdpInstance(), set);
  const SdpPduSetPtr owner(set);
  SdpAddPdu(*set, pdu);
  MediaOut line{*pdu};
  const SipcFmt format;
  SipcSdpAdptSetMediaDesc(line, sdp::media_type::kVideo, sdp::protocol::kRtpAvp, 1, {&format, 1});
  write(line);
  char text[2048];
  // length goes in as the room in text and comes back as the number of characters written, which
  // is what LinesOf is given.
  char* buffer = text;
  uint16_t length = sizeof text;
  EXPECT_EQ(SdpEncodePduSet(media::SdpInstance(), *set, buffer, length), kSdpOk);
  Lines lines = LinesOf({text, length});
  std::erase_if(lines, [](const std::string& one) { return one[0] == 'v' || one[0] == 'm'; });
  return lines;
}

TEST_F(AttributeWriters, WriteTheVideoFormatsThatAreOnlyReceived) {
  SIPC_CAP_VIDEO_S video;
  // ucCifMpi gives CIF=2; QCIF has no interval set here and is written as QCIF=1.
  video.stH261 = {.ucCifMpi = 2, .stRtcpFb = {true, true}, .aucFmtTable = {SIPC_FMT_CIF, SIPC_FMT_QCIF}};
  video.stH263.aucFmtTable = {SIPC_FMT_CIF, SIPC_FMT_CUSTOM};
  // The Annex L bits start at L1: shifted by 1 that is L2 and by 4 it is L5, hence I L=2,5 in the
  // fmtp line. The custom size in the table above leaves no trace there.
  video.stH263.usAnnexes = SIP_D_H263_ANNEX_I | SIP_D_H263_ANNEX_L1 << 1 | SIP_D_H263_ANNEX_L1 << 4;
  video.stH263.stRtcpFb.bSupportFir = true;
  video.stRtv.ulClockRate = video.stH264Uc.ulClockRate = 90000;
  // The rate is in kbit/s and is written in bit/s: 250 becomes 250000.
  video.stRtv.astFormat.Add({352, 288, 15, 250});
  video.stH264Uc.ucPacketMode = 1;
  const SipcFmt formats[] = {{SIPC_CAP_H261, 31}, {SIPC_CAP_H263, 34}, {SIPC_CAP_MSRTV, 121}, {SIPC_CAP_MSH264UC, 122}};
  EXPECT_THAT(
      Written([&](MediaOut line) { SipcSdpAdptSetVideoDescAttr(line, formats, video); }),
      ElementsAre("a=rtpmap:31 H261/90000", "a=fmtp:31 CIF=2 QCIF=1", "a=rtpmap:34 H263/90000",
                  "a=fmtp:34 CIF=1/I L=2,5", "a=rtpmap:121 x-rtvc1/90000",
                  testing::MatchesRegex("a=x-caps:121 [0-9]+:352:288:15.0:250000:1"), "a=rtpmap:122 X-H264UC/90000",
                  "a=fmtp:122 packetization-mode=1;mst-mode=NI-TC", "a=rtcp-fb:* ccm fir", "a=rtcp-fb:31 ccm tmmbr"));
}

TEST_F(AttributeWriters, WriteGenericAac) {
  // ulBitRate is in kbit/s too, so 64 becomes b=TIAS:64000, and mode 5 is written as AAC-hbr.
  const SIPC_CAP_AAC_S aac = {
      .usPayloadType = 96, .enTransport = SIP_E_AAC_MPEG4_GENERIC, .ulBitRate = 64, .ulMode = 5, .ulSizeLength = 13};
  EXPECT_THAT(Written([&](MediaOut line) { sipcSdpAdptSetAACAttr(line, aac); }),
              ElementsAre("b=TIAS:64000", "a=rtpmap:96 mpeg4-generic/48000", "a=fmtp:96 mode=AAC-hbr;sizeLength=13"));
}

TEST_F(AttributeWriters, WriteTheOptionalAttributes) {
  const SipcSessionInfo session = {.stAddr = {SIP_E_MEDIA_IPV4, {127, 0, 0, 1}}};
  // Of these three sizes the x-caps line carries CIF and QCIF; 4CIF is left out.
  const SIPC_CAP_H263_S h263 = {.aucFmtTable = {SIPC_FMT_CIF, SIPC_FMT_4CIF, SIPC_FMT_QCIF}};
  const Lines lines = Written([&](MediaOut line) {
    SipcSdpAdptSetMediaContent(line, kSipcContentSlides | kSipcContentAlt);
    SipcSdpAdptSetImsWarning(line, 305);
    // 302 is refused and adds no line, so the result holds a single imswarning.
    EXPECT_NE(SipcSdpAdptSetImsWarning(line, 302), kOk);
    SipcSdpAdptSetMediaEncryption(line, SIP_E_ENCRYPT_OPTIONAL);
    SipcSdpAdptSetH264UCRtcpfb(line, false);
    SipcSdpAdptSetMsVidFmtpList(line, h263, 34);
    // Component 1 gets the given port 4000 and component 2 the next one, 4001.
    SipcSdpAdaptSetIce(line, session, 4000);
  });
  EXPECT_THAT(lines, ElementsAre("a=content:slides,alt", "a=imswarning:305 Video codec negotiate fail",
                                 "a=encryption:optional", "a=rtcp-fb:* x-message app send:dsh recv:dsh",
                                 "a=x-caps:34 262:352:288:15.0:250000:1;4358:176:144:15.0:180000:1",
                                 "a=candidate:1 1 UDP 2130706431 127.0.0.1 4000 typ host",
                                 "a=candidate:1 2 UDP 2130705918 127.0.0.1 4001 typ host", HasSubstr("3 1 TCP-ACT"),
                                 HasSubstr("3 2 TCP-ACT")));
  EXPECT_EQ(SipcSdpDecodeImsWarning("305 Video codec negotiate fail"), 305u);
}

}  // namespace

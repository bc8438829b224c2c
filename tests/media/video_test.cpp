/*
 * Checks how video is negotiated, from the SDP lines of an offer or answer to the codec sets of
 * the call and the parameters with which the host's channels are opened. Most tests describe the
 * host with HostCaps, pass a body through the fixture's call, and then look at the written lines,
 * at the remote or common set, or at the opened channels. Those that only study parsing go through
 * Read, which stops at the remote set. The MediaService tests at the end need no call and ask the
 * level and codec-set functions directly.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <tuple>
#include <vector>

#include "media/capability/order.h"
#include "media/service/media_service.h"
#include "media_test.h"

namespace {

using testing::Each;
using testing::Field;

class Video : public MediaTest {
 protected:
  // Reads the video member of the union, so it has meaning only once a video channel has been
  // opened in that direction, as Accept does for an offer with common video.
  const SipChanVideoParam& Tx() const { return Opened(SIP_E_MEDIA_VIDEO, SIP_E_CHAN_DIR_TX).u.stVideo; }
  const SipChanVideoParam& Rx() const { return Opened(SIP_E_MEDIA_VIDEO, SIP_E_CHAN_DIR_RX).u.stVideo; }

  // What the library makes of a video line.
  MediaVideoCap Read(const std::string& lines) {
    // The text goes straight behind "RTP/AVP ", so it must begin with the payload types and a line
    // end, followed by the attribute lines. Tests call this repeatedly on one call, which relies
    // on each offer replacing the remote set of the last. The set is returned by value and so
    // survives the next offer.
    EXPECT_EQ(call->ReceiveOffer(Sdp(kPcmaLine + "m=video 5002 RTP/AVP " + lines)), SIP_E_OK);
    return call->Remote()->stMediaCaps.stVideo;
  }
};

// Drops the session and audio lines, so that a match cannot come from them. A body without a video
// line makes substr throw, which fails the test.
std::string VideoPart(const std::string& body) { return body.substr(body.find("m=video")); }

TEST_F(Video, AnswersOnlyTheOfferedH264PayloadTypeAndMode) {
  const std::string answer = Accept(Sdp(kPcmaLine + kH264Lines + "a=rtcp-fb:102 ccm fir\n"), HostCaps().Pcma().H264());
  EXPECT_THAT(
      LinesOf(VideoPart(answer)),
      ElementsAre("m=video 4002 RTP/AVP 102", "b=AS:2048", "a=rtpmap:102 H264/90000",
                  "a=fmtp:102 profile-level-id=42001F;max-br=2048;max-mbps=108000;max-fs=3600;packetization-mode=1",
                  "a=rtcp-fb:* ccm fir", "a=sendrecv", "a=content:main"));
  // The video channels open in the opposite order to the audio ones, receiving first.
  EXPECT_THAT(TakeEvents(), ElementsAre("open audio tx", "open audio rx", "open video rx", "open video tx"));
  // Level 31 is the 1F of profile-level-id. 1280x720 is 80 by 45 macroblocks, which is the max-fs
  // of 3600, and max-mbps 108000 / 3600 gives the 30 frames.
  EXPECT_EQ(std::tuple(Tx().ulPayloadType, Tx().usLevel, Tx().ulWidth, Tx().ulHeight, Tx().ulFrameRate),
            std::tuple(102, 31, 1280, 720, 30));
  EXPECT_TRUE(Tx().bNonInterleaved && Tx().bSupportFir);
  std::vector<uint16_t> accepted;
  for (size_t i = 0; i < Rx().usPayloadCount; ++i) accepted.push_back(Rx().astPayload[i].usPayloadType);
  // We receive on 106 and 107 besides the answered 102, but send on 102 alone.
  EXPECT_THAT(accepted, ElementsAre(106, 107, 102));
  EXPECT_TRUE(SipChanIsVideoCall(call->id));
}

// In local mode the answer is made from our own capabilities, yet it must use the peer's payload
// type 98, for sending and as the only type we receive.
TEST_F(Video, AnswersOurOwnH264OnTheOfferedPayloadTypeInLocalMode) {
  SIP_SetCompareMode(SIP_E_COMPARE_LOCAL);
  const std::string answer =
      Accept(Sdp(kPcmaLine + "m=video 5002 RTP/AVP 98\na=rtpmap:98 H264/90000\na=fmtp:98 profile-level-id=42e01f\n"),
             HostCaps().Pcma().H264());
  // Our own feedback too, which the agreed set leaves out as the offer has none.
  EXPECT_THAT(LinesOf(VideoPart(answer)),
              testing::IsSupersetOf({"m=video 4002 RTP/AVP 98", "a=rtpmap:98 H264/90000", "a=rtcp-fb:* ccm fir"}));
  std::vector<uint16_t> accepted;
  for (size_t i = 0; i < Rx().usPayloadCount; ++i) accepted.push_back(Rx().astPayload[i].usPayloadType);
  EXPECT_THAT(accepted, ElementsAre(98));
  EXPECT_EQ(Tx().ulPayloadType, 98u);
}

// An answer's codecs are agreed against what the host can send, an offer's are what it can receive.
TEST_F(Video, AnswersFromTheSendSetAndOffersTheReceiveSet) {
  HostCaps caps;
  caps.Pcma().H264();
  // Only the receiving level is lowered, so the two sets can be told apart in the text: level 22
  // is hex 16 and shows in the offer as 420016, while the answer still has 1F, the sending level
  // 31.
  caps->stVideoDecode.astH264[0].usLevel = 22;
  const std::string answer = Accept(Sdp(kPcmaLine + kH264Lines), caps);
  EXPECT_THAT(LinesOf(VideoPart(answer), "a=fmtp"), ElementsAre(HasSubstr("profile-level-id=42001F")));
  EXPECT_EQ(Tx().usLevel, 31);
  EXPECT_THAT(LinesOf(VideoPart(call->Offer(caps)), "a=fmtp"), Contains(HasSubstr("profile-level-id=420016")));
}

// The refused line stays in the answer with its format but with port 0 and no attributes, since an
// answer must have a line for each offered one.
TEST_F(Video, RejectsALineWithoutACommonCodec) {
  const std::string answer =
      Accept(Sdp(kPcmaLine + "m=video 5002 RTP/AVP 96\na=rtpmap:96 VP8/90000\n"), HostCaps().Pcma().H264());
  EXPECT_THAT(LinesOf(VideoPart(answer)), ElementsAre("m=video 0 RTP/AVP 96"));
  EXPECT_FALSE(SipChanIsVideoCall(call->id));
}

// A line answered on port 0 is refused, whatever codecs it still names; one answered on a port is common, on our port.
TEST_F(Video, AnAnswerOnPortZeroLeavesNoCommonVideo) {
  HostCaps caps;
  caps.Pcma().H264();
  for (const bool onPortZero : {true, false}) {
    SCOPED_TRACE(onPortZero ? "port 0" : "port 5002");
    std::string video = kH264Lines;
    // Changes only the port; the codecs stay listed, so that the port alone decides.
    if (onPortZero) video.replace(video.find("5002"), 4, "0");
    ASSERT_THAT(LinesOf(call->Offer(caps), "m=video"), testing::Not(testing::IsEmpty()));
    ASSERT_EQ(call->ReceiveAnswer(Sdp(kPcmaLine + video)), SIP_E_OK);
    const MediaVideoCap common = call->Common()->stMediaCaps.stVideo;
    EXPECT_EQ(MEDIA_HasVideoDetail(common), !onPortZero);
    // The common set carries our port, 4002, and not the 5002 that the peer answered with.
    EXPECT_EQ(common.usRtpPort, onPortZero ? 0 : 4002);
    EXPECT_EQ(SipChanIsVideoCall(call->id), !onPortZero);
  }
}

// The host is shown our sets of the lines that have a port, and the peer's sets whole, each with the port of its line.
TEST_F(Video, TheHostSeesOurSetsOfLinesWithAPortAndThePeersWhole) {
  struct Row {
    uint16_t usPeerPort, usOurPort;
    bool bOurSetShown;
  };
  // In the first row the peer refuses the video but our set is still shown, as our line has a
  // port. In the second we have no port, so our set is hidden while the peer's is shown.
  for (const auto [peerPort, ourPort, ourSetShown] : {Row{0, 4002, true}, Row{5002, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "peer " << peerPort << ", ours " << ourPort);
    // Only the video port varies; audio stays on 4000, so the call has one usable line in both
    // rows.
    host.On<&SipCallFnS::pfnGetLocalRtpPort>(
        [ourPort](uint32_t, uint32_t media, const SipcIpAddr*, uint16_t* rtp, uint16_t* rtcp) {
          *rtp = media == SIP_E_MEDIA_VIDEO ? ourPort : 4000;
          *rtcp = *rtp + 1;
        });
    std::vector<std::tuple<bool, uint16_t, bool, uint16_t>> shown;
    // Each callback adds an entry, so the match against a single tuple also checks that the host
    // is called exactly once for an answer.
    host.On<&SipCallFnS::pfnCapabilityCompared>([&shown](uint32_t, SipCapCmpRecord* record) {
      const MediaVideoCap& ours = record->stLocalSet.stVideo;
      const MediaVideoCap& peers = record->stRemoteSet.stVideo;
      shown.emplace_back(MEDIA_HasVideoDetail(ours), ours.usRtpPort, MEDIA_HasVideoDetail(peers), peers.usRtpPort);
    });
    std::string video = kH264Lines;
    video.replace(video.find("5002"), 4, std::to_string(peerPort));
    call->Offer(HostCaps().Pcma().H264());
    call->ReceiveAnswer(Sdp(kPcmaLine + video));
    EXPECT_THAT(shown, ElementsAre(std::tuple(ourSetShown, ourPort, true, peerPort)));
  }
}

// Each setting of our media replaces the last whole, in the sets we answer from and in those we offer. The first can
// send other than it receives, the second sends what it receives.
TEST_F(Video, MediaSetAgainWithoutVideoKeepsNoneOfTheEarlierVideo) {
  HostCaps video;
  video.Pcma().H264().AuxH264();
  // Makes the receiving set differ from the sending one, which is the first of the two situations.
  video->stVideoDecode.astH264[0].usLevel = 22;
  const std::string offer = Sdp(kPcmaLine + kH264Lines);
  ASSERT_THAT(LinesOf(VideoPart(Accept(offer, video)), "a=rtpmap"), ElementsAre(HasSubstr("H264")));

  // The same offer on the same call, now answered with audio only: video left over from the first
  // answer would show here as a line with a port.
  EXPECT_THAT(LinesOf(VideoPart(call->Answer(offer, HostCaps().Pcma()))), ElementsAre("m=video 0 RTP/AVP 102"));
  EXPECT_FALSE(MEDIA_HasVideoDetail(call->Common()->stMediaCaps.stVideo));
  EXPECT_FALSE(SipChanIsVideoCall(call->id));

  ASSERT_THAT(call->Offer(video), HasSubstr("H264"));
  EXPECT_THAT(call->Offer(HostCaps().Pcma()), testing::Not(HasSubstr("H264")));
  SipCapBlock local;
  ASSERT_EQ(SipChanGetLocalCap(call->id, &local), SIP_E_OK);
  // The auxiliary set is checked too, as the earlier media had an entry for it.
  EXPECT_FALSE(MEDIA_HasVideoDetail(local.stMediaCaps.stVideo) || MEDIA_HasVideoDetail(local.stMediaCaps.stAux));
}

// The formats do not follow the order in which the host added them. Main leads as 108, then come
// an H.264 format without packetization-mode and one with mode 1, then H.263, and High, which was
// added first, ends the list as 106. Its level 40 is the hex 28 in 640028.
TEST_F(Video, OffersBaselineFirstAndGivesEachFormatItsOwnPayloadType) {
  HostCaps caps;
  caps.H264(SIP_E_H264_PROFILE_HIGH, 40).H264(SIP_E_H264_PROFILE_MAIN).H264().H263(SIP_E_H263_CIF, 115);
  caps.H263Custom(640, 480)->stVideoDecode.enOrientation = SIP_E_ORIENT_LANDSCAPE;
  const std::string offer = call->Offer(caps);
  EXPECT_THAT(LinesOf(offer, "m="), ElementsAre("m=video 4002 RTP/AVP 108 109 110 115 34 106"));
  // The two H.263 formats write the same sizes differently: 115 uses semicolons and
  // CUSTOM=640,480,2, while 34 uses spaces and XMAX, YMAX and MPI.
  EXPECT_THAT(LinesOf(offer, "a=fmtp"),
              ElementsAre(HasSubstr("108 profile-level-id=4D001F"), Not(HasSubstr("packetization-mode")),
                          HasSubstr("packetization-mode=1"), "a=fmtp:115 CIF=1;CUSTOM=640,480,2",
                          "a=fmtp:34 CIF=1 XMAX=640 YMAX=480 MPI=2", HasSubstr("106 profile-level-id=640028")));
  // Feedback is listed by payload type, which leaves the H.263 formats 115 and 34 without it.
  EXPECT_THAT(LinesOf(offer, "a=rtcp-fb"), ElementsAre("a=rtcp-fb:108 ccm fir", "a=rtcp-fb:109 ccm fir",
                                                       "a=rtcp-fb:110 ccm fir", "a=rtcp-fb:106 ccm fir"));
  EXPECT_THAT(LinesOf(offer), testing::IsSupersetOf({"a=orient:landscape", "a=label:11"}));
}

TEST_F(Video, ReadsH264Limits) {
  // The frame rate is macroblocks per second over macroblocks per frame, rounded down: 54000 /
  // 3600 = 15, and 983040 / 36864 = 26 for level 51. Hex 34 is level 52 and is held to 51. A
  // max-fs above the level's own raises the level, here from 13 to 31. A cut-off profile-level-id
  // falls back to level 10, and a max-fs of 0 gives rate 0 instead of a division by zero.
  const struct {
    const char* fmtp;
    uint16_t level;
    uint32_t frameRate, maxFs, maxBr;
  } cases[] = {
      {"profile-level-id=42800d", 13, 30, 396, 320},
      {"profile-level-id=42801e;max-br=500", 30, 25, 1620, 500},
      {"profile-level-id=42800d;max-mbps=54000;max-fs=3600", 31, 15, 3600, 320},
      {"profile-level-id=428034", 51, 26, 36864, 7680},
      {"profile-level-id=4280", 10, 15, 99, 320},
      {"profile-level-id=42801f;max-mbps=108000;max-fs=0", 31, 0, 0, 2048},
  };
  for (const auto& c : cases) {
    // An a=fmtp before its a=rtpmap stays text in the SDP library, and takes the other road.
    const std::string fmtp = std::string("a=fmtp:96 ") + c.fmtp + "\n", rtpmap = "a=rtpmap:96 H264/90000\n";
    // Both orders must give the same values, so that the two ways of parsing cannot drift apart.
    for (const std::string& lines : {rtpmap + fmtp, fmtp + rtpmap}) {
      const MediaH264Cap h264 = Read("96\n" + lines).astH264[0];
      EXPECT_EQ(std::tuple(h264.usLevel, h264.FrameRate, h264.MaxFS, h264.MaxBR),
                std::tuple(c.level, c.frameRate, c.maxFs, c.maxBr))
          << lines;
    }
  }
}

// 96 and 97 share a profile, so only 96 is kept; 98 has the extended profile, hex 58, and is
// passed over; 121 is High and takes the second entry. The parameter sets of more than 400
// characters must not stop that last line from being read.
TEST_F(Video, TakesTheFirstFormatOfEachKnownProfile) {
  const MediaVideoCap set = Read(
      "96 97 98 121\n"
      "a=rtpmap:96 H264/90000\na=rtcp-fb:96 ccm tmmbr\na=fmtp:96 profile-level-id=42e01f\n"
      "a=rtpmap:97 H264/90000\na=fmtp:97 profile-level-id=42e01f;packetization-mode=1\n"
      "a=rtpmap:98 H264/90000\na=fmtp:98 profile-level-id=58001f\n"
      "a=rtpmap:121 H264/90000\na=fmtp:121 profile-level-id=64001f;sprop-parameter-sets=" +
      std::string(400, 'A') + ",aM4G4g==\n");
  EXPECT_EQ(std::tuple(set.astH264[0].PT, set.astH264[1].PT, set.astH264[2].bUsed), std::tuple(96, 121, false));
  // The feedback belongs to 96 and must not spread to the other entry.
  EXPECT_TRUE(set.astH264[0].stRtcpFb.bSupportTmmbr);
  EXPECT_FALSE(set.astH264[1].stRtcpFb.bSupportTmmbr);
}

TEST_F(Video, GrantsFeedbackOnlyToTheFormatsThatALineNames) {
  const std::string formats =
      "96 31 121\na=rtpmap:96 H264/90000\na=fmtp:96 profile-level-id=42e01f\na=fmtp:31 CIF=1\n"
      "a=rtpmap:121 x-rtvc1/90000\n";
  // A star reaches both H.264 and H.261, while a payload number reaches its own format alone.
  // Feedback of another kind, such as nack pli, sets neither flag.
  const struct {
    const char* lines;
    bool h264Fir, h264Tmmbr, h261Fir, h261Tmmbr;
  } cases[] = {
      {"a=rtcp-fb:* ccm tmmbr\n", false, true, false, true},
      {"a=rtcp-fb:31 ccm fir\na=rtcp-fb:96 ccm tmmbr\n", false, true, true, false},
      {"a=rtcp-fb:96 nack pli\n", false, false, false, false},
      {"a=rtcp-fb:121 ccm fir\n", false, false, false, false},  // x-rtvc1 has no feedback of its own.
  };
  for (const auto& c : cases) {
    const MediaVideoCap set = Read(formats + c.lines);
    EXPECT_EQ(std::tuple(set.astH264[0].stRtcpFb.bSupportFir, set.astH264[0].stRtcpFb.bSupportTmmbr,
                         set.stH261.stRtcpFb.bSupportFir, set.stH261.stRtcpFb.bSupportTmmbr),
              std::tuple(c.h264Fir, c.h264Tmmbr, c.h261Fir, c.h261Tmmbr))
        << c.lines;
  }
}

// The sizes of both H.263 formats are pooled: QCIF is offered only on 34 but is answered on 96 as
// well, and the J of 34 reaches the channel sending on 96. CIF4 drops out because the host has
// only QCIF and CIF.
TEST_F(Video, MatchesH263BySize) {
  const std::string answer =
      Accept(Sdp(kPcmaLine + "m=video 5002 RTP/AVP 96 34\nb=AS:512\na=rtpmap:96 H263-1998/90000\n"
                             "a=fmtp:96 CIF4=1;CIF=2\na=rtpmap:34 H263/90000\na=fmtp:34 CIF=2 QCIF=1/J\n"),
             HostCaps().Pcma().H263(SIP_E_H263_QCIF, 115).H263(SIP_E_H263_CIF, 115));
  EXPECT_THAT(LinesOf(answer, "a=fmtp"), ElementsAre("a=fmtp:96 CIF=2;QCIF=1", "a=fmtp:34 CIF=2 QCIF=1"));
  // CIF is 352 wide, and its interval of 2 halves the 30 frames to 15. The 512 comes from the b=AS
  // line.
  EXPECT_EQ(
      std::tuple(Tx().enCodec, Tx().ulPayloadType, Tx().ulWidth, Tx().ulFrameRate, Tx().ulMaxBitRate, Tx().bAnnexJ),
      std::tuple(SIP_E_VIDEO_CODEC_H263, 96, 352, 15, 512, true));
}

// The peer's sets number its codecs in the order of its lines, and mark every one that it does not list absent.
TEST_F(Video, ReadsAPeersCodecsInTheirOrderAndMarksTheRestAbsent) {
  const MediaVideoCap video = Read(
      "34 102\na=rtpmap:34 H263/90000\na=fmtp:34 CIF=1\na=rtpmap:102 H264/90000\n"
      "a=fmtp:102 profile-level-id=42e01f\n");
  std::vector<uint16_t> h263;
  for (const MediaH263Cap& entry : video.astH263) h263.push_back(entry.usEntryNumber);
  // The array is indexed by picture size, so the one used entry is at CIF's place, whatever its
  // position in the offer. Its number 0 means listed first; H.264 follows with 1.
  EXPECT_THAT(h263, ElementsAre(SIP_D_NO_ENTRY, SIP_D_NO_ENTRY, 0, SIP_D_NO_ENTRY, SIP_D_NO_ENTRY));
  std::vector<uint16_t> h264;
  for (const MediaH264Cap& entry : video.astH264) h264.push_back(entry.EntryNumber);
  EXPECT_EQ(h264.front(), 1);
  EXPECT_THAT(std::span(h264).subspan(1), Each(SIP_D_NO_ENTRY));
  EXPECT_THAT(video.astH263Custom, Each(Field(&MediaH263CustomCap::usEntryNumber, SIP_D_NO_ENTRY)));
  EXPECT_EQ(std::tuple(video.stH261.usQcifEntryNumber, video.stH261.usCifEntryNumber, video.ulRtvEntryNumber),
            std::tuple(SIP_D_NO_ENTRY, SIP_D_NO_ENTRY, SIP_D_NO_ENTRY));

  const MediaAudioCap audio = call->Remote()->stMediaCaps.stAudio;
  // Read offers PCMA alone on the audio line, so exactly one priority is 0 and the others are
  // marked absent.
  EXPECT_EQ(std::ranges::count(audio.ausPriority, 0), 1);
  EXPECT_EQ(std::ranges::count(audio.ausPriority, SIP_D_NO_ENTRY), std::size(audio.ausPriority) - 1);
}

// Ninety repeats, half-finished sizes and lone equals signs must neither overrun the fixed arrays
// nor disturb the values that were read properly.
TEST_F(Video, BoundsWhatAPeerRepeats) {
  std::string h261 = "31\na=fmtp:31 ", h263 = "34\n";
  for (int i = 0; i < 90; ++i) {
    h261 += "CIF=1;";
    h263 += "a=fmtp:34 XMAX=640 YMAX=480 MPI=1 XMAX=800 YMAX=600 MPI=2;XMAX=4 YMAX=4;=\n";
  }
  // The first 13 characters are the payload line and "a=fmtp:31 ", so substr(13) adds the list
  // once more and one line carries 180 sizes.
  EXPECT_EQ(Read(h261 + h261.substr(13) + "=\n").stH261.ucFormats, SIP_D_H261_CIF);
  // The second custom slot must still hold the 800 wide size after all the repeats.
  EXPECT_EQ(Read(h263).astH263Custom[1].usMaxWidth, 800);

  const MediaVideoCap set = Read(
      "34 121\na=x-caps:34 1:1280:720:30.0:1:1;2:176:144:0.5:1:1;3:352:288:7.5:250000:1\n"
      "a=rtpmap:121 x-rtvc1/90000\na=x-caps:121 1:640:480:30.0:600000:1;2:320:240:99999999999:1:1\n");
  // An interval is 30 over the frame rate: 7.5 gives 4. At 0.5 it would be 60, and that QCIF entry
  // is left out.
  EXPECT_EQ(set.astH263[SIP_E_H263_CIF].ucMpi, 4);
  EXPECT_EQ(set.astH263[SIP_E_H263_QCIF].usOptions, 0);
  // The width is kept in quarters, 640 / 4 = 160. The second format has a frame rate too large for
  // 32 bits and is not counted.
  EXPECT_EQ(std::tuple(set.stRtv.ulNoOfMsrtParam, set.stRtv.astFormat[0].ulQuarterWidth), std::tuple(1, 160));
}

TEST_F(Video, NegotiatesErrorConcealmentLayers) {
  HostCaps caps;
  caps.Pcma().H264Ec()->astChanInfo[SIP_E_CHAN_VIDEO].bSvcEc = 1;
  // A second, temporary call plays the peer, so the offer is one that the library wrote itself.
  const std::string offer = MediaCall(1).Offer(caps);
  EXPECT_THAT(LinesOf(offer), testing::IsSupersetOf({"a=fmtp:123 level-id=93;ec-pack-mode=1",
                                                     "a=ec-ssrc-range:2000-2000 3 recv", "a=H264-EC:1"}));
  Accept(offer, caps);
  // We send two layers, the second 320 wide on stream 1001, but receive only one.
  EXPECT_EQ(std::tuple(Tx().bH264Ec, Tx().ulLayerCount, Tx().astLayer[1].ulStreamId, Tx().astLayer[1].ulWidth),
            std::tuple(true, 2, 1001, 320));
  EXPECT_EQ(Rx().ulLayerCount, 1u);

  // Only level-id 93 is taken here, not 31. The range 0-4294967295 holds 2^32 streams, a count
  // that wraps to 0 in 32 bits, and it makes the format count as absent.
  const std::string format = "123\na=rtpmap:123 H264-EC/90000\na=fmtp:123 level-id=";
  EXPECT_FALSE(Read(format + "31\n").stH264Ec.bPresent);
  EXPECT_TRUE(Read(format + "93\na=ec-ssrc-range:1-7 1 send\n").stH264Ec.bPresent);
  EXPECT_FALSE(Read(format + "93\na=ec-ssrc-range:0-4294967295 1 send\n").stH264Ec.bPresent);
}

TEST_F(Video, TakesTheAudioOffTheSessionBandwidth) {
  SIP_SetVideoBwIncludeAudio(true);
  HostCaps caps;
  caps.Pcma().H264()->ulBandWidth = 768;
  std::string offer = Sdp(kPcmaLine + kH264Lines);
  // Session lines end in a carriage return and line feed, and b= has to come before t=.
  offer.insert(offer.find("t=0"), "b=CT:2000\r\n");
  EXPECT_THAT(LinesOf(Accept(offer, caps)), Contains("b=CT:768"));
  // The host's 768 is below the offered 2000 and becomes the session limit; the 64 of PCMA come
  // off it for video, 768 - 64 = 704.
  EXPECT_EQ(Opened(SIP_E_MEDIA_VIDEO, SIP_E_CHAN_DIR_TX).ulBandWidth, 704u);
}

// 396 macroblocks need 11 and not the higher levels that allow the same size. 8191 is one short of
// level 40's 8192 and ends at 32. A level already high enough is not lowered, and with false as
// second argument 13 stays 13 whatever the size.
TEST(MediaService, RaisesALevelOnlyAsFarAsTheFrameSizeNeeds) {
  EXPECT_EQ(MEDIA_GetH264LevelByParam(10, true, 396), 11);
  EXPECT_EQ(MEDIA_GetH264LevelByParam(13, true, 8191), 32);
  EXPECT_EQ(MEDIA_GetH264LevelByParam(41, true, 99), 41);
  EXPECT_EQ(MEDIA_GetH264LevelByParam(13, false, 8192), 13);
}

// Whether some kind has an entry, asked of each kind in turn.
bool AnyKindHasDetail(const MediaVideoCap& set) {
  // Walks the enumeration by number, so it relies on the kinds having no gaps and on H264EC being
  // the last; a kind added behind it would not be asked. The monostate alternative means that a
  // kind has no entry.
  for (uint8_t kind = SIP_E_CAP_MPEG_STD; kind <= SIP_E_CAP_H264EC; ++kind) {
    if (!std::holds_alternative<std::monostate>(MEDIA_GetVideoDetail(set, static_cast<SipVideoCapType>(kind)))) {
      return true;
    }
  }
  return false;
}

// Whether a block has a channel's codecs must agree with the lists built from it, which decide what is offered, and
// with a look at every kind.
TEST(MediaService, FindsACodecInASetExactlyWhenItsListHasOne) {
  using Fill = std::function<void(SipMediaCaps&)>;
  // The rows give no expected answer, only a set on which the functions must agree. Several hold a
  // codec that should not count: no bUsed flag, SIP_D_NO_ENTRY as its number, an unsupported
  // profile or an unknown size.
  const std::pair<const char*, Fill> cases[] = {
      {"nothing", [](SipMediaCaps&) {}},
      {"H.264 baseline",
       [](SipMediaCaps& caps) { caps.stVideo.astH264[3] = {.bUsed = true, .enProfile = SIP_E_H264_PROFILE_BASE}; }},
      {"H.264 not to use",
       [](SipMediaCaps& caps) {
         caps.stVideo.astH264[0] = {.bUsed = true, .enProfile = SIP_E_H264_PROFILE_HIGH, .EntryNumber = SIP_D_NO_ENTRY};
       }},
      {"H.264 unused", [](SipMediaCaps& caps) { caps.stVideo.astH264[0].enProfile = SIP_E_H264_PROFILE_MAIN; }},
      {"H.264 extended",
       [](SipMediaCaps& caps) { caps.stVideo.astH264[0] = {.bUsed = true, .enProfile = SIP_E_H264_PROFILE_EXTENDED}; }},
      {"H.263 CIF", [](SipMediaCaps& caps) { caps.stVideo.astH263[SIP_E_H263_CIF].usOptions = SIP_D_H263_PRESENT; }},
      {"H.263 4CIF not to use",
       [](SipMediaCaps& caps) {
         // Present but without a place in the order, which the check has to treat like an absent
         // codec.
         caps.stVideo.astH263[SIP_E_H263_4CIF].usOptions = SIP_D_H263_PRESENT;
         caps.stVideo.astH263[SIP_E_H263_4CIF].usEntryNumber = SIP_D_NO_ENTRY;
       }},
      {"H.263 VGA",
       [](SipMediaCaps& caps) { caps.stVideo.astH263Custom[7] = {.usMaxWidth = 640, .usMaxHeight = 480}; }},
      {"H.263 of an unknown size",
       [](SipMediaCaps& caps) { caps.stVideo.astH263Custom[0] = {.usMaxWidth = 320, .usMaxHeight = 200}; }},
      {"H.264 EC", [](SipMediaCaps& caps) { caps.stVideo.stH264Ec.bPresent = true; }},
      {"iLBC", [](SipMediaCaps& caps) { caps.stAudio.stIlbc.bPresent = true; }},
      {"Opus", [](SipMediaCaps& caps) { caps.stAudio.stOpus.bPresent = true; }},
  };
  for (const auto& [name, fill] : cases) {
    // A new block for each row, so that no codec of an earlier row remains in it.
    const auto block = std::make_unique<SipCapBlock>();
    fill(block->stMediaCaps);
    // Copying the video lets one fill test the auxiliary channel as well.
    block->stMediaCaps.stAux = block->stMediaCaps.stVideo;
    const SipMediaCaps& caps = block->stMediaCaps;
    EXPECT_EQ(SipChanHasCap(*block, SIP_E_CHAN_AUDIO), !sipchanBuildAudioOrder(caps.stAudio).empty()) << name;
    EXPECT_EQ(SipChanHasCap(*block, SIP_E_CHAN_VIDEO), !sipchanBuildVideoOrder(caps.stVideo).empty()) << name;
    EXPECT_EQ(SipChanHasCap(*block, SIP_E_CHAN_AUX), !sipchanBuildVideoOrder(caps.stAux).empty()) << name;
    // Compares the quick check with the slow walk over the kinds, which catches a kind that one of
    // them forgets.
    EXPECT_EQ(MEDIA_HasVideoDetail(caps.stVideo), AnyKindHasDetail(caps.stVideo)) << name;
  }
}

}  // namespace

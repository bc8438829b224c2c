/*
 * Runs SDP offers and answers through a call's audio negotiation and checks the SDP text that
 * comes back, the channel records that the host is given and the capabilities that the session
 * keeps. A peer's offer is composed with Sdp and answered with a set of HostCaps; other tests let
 * the call make the offer itself. A host callback that collects records has to be set before the
 * answer is made, since its lists are read right after.
 */
#include <algorithm>
#include <span>

#include "media_test.h"

namespace {

using Audio = MediaTest;

// The host is told that these are zero in every record it is shown.
bool ReservedAreZero(const SipChanParam& param) {
  const auto zero = [](const auto& bytes) { return std::ranges::all_of(bytes, [](auto byte) { return byte == 0; }); };
  const SipChanAudioParam& audio = param.u.stAudio;
  return param.ulReserved == 0 && zero(param.aulReserved) && audio.ulReserved == 0 && zero(audio.aucReserved1) &&
         zero(audio.aucReserved2) && zero(audio.aucReserved3) && zero(audio.aucReserved4);
}

// The peer offers PCMU, PCMA and telephone events on 96; the host has PCMA and would number its
// events 101. The answer keeps PCMA and the peer's 96, since its numbers follow the offer.
TEST_F(Audio, AnswersWithTheCommonCodecOnThePeersPayloadTypes) {
  const std::string answer =
      Accept(Sdp("m=audio 5000 RTP/AVP 0 8 96\na=rtpmap:96 telephone-event/8000\n"), HostCaps().Pcma().Dtmf(101));
  EXPECT_THAT(LinesOf(answer),
              ElementsAre("v=0", testing::MatchesRegex("o=tavrel [0-9]+ 0 IN IP4 127\\.0\\.0\\.1"), "s=-",
                          "c=IN IP4 127.0.0.1", "t=0 0", "m=audio 4000 RTP/AVP 8 96", "a=rtpmap:8 PCMA/8000",
                          "a=rtpmap:96 telephone-event/8000", "a=fmtp:96 0-15", "a=sendrecv"));
  EXPECT_TRUE(host.log.Contains("PT list:G711A_64K=8, DTMF=96, "));  // A log function is set to read it.
  EXPECT_THAT(TakeEvents(), ElementsAre("open audio tx", "open audio rx"));
  for (const uint32_t dir : {SIP_E_CHAN_DIR_TX, SIP_E_CHAN_DIR_RX}) {
    const SipChanAudioParam& audio = Opened(SIP_E_MEDIA_AUDIO, dir).u.stAudio;
    EXPECT_EQ(audio.enCodec, SIP_E_AUDIO_CODEC_G711A);
    // A codec on its static number, here PCMA on 8, is reported with payload type 0; a dynamic
    // number is reported as it is.
    EXPECT_EQ(audio.ulPayloadType, 0u);
    EXPECT_EQ(audio.ulPacketTime, 20u);
    EXPECT_EQ(audio.ulDtmfPayloadType, 96u);
    EXPECT_STREQ(audio.stRemoteAddr.aszAddr, "127.0.0.2");
    // The offered RTP port 5000 plus one.
    EXPECT_EQ(audio.stRemoteAddr.usRtcpPort, 5001);
    EXPECT_EQ(audio.stLocalAddr.usRtpPort, 4000);
  }
}

// RFC 4733 section 2.1: the telephone events go with the codec that is chosen, not with the one that the offer leads
// with.
TEST_F(Audio, AHostWithoutOpusAnswersTelephoneEventsAtTheClockOfItsOwnCodec) {
  // Opus would call for the 48000 Hz events on 100. The host takes PCMU, whose clock is 8000, so
  // 101 is answered and 100 is dropped.
  const std::string answer = Accept(Sdp("m=audio 5000 RTP/AVP 96 0 100 101\na=rtpmap:96 opus/48000/2\n"
                                        "a=rtpmap:100 telephone-event/48000\na=rtpmap:101 telephone-event/8000\n"),
                                    HostCaps().Pcmu().Dtmf());
  EXPECT_THAT(LinesOf(answer, "m="), ElementsAre("m=audio 4000 RTP/AVP 0 101"));
  EXPECT_THAT(LinesOf(answer, "a=rtpmap:101"), ElementsAre("a=rtpmap:101 telephone-event/8000"));
  for (const uint32_t dir : {SIP_E_CHAN_DIR_TX, SIP_E_CHAN_DIR_RX}) {
    EXPECT_EQ(Opened(SIP_E_MEDIA_AUDIO, dir).u.stAudio.ulDtmfPayloadType, 101u);
  }
}

// With Opus among the codecs the telephone events are offered twice, on 101 at 8000 Hz and on 96
// at 48000 Hz, because the answerer may choose a codec of either clock. RED on 120 lists the
// thirteen codecs in the order of the m= line and leaves the telephone events out.
TEST_F(Audio, OffersEveryCodecInTheHostsOrder) {
  const std::string offer = call->Offer(HostCaps().AllAudio());
  EXPECT_THAT(LinesOf(offer, "m="),
              ElementsAre("m=audio 4000 RTP/AVP 111 99 117 118 119 9 121 8 0 18 15 4 98 101 96 120"));
  EXPECT_THAT(
      LinesOf(offer, "a="),
      ElementsAre("a=rtpmap:111 opus/48000/2", "a=fmtp:111 maxcodedaudiobandwidth=24000", "a=rtpmap:99 MP4A-LATM/90000",
                  "a=fmtp:99 bitrate=64000;profile-level-id=24;object=23;cpresent=0;config=1190",
                  "a=rtpmap:117 G7221/16000", "a=fmtp:117 bitrate=32000", "a=rtpmap:118 G7221/32000",
                  "a=fmtp:118 bitrate=48000", "a=rtpmap:119 G7221/16000", "a=fmtp:119 bitrate=24000",
                  "a=rtpmap:9 G722/8000", "a=rtpmap:121 G719/48000/1", "a=fmtp:121 CBR=64000", "a=rtpmap:8 PCMA/8000",
                  "a=rtpmap:0 PCMU/8000", "a=rtpmap:18 G729/8000", "a=fmtp:18 annexb=no", "a=rtpmap:15 G728/8000",
                  "a=rtpmap:4 X-G7231-H/8000", "a=rtpmap:98 iLBC/8000", "a=fmtp:98 mode=20",
                  "a=rtpmap:101 telephone-event/8000", "a=fmtp:101 0-15", "a=rtpmap:96 telephone-event/48000",
                  "a=fmtp:96 0-15", "a=rtpmap:120 RED/8000/1", "a=fmtp:120 111/99/117/118/119/9/121/8/0/18/15/4/98",
                  "a=netate", "a=sendrecv"));
}

// The offer leaves out a RED that may only answer, and the session keeps it to answer with.
TEST_F(Audio, OffersNoRedThatMayOnlyAnswer) {
  HostCaps caps;
  caps.AllAudio()->stAudio.stRed.bAnswerOnly = true;
  const std::string offer = call->Offer(caps);
  EXPECT_THAT(LinesOf(offer, "m="), ElementsAre("m=audio 4000 RTP/AVP 111 99 117 118 119 9 121 8 0 18 15 4 98 101 96"));
  EXPECT_THAT(LinesOf(offer, "a=rtpmap:120"), IsEmpty());
  const auto local = std::make_unique<SipCapBlock>();
  // SipChanGetLocalCap gives what the session keeps, RED included; SipChanGetCurrLocalCap gives
  // the set that matches the offer, where RED is no longer present.
  ASSERT_EQ(SipChanGetLocalCap(call->id, local.get()), SIP_E_OK);
  EXPECT_TRUE(local->stMediaCaps.stAudio.stRed.bPresent);
  ASSERT_EQ(SipChanGetCurrLocalCap(call->id, local.get()), SIP_E_OK);
  EXPECT_FALSE(local->stMediaCaps.stAudio.stRed.bPresent);
}

TEST_F(Audio, UnderstandsItsOwnOfferAndListsAllThatMayArrive) {
  std::vector<uint32_t> codecs;
  std::vector<bool> cleared;
  host.On<&SipCallFnS::pfnAudioReceiveParams>([&](uint32_t, const SipChanParam* params, uint32_t count) {
    for (const SipChanParam& param : std::span(params, count)) {
      codecs.push_back(param.u.stAudio.enCodec);
      cleared.push_back(ReservedAreZero(param));
    }
  });
  // A second call, for user 1, plays the peer: the fixture's call answers its offer, and it then
  // takes in that answer.
  MediaCall caller(1);
  const std::string answer = Accept(caller.Offer(HostCaps().AllAudio()), HostCaps().AllAudio());
  // Opus leads, so telephone events come at its clock (RFC 4733 section 2.1).
  EXPECT_THAT(LinesOf(answer, "m="), ElementsAre("m=audio 4000 RTP/AVP 111 99 117 118 119 9 8 0 18 15 4 98 96 120"));
  EXPECT_THAT(LinesOf(answer, "a=rtpmap:96"), ElementsAre("a=rtpmap:96 telephone-event/48000"));
  // Twelve records for the fourteen types of the m= line, in its order: the events on 96 and RED
  // on 120 get none. The three 4s are the G7221 formats 117, 118 and 119.
  EXPECT_THAT(codecs, ElementsAre(14, 12, 4, 4, 4, 3, 1, 0, 9, 7, 6, 13));
  EXPECT_THAT(cleared, testing::Each(true));
  const SipChanAudioParam& opus = Opened(SIP_E_MEDIA_AUDIO, SIP_E_CHAN_DIR_RX).u.stAudio;
  EXPECT_EQ(opus.ulRate, 40u);
  EXPECT_TRUE(opus.bNetAdaptation && opus.bRed);
  EXPECT_EQ(caller.ReceiveAnswer(answer), SIP_E_OK);
  EXPECT_EQ(SipChanGetSdpStatus(caller.id), SIPCHAN_E_SDPOASTATE_COMAREOK);
}

TEST_F(Audio, NegotiatesEachCodecsParameters) {
  // offer is what follows RTP/AVP in the m= line, with the attribute lines after it; inAnswer is
  // one line that the answer must contain. Among the rows, iLBC without a mode is answered with
  // mode 30, 352 is beyond the RTP payload types and is passed over for 9, and PCMU offered on
  // both 96 and 0 is taken on 0.
  const struct {
    const char* offer;
    const char* inAnswer;
    uint32_t codec;
    // As in the channel record: 0 for a codec on its static number, otherwise the number offered.
    uint32_t payloadType;
  } cases[] = {
      {"97\na=rtpmap:97 iLBC/8000\na=fmtp:97 mode=20\n", "a=fmtp:97 mode=20", SIP_E_AUDIO_CODEC_ILBC, 97},
      {"97\na=rtpmap:97 iLBC/8000\n", "a=fmtp:97 mode=30", SIP_E_AUDIO_CODEC_ILBC, 97},
      {"18\n", "a=fmtp:18 annexb=no", SIP_E_AUDIO_CODEC_G729A, 0},
      {"4\na=rtpmap:4 G723/8000\n", "m=audio 4000 RTP/AVP 4", SIP_E_AUDIO_CODEC_G7231, 0},
      {"96\na=rtpmap:96 opus/48000/2\na=fmtp:96 useinbandfec=1\n", "a=fmtp:96 maxcodedaudiobandwidth=24000",
       SIP_E_AUDIO_CODEC_OPUS, 96},
      {"96\na=rtpmap:96 G7221/16000\na=fmtp:96 bitrate=24000\n", "a=fmtp:96 bitrate=24000", SIP_E_AUDIO_CODEC_G7221,
       96},
      {"96\na=rtpmap:96 opus/48000\n", "a=rtpmap:96 opus/48000/2", SIP_E_AUDIO_CODEC_OPUS, 96},
      {"96\na=rtpmap:96 MP4A-LATM/90000\na=fmtp:96 profile-level-id=24;object=23\n", "a=rtpmap:96 MP4A-LATM/90000",
       SIP_E_AUDIO_CODEC_AAC, 96},
      {"0 97 96\na=rtpmap:97 telephone-event/8000\na=rtpmap:96 telephone-event/48000\n", "m=audio 4000 RTP/AVP 0 97",
       SIP_E_AUDIO_CODEC_G711U, 0},
      {"352 9\na=rtpmap:352 opus/48000\n", "m=audio 4000 RTP/AVP 9", SIP_E_AUDIO_CODEC_G722, 0},
      {"96\na=rtpmap:96 PCMU/8000\n", "m=audio 4000 RTP/AVP 96", SIP_E_AUDIO_CODEC_G711U, 96},
      {"96 0\na=rtpmap:96 PCMU/8000\n", "m=audio 4000 RTP/AVP 0", SIP_E_AUDIO_CODEC_G711U, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offer);
    EXPECT_THAT(LinesOf(Accept(Sdp(std::string("m=audio 5000 RTP/AVP ") + c.offer), HostCaps().AllAudio())),
                Contains(c.inAnswer));
    const SipChanAudioParam& audio = Opened(SIP_E_MEDIA_AUDIO, SIP_E_CHAN_DIR_TX).u.stAudio;
    EXPECT_EQ(audio.enCodec, c.codec);
    EXPECT_EQ(audio.ulPayloadType, c.payloadType);
  }
}

// Telephone events are common to both sides but carry no speech: with PCMU against PCMA no codec
// is left to talk with, and the answer fails.
TEST_F(Audio, FailsWithoutACommonCodecEvenWhenDtmfIsCommon) {
  call->Answer(Sdp("m=audio 5000 RTP/AVP 0 101\na=rtpmap:101 telephone-event/8000\n"), HostCaps().Pcma().Dtmf());
  EXPECT_EQ(call->result, SIP_E_ERR_NO_CAPABILITY);
  EXPECT_EQ(SipChanGetSdpStatus(call->id), SIPCHAN_E_SDPOASTATE_COMARENOK);
}

TEST_F(Audio, LeavesOutACodecWithoutPriority) {
  HostCaps caps;
  // PCMU stays present in the capabilities; the missing priority alone keeps it out of the offer.
  caps.Pcmu().Pcma()->stAudio.ausPriority[SIP_E_AUDIO_SLOT_G711U_64K] = SIP_D_NO_ENTRY;
  EXPECT_THAT(LinesOf(call->Offer(caps), "m="), ElementsAre("m=audio 4000 RTP/AVP 8"));
}

TEST_F(Audio, KeepsOnlyAsManyAacFormatsAsFit) {
  std::string formats, attributes;
  // Twenty formats, 96 to 115, each with a config of 400 characters: both the count and the length
  // go beyond what is kept.
  for (int type = 96; type < 116; ++type) {
    const std::string number = std::to_string(type);
    formats += " " + number;
    attributes += "a=rtpmap:" + number + " MP4A-LATM/90000\na=fmtp:" + number +
                  " profile-level-id=24;config=" + std::string(400, 'A') + "\n";
  }
  Accept(Sdp("m=audio 5000 RTP/AVP" + formats + "\n" + attributes), HostCaps().AllAudio());
  const auto remote = call->Remote();
  // Five formats are kept, so index 4 is the last, and its config is held to a length of 10.
  EXPECT_EQ(remote->stMediaCaps.stAudio.ucAacCount, 5);
  EXPECT_EQ(remote->stMediaCaps.stAudio.astAac[4].ulConfigLength, 10u);
}

TEST_F(Audio, AnswersWithItsOwnCodecsOnTheOfferedPayloadTypesInLocalMode) {
  // Set before the answer is made, as it decides how the two sides are compared. PCMA and Opus are
  // then answered on the peer's 8 and 96, although the host itself numbers Opus 111.
  SIP_SetCompareMode(SIP_E_COMPARE_LOCAL);
  HostCaps caps;
  caps.AllAudio();
  std::vector<uint32_t> opusTypes;
  host.On<&SipCallFnS::pfnAudioReceiveParams>([&](uint32_t, const SipChanParam* params, uint32_t count) {
    for (const SipChanParam& param : std::span(params, count)) {
      if (param.u.stAudio.enCodec == SIP_E_AUDIO_CODEC_OPUS) opusTypes.push_back(param.u.stAudio.ulPayloadType);
    }
  });
  // G.719 offered on a dynamic type, and no RED at all: neither is answered on our own types.
  const std::string offer =
      Sdp("m=audio 5000 RTP/AVP 8 96 97\na=rtpmap:96 opus/48000/2\na=rtpmap:97 G719/48000/1\na=fmtp:97 CBR=64000\n");
  EXPECT_THAT(LinesOf(Accept(offer, caps), "m="), ElementsAre("m=audio 4000 RTP/AVP 8 96"));
  EXPECT_THAT(opusTypes, ElementsAre(96));

  // Choosing the receive codec has left the stored priorities alone.
  SipChanResetSdpStatus(call->id);
  ASSERT_EQ(SipChanResetLocalCap(call->id), SIP_E_OK);
  const auto local = std::make_unique<SipCapBlock>();
  ASSERT_EQ(SipChanGetCurrLocalCap(call->id, local.get()), SIP_E_OK);
  // Opus leads the host's order, so its stored priority is 0, and it must still be 0 after an
  // offer led by PCMA was answered.
  EXPECT_EQ(local->stMediaCaps.stAudio.ausPriority[SIP_E_AUDIO_SLOT_OPUS], 0);
  EXPECT_EQ(local->stMediaCaps.stAudio.stOpus.ulBitRate, 40u);
}

}  // namespace

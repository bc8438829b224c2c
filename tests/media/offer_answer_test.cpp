/*
 * Checks how a call reads offers and answers, what it sends back, and what the host is shown on
 * the way. Most tests hand SDP text to the fixture's call, then look at the lines of the returned
 * body, at the state that the SipChan functions report, or at the channel records that Accept
 * leaves behind. Several run more than one exchange on the same call, because they test what one
 * exchange leaves for the next. The direction table is checked without a call.
 */
#include <algorithm>
#include <cstring>
#include <set>

#include "media/channel/comparison.h"
#include "media/sdp_adapter/media_list.h"
#include "media_test.h"

namespace {

using OfferAnswer = MediaTest;

TEST_F(OfferAnswer, TellsWhatAReofferWants) {
  HostCaps caps;
  caps.Pcma().H264();
  const struct {
    std::string offer;
    SipChanModifyAim aim;
    const char* direction;
    // While the peer holds the call, the tx channel is still opened, but marked as virtual.
    bool txVirtual;
  } steps[] = {
      {kPcmaLine, SIPCHAN_E_AIM_GENERAL, "a=sendrecv", false},
      {kPcmaLine + "a=recvonly\n", SIPCHAN_E_AIM_GENERAL, "a=sendonly", false},
      {kPcmaLine + "a=sendonly\n", SIPCHAN_E_AIM_BE_HELD, "a=recvonly", true},
      {kPcmaLine + "a=inactive\n", SIPCHAN_E_AIM_BE_HELD, "a=inactive", true},
      {kPcmaLine + "c=IN IP4 0.0.0.0\n", SIPCHAN_E_AIM_BE_HELD, "a=recvonly", true},
      {kPcmaLine + "c=IN IP4 0.0.0.0\na=recvonly\n", SIPCHAN_E_AIM_BE_HELD, "a=inactive", true},
      {kPcmaLine + "a=recvonly\n", SIPCHAN_E_AIM_CANCEL_BE_HELD, "a=sendonly", false},
      {kPcmaLine + "a=inactive\n", SIPCHAN_E_AIM_BE_HELD, "a=inactive", true},
      {kPcmaLine, SIPCHAN_E_AIM_CANCEL_BE_HELD, "a=sendrecv", false},
      {kPcmaLine + kH264Lines, SIPCHAN_E_AIM_ADD_VIDEO, "a=sendrecv", false},
      {kPcmaLine + kH264Lines, SIPCHAN_E_AIM_GENERAL, "a=sendrecv", false},
      {kPcmaLine + "m=video 0 RTP/AVP 102\n", SIPCHAN_E_AIM_DEL_VIDEO, "a=sendrecv", false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.offer);
    // The offer is first received alone, since the aim can be read only until the offer is
    // answered. After Accept it is SIPCHAN_E_AIM_NO_OFFER.
    ASSERT_EQ(call->ReceiveOffer(Sdp(step.offer)), SIP_E_OK);
    EXPECT_EQ(SipChanGetRmtModifyAim(call->id), step.aim);
    EXPECT_THAT(LinesOf(Accept(Sdp(step.offer), caps)),
                testing::IsSupersetOf({step.direction, "m=audio 4000 RTP/AVP 8"}));
    EXPECT_EQ(Opened(SIP_E_MEDIA_AUDIO, SIP_E_CHAN_DIR_TX).bIsVirtualChan, step.txVirtual);
    EXPECT_EQ(SipChanGetRmtModifyAim(call->id), SIPCHAN_E_AIM_NO_OFFER);
  }
}

TEST(Directions, AreWhatBothSidesAllow) {
  // Rows are the local direction and columns the remote one, each seen from its own side. 0 leaves
  // the choice to the other side, 3 stops both ways, and 1 and 2 are opposite. Local 0 with remote
  // 1 gives 2, local 1 with remote 2 gives 1, and two sides that both have 1 share nothing, which
  // gives 3.
  constexpr uint32_t kCommon[4][4] = {{0, 2, 1, 3}, {1, 3, 1, 3}, {2, 2, 3, 3}, {3, 3, 3, 3}};
  for (uint32_t local = 0; local < 4; ++local) {
    for (uint32_t remote = 0; remote < 4; ++remote) {
      EXPECT_EQ(SipChanReturnDirCmpResult(local, remote), kCommon[local][remote]) << local << remote;
    }
  }
}

TEST_F(OfferAnswer, AnswersEveryLineInItsPlace) {
  const std::string offer = Sdp("m=audio 0 RTP/AVP 0\nm=image 5010 udptl t38\n" + kPcmaLine +
                                "m=audio 5006 RTP/AVP 8\nm=video 0 RTP/AVP 102\n"
                                "m=application 5008 TCP/BFCP *\na=floorctrl:c-s\na=setup:actpass\n");
  // Six lines come in and six go out in the same order. The first audio line stays refused
  // although the host has its codec, because it was offered with port 0. Of the two usable audio
  // lines the first is taken and the second gets port 0.
  EXPECT_THAT(LinesOf(Accept(offer, HostCaps().Pcma().Pcmu().H264()), "m="),
              ElementsAre("m=audio 0 RTP/AVP 0", "m=image 0 udptl t38", "m=audio 4000 RTP/AVP 8", "m=audio 0 RTP/AVP 8",
                          "m=video 0 RTP/AVP 102", "m=application 0 TCP/BFCP *"));
  // Port 5000 proves that the channel goes to the accepted line and not to the spare one at 5006.
  EXPECT_EQ(Opened(SIP_E_MEDIA_AUDIO, SIP_E_CHAN_DIR_TX).u.stAudio.stRemoteAddr.usRtpPort, 5000);
}

// RFC 3264 sections 6 and 8: a line of a media, transport or format that we cannot name keeps its place as it was
// offered, refused in the answer and in each re-offer after it.
TEST_F(OfferAnswer, RefusesWhatItCannotNameAsItWasOffered) {
  const std::string offer = Sdp("m=message 5010 TCP/MSRP *\n" + kPcmaLine +
                                "m=video 5012 UDP/TLS/RTP/SAVPF 96 97\na=rtpmap:96 H264/90000\n"
                                "m=application 5014 UDP/DTLS/SCTP webrtc-datachannel\nm=hologram 5016 RTP/AVP 0\n");
  const Lines declined = {"m=message 0 TCP/MSRP *", "m=video 0 UDP/TLS/RTP/SAVPF 96 97",
                          "m=application 0 UDP/DTLS/SCTP webrtc-datachannel", "m=hologram 0 RTP/AVP 0"};
  EXPECT_THAT(LinesOf(Accept(offer, HostCaps().Pcma().H264()), "m="),
              ElementsAre(declined[0], "m=audio 4000 RTP/AVP 8", declined[1], declined[2], declined[3]));
  const Lines reoffered = LinesOf(call->Offer(HostCaps().Pcma()), "m=");
  // The video line also stays refused in its place, but it is written differently here: as RTP/AVP
  // with type 96 alone, not with the transport and formats of the peer.
  EXPECT_THAT(reoffered,
              ElementsAre(declined[0], "m=audio 4000 RTP/AVP 8", "m=video 0 RTP/AVP 96", declined[2], declined[3]));
}

// RFC 4733 section 2.1 and RFC 3264 section 8.3.2: the telephone events that a re-offer adds beside Opus take a type
// that neither side has used on the line.
TEST_F(OfferAnswer, AReofferAddsTelephoneEventsAtTheOpusClockOnAFreeType) {
  Accept(Sdp("m=audio 5000 RTP/AVP 96 100\na=rtpmap:96 opus/48000/2\na=rtpmap:100 telephone-event/48000\n"),
         HostCaps().AllAudio());
  // The peer used 96 and 100 on this line, so 97 is the type expected for the added events.
  const std::string reoffer = call->Offer(HostCaps().AllAudio());
  EXPECT_THAT(LinesOf(reoffer, "a=rtpmap:9"), Contains("a=rtpmap:97 telephone-event/48000"));
  EXPECT_THAT(LinesOf(reoffer, "a=rtpmap:96"), IsEmpty());
}

TEST_F(OfferAnswer, AReofferKeepsTheLinesAndCountsTheVersionUp) {
  const std::string offer = call->Offer(HostCaps().Pcma().H264());
  ASSERT_EQ(call->ReceiveAnswer(Sdp(kPcmaLine + kH264Lines)), SIP_E_OK);
  const std::string reoffer = call->Offer(HostCaps().Pcma().AuxH264());
  // The second set of capabilities has aux but no main video. The main line therefore stays with
  // port 0, and aux is added behind it with its own port.
  EXPECT_THAT(LinesOf(reoffer, "m="),
              ElementsAre("m=audio 4000 RTP/AVP 8", "m=video 0 RTP/AVP 106 107", "m=video 4004 RTP/AVP 106 107"));
  const std::string origin = LinesOf(offer, "o=").at(0);
  // This has to hold before going on, as the cut below relies on finding " 0 IN ". The new origin
  // keeps the session id and differs only in the version, 1 in place of 0.
  ASSERT_THAT(origin, testing::MatchesRegex("o=tavrel [0-9]+ 0 IN IP4 127\\.0\\.0\\.1"));
  const std::string reorigin = origin.substr(0, origin.find(" 0 IN ")) + " 1 IN IP4 127.0.0.1";
  EXPECT_THAT(LinesOf(reoffer), testing::IsSupersetOf(std::vector<std::string>{reorigin, "a=content:slides"}));
}

TEST_F(OfferAnswer, EachCallHasAnOriginIdOfItsOwnThatReadsAsSigned) {
  std::set<uint64_t> ids;
  for (int round = 0; round < 8; ++round) {
    // Each call is gone before the next one is made, so the ids have to differ between calls that
    // never live at the same time.
    MediaCall other(kUserId + 1);
    const std::string origin = LinesOf(other.Offer(HostCaps().Pcma()), "o=").at(0);
    // The id lies between the first space and " 0 IN ". In "o=x 57 0 IN" these are at 3 and 6, so
    // 6 - 3 - 1 = 2 characters are taken from 4 on.
    const std::string id = origin.substr(origin.find(' ') + 1, origin.find(" 0 IN ") - origin.find(' ') - 1);
    ASSERT_THAT(id, testing::MatchesRegex("[0-9]+"));
    // An id above this limit would turn negative for a peer that reads it into a signed 64-bit
    // number.
    EXPECT_LE(std::stoull(id), uint64_t{INT64_MAX});
    ids.insert(std::stoull(id));
  }
  EXPECT_EQ(ids.size(), 8U);
}

TEST_F(OfferAnswer, ReadsEachOfSeveralAnswersToOneOffer) {
  call->Offer(HostCaps().Pcma().H264());
  ASSERT_EQ(call->ReceiveAnswer(Sdp(kPcmaLine)), SIP_E_OK);
  EXPECT_FALSE(SipChanIsVideoCall(call->id));
  // The offer still stands after the first answer, so a second answer can bring in the video that
  // the first left out.
  ASSERT_EQ(call->ReceiveAnswer(Sdp(kPcmaLine + kH264Lines + "a=label:3\n")), SIP_E_OK);
  EXPECT_TRUE(SipChanIsVideoCall(call->id));
  EXPECT_EQ(SipChanGetStreamId(call->id, SIP_E_MEDIA_VIDEO), 3u);
}

TEST_F(OfferAnswer, FindsThePeersAddress) {
  const struct {
    const char* connection;
    uint32_t family;
    const char* address;
  } cases[] = {
      {"c=IN IP4 127.0.0.3\n", SIP_E_CHAN_FAMILY_IPV4, "127.0.0.3"},
      {"c=IN IP6 ::1\n", SIP_E_CHAN_FAMILY_IPV6, "::1"},
      {"c=IN IP4 localhost\n", SIP_E_CHAN_FAMILY_IPV4, "127.0.0.2"},
  };
  for (const auto& c : cases) {
    Accept(Sdp(kPcmaLine + c.connection), HostCaps().Pcma());
    const SipChanMediaAddr& remote = Opened(SIP_E_MEDIA_AUDIO, SIP_E_CHAN_DIR_TX).u.stAudio.stRemoteAddr;
    EXPECT_EQ(remote.enFamily, c.family);
    EXPECT_STREQ(remote.aszAddr, c.address);
  }
}

TEST_F(OfferAnswer, OffersTheConfiguredMediaAddress) {
  // The address is set before the new call makes its offer. Its 16 bytes are in network order, so
  // a last byte of 1 reads as ::1.
  mediaCfg.stMediaAddr = {SIP_E_MEDIA_IPV6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}};
  EXPECT_THAT(LinesOf(MediaCall(1).Offer(HostCaps().Pcma()), "c="), ElementsAre("c=IN IP6 ::1"));
}

TEST_F(OfferAnswer, ReadsConferenceAttributes) {
  call->ReceiveOffer(Sdp("a=confid:" + std::string(128, '1') + "\n" + kPcmaLine));
  EXPECT_FALSE(SipChanHaveConfId(call->id));
  call->ReceiveOffer(Sdp("a=confid:42\na=Conference-Info:Conf-serv/3GPP\n" + kPcmaLine));
  EXPECT_TRUE(SipChanHaveConfId(call->id));
  SipConfParam param{};
  // The param is read as well as written: while bIsFocus is false the result is false, although
  // the body has the attribute.
  EXPECT_FALSE(SipChanHaveConferenceInfo(call->id, &param));
  param.bIsFocus = true;
  EXPECT_TRUE(SipChanHaveConferenceInfo(call->id, &param));
  EXPECT_STREQ(param.acConfInfo, "Conf-serv/3GPP");
}

TEST_F(OfferAnswer, ABodyThatCannotBeReadLeavesTheDialogsLines) {
  call->Offer(HostCaps().Pcma().H264());
  // Three bodies fail in different ways: one is no SDP at all, one has an attribute without its
  // value, and one has a line of more than 65536 characters. The two lines of our own offer
  // outlast each of them.
  for (const std::string& body : {std::string("hello"), Sdp(kPcmaLine + "a=ice-pwd\n"),
                                  Sdp(kPcmaLine + "a=x:" + std::string(65536, 'x') + "\n")}) {
    EXPECT_EQ(call->ReceiveOffer(body), SIP_E_FAILED);
    EXPECT_EQ(call->list->nodes.size(), 2u);
  }
}

TEST_F(OfferAnswer, RefusesStepsOutOfTurn) {
  const auto block = std::make_unique<SipCapBlock>();
  EXPECT_EQ(SipChanGetCurrLocalCap(call->id, block.get()), SIP_E_ERR_NO_CAPABILITY);
  SipChanCurrLocalCap current;  // As the call layer asks: logged as the entry logs it.
  EXPECT_EQ(current.Take(call->id), SIP_E_ERR_NO_CAPABILITY);
  const auto stateError = testing::AllOf(testing::Field(&LogRecord::function, "SipChanGetCurrLocalCap"),
                                         testing::Field(&LogRecord::text, "error sdp state[0]"));
  // The call to the entry and the one to Take both log under the entry's name, so the same record
  // is expected twice.
  EXPECT_THAT(host.log.Records(), testing::Contains(stateError).Times(2));
  EXPECT_EQ(SipChanResetLocalCap(call->id), SIP_E_ERR_NO_LOCAL_CAP);
  EXPECT_EQ(call->ReceiveAnswer(Sdp(kPcmaLine)), SIP_E_FAILED);
  EXPECT_EQ(SipChanSetRemoteCap(call->id + 1, block.get()), SIP_E_ERR_PARAM);
  EXPECT_EQ(SipChanGetSdpStatus(call->id + 1), SIPCHAN_E_SDPOASTATE_BUTT);
}

TEST_F(OfferAnswer, TheHostMayChangeTheCommonSet) {
  host.On<&SipCallFnS::pfnCapabilityCompared>([](uint32_t, SipCapCmpRecord* record) {
    EXPECT_TRUE(record->stCommonSet.bIsAnswer);
    // What the host leaves in the common set decides the answer. Types 0 and 8 are both offered
    // and supported, and with this bit cleared only 8 remains.
    record->stCommonSet.stAudio.ulCodecs &= ~SIP_D_AUDIO_G711U_64K;
  });
  EXPECT_THAT(LinesOf(call->Answer(Sdp("m=audio 5000 RTP/AVP 0 8\n"), HostCaps().Pcma().Pcmu()), "m="),
              ElementsAre("m=audio 4000 RTP/AVP 8"));
}

// Whether every byte of the part is 0.
template <typename Part>
bool IsClear(const Part& part) {
  // The object is read as raw bytes, so padding counts too.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&part);
  return std::all_of(bytes, bytes + sizeof(part), [](unsigned char byte) { return byte == 0; });
}

// A comparison keeps its record for the next, and the host may have written over all of it in between.
TEST_F(OfferAnswer, EachComparisonShowsTheHostOnlyItsOwnSets) {
  int compared = 0;
  host.On<&SipCallFnS::pfnCapabilityCompared>([&](uint32_t, SipCapCmpRecord* record) {
    // The first comparison only fills the record with 0xab. The checks below run in the second,
    // where any such byte would be one left from the first.
    if (compared++ == 0) {
      std::memset(&record->stRemoteSet, 0xab, sizeof(record->stRemoteSet));
      std::memset(&record->stLocalSet, 0xab, sizeof(record->stLocalSet));
      std::ranges::fill(record->stCommonSet.aucReserved2, 0xab);
      std::memset(&record->stCommonSet.stRdc, 0xab, sizeof(record->stCommonSet.stRdc));
      std::memset(&record->stCommonSet.stBfcp, 0xab, sizeof(record->stCommonSet.stBfcp));
      return;
    }
    for (const MediaCapSet* set : {&record->stRemoteSet, &record->stLocalSet, &record->stCommonSet}) {
      EXPECT_TRUE(IsClear(set->aucReserved1) && IsClear(set->aucReserved2) && IsClear(set->aucReserved3) &&
                  IsClear(set->stBfcp));
    }
    EXPECT_TRUE(IsClear(record->stCommonSet.stRdc));
    EXPECT_TRUE(IsClear(record->stLocalSet.stVideo) && IsClear(record->stLocalSet.stAux) &&
                IsClear(record->stLocalSet.stRdc));
    // Clearing must not cost the real content: the codec of this offer still has to be there.
    EXPECT_EQ(record->stRemoteSet.stAudio.ulCodecs, SIP_D_AUDIO_G711A_64K);
  });
  HostCaps caps;
  caps.Pcma();
  // Both answers are alike, so what the host writes into the remote and local sets does not reach
  // them.
  EXPECT_THAT(LinesOf(call->Answer(Sdp(kPcmaLine), caps), "m="), ElementsAre("m=audio 4000 RTP/AVP 8"));
  EXPECT_THAT(LinesOf(call->Answer(Sdp(kPcmaLine), caps), "m="), ElementsAre("m=audio 4000 RTP/AVP 8"));
  EXPECT_EQ(compared, 2);
}

// A comparison that no host is shown leaves the kept record as it is, so one shown after it still clears what the
// host wrote before.
TEST_F(OfferAnswer, AComparisonNoHostSeesLeavesTheHostsBytesForTheNextToClear) {
  int shown = 0;
  // The callback has a name because it is installed twice with the same counter. Of the three
  // answers below, the middle one runs without it, so the count ends at 2.
  const auto compared = [&shown](uint32_t, SipCapCmpRecord* record) {
    if (shown++ == 0) {
      for (MediaCapSet* set : {&record->stRemoteSet, &record->stLocalSet, &record->stCommonSet}) {
        std::ranges::fill(set->aucReserved1, 0xab);
        std::ranges::fill(set->aucReserved3, 0xab);
        std::memset(&set->stBfcp, 0xab, sizeof(set->stBfcp));
      }
      return;
    }
    for (const MediaCapSet* set : {&record->stRemoteSet, &record->stLocalSet, &record->stCommonSet}) {
      EXPECT_TRUE(IsClear(set->aucReserved1) && IsClear(set->aucReserved3) && IsClear(set->stBfcp));
    }
  };
  HostCaps caps;
  caps.Pcma();
  host.On<&SipCallFnS::pfnCapabilityCompared>(compared);
  call->Answer(Sdp(kPcmaLine), caps);
  host.Off<&SipCallFnS::pfnCapabilityCompared>();
  EXPECT_THAT(LinesOf(call->Answer(Sdp(kPcmaLine), caps), "m="), ElementsAre("m=audio 4000 RTP/AVP 8"));
  host.On<&SipCallFnS::pfnCapabilityCompared>(compared);
  call->Answer(Sdp(kPcmaLine), caps);
  EXPECT_EQ(shown, 2);
}

TEST_F(OfferAnswer, ReadsEachBodyOverNothingThatAnEarlierOneLeft) {
  // The first body fails after its session lines and a key are read: the session's block is left clear.
  const std::string key = "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:MDEyMzQ1Njc4OWFiY2RlZmdoaWpBQkNERUZHSElK\n";
  // The faulty a=ice-pwd comes last, so that the conference id and the key have been read by the
  // time the body fails.
  ASSERT_EQ(call->ReceiveOffer(Sdp("a=confid:42\n" + kPcmaLine + key + "a=ice-pwd\n")), SIP_E_FAILED);
  const SipCapBlock clear{};
  EXPECT_EQ(std::memcmp(call->Remote().get(), &clear, sizeof clear), 0);
  ASSERT_EQ(call->ReceiveOffer(Sdp(kPcmaLine)), SIP_E_OK);
  EXPECT_FALSE(SipChanHaveConfId(call->id));
  // A later body is read into a block of its own, and one that cannot be read leaves the session's as it was.
  ASSERT_EQ(call->ReceiveOffer(Sdp("a=confid:42\n" + kPcmaLine + kH264Lines + "a=label:3\n")), SIP_E_OK);
  ASSERT_EQ(call->ReceiveOffer(Sdp(kPcmaLine + "a=ice-pwd\n")), SIP_E_FAILED);
  // The id and the label come from the readable body before the failed one.
  EXPECT_TRUE(SipChanHaveConfId(call->id));
  EXPECT_EQ(SipChanGetStreamId(call->id, SIP_E_MEDIA_VIDEO), 3u);
  ASSERT_EQ(call->ReceiveOffer(Sdp(kPcmaLine)), SIP_E_OK);
  EXPECT_FALSE(SipChanHaveConfId(call->id));
  // A readable body replaces everything: without a label line the stream id goes from 3 back to 0.
  EXPECT_EQ(SipChanGetStreamId(call->id, SIP_E_MEDIA_VIDEO), 0u);
}

}  // namespace

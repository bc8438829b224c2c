/*
 * Drives the channel entry points of a call and checks, in exact order, what the host is asked to
 * do in return. Most tests feed the fixture's call an offer of audio and video, then open, update
 * or close its channels. A host failure is staged by putting one event text in refused, and a
 * callback can be replaced to end calls or to collect reports. Events pile up until TakeEvents
 * empties them, so a test that does not take them also sees those of earlier steps.
 */
#include <list>

#include "media_test.h"

namespace {

class Channels : public MediaTest {
 protected:
  Channels() { caps.Pcma().H264(); }

  HostCaps caps;
  const std::string videoOffer = Sdp(kPcmaLine + kH264Lines);
};

TEST_F(Channels, ReopensAudioUpdatesVideoAndClosesAll) {
  Accept(videoOffer, caps);
  // Accept has opened what was agreed, so nothing is pending until the next answer is made.
  EXPECT_FALSE(SipChanIsNeedOpenChan(call->id));
  TakeEvents();
  call->Answer(videoOffer, caps);
  EXPECT_TRUE(SipChanIsNeedOpenChan(call->id));
  SipChanOpenLogicChannel(call->id);
  EXPECT_THAT(TakeEvents(), ElementsAre("close audio rx", "close audio tx", "open audio tx", "open audio rx",
                                        "update video tx", "update video rx"));
  SipChanCloseLogicChannel(call->id);
  // The second close finds nothing open and adds no event: the list below has one close for each
  // of the four directions.
  SipChanCloseLogicChannel(call->id);
  EXPECT_THAT(TakeEvents(), ElementsAre("close audio rx", "close audio tx", "close video tx", "close video rx"));
}

TEST_F(Channels, ReopensVideoThatTheHostCannotUpdate) {
  Accept(videoOffer, caps);
  refused = "update video tx";
  Accept(videoOffer, caps);
  // The events of the first Accept were not taken, so only the last five are compared. The refused
  // tx update turns into a close and a new open of both directions, and Accept still sees
  // SIP_E_OK.
  EXPECT_THAT(Lines(events.end() - 5, events.end()),
              ElementsAre("update video tx", "close video tx", "close video rx", "open video rx", "open video tx"));
}

TEST_F(Channels, ClosesTheFirstDirectionWhenTheSecondFails) {
  call->Answer(videoOffer, caps);
  refused = "open audio rx";
  // A failure of audio hands the host's own code to the caller, and the tx direction that did open
  // is closed again.
  EXPECT_EQ(SipChanOpenLogicChannel(call->id), 99u);
  EXPECT_THAT(TakeEvents(), ElementsAre("open audio tx", "open audio rx", "close audio tx"));
  refused = "open video tx";
  // A failure of video is not returned. Video tx never opened, so it gets no close event.
  EXPECT_EQ(SipChanOpenLogicChannel(call->id), SIP_E_OK);
  SipChanCloseLogicChannel(call->id);
  EXPECT_THAT(TakeEvents(), ElementsAre("open audio tx", "open audio rx", "open video rx", "open video tx",
                                        "close video rx", "close audio rx", "close audio tx"));
}

TEST_F(Channels, SurvivesAHostThatEndsAndMakesCallsInACallback) {
  call->Answer(videoOffer, caps);
  std::list<MediaCall> others;
  int opens = 0;
  host.On<&SipCallFnS::pfnOpenChannel>([&](uint32_t, const SipChanParam*) {
    ++opens;
    call.reset();
    for (uint32_t user = 0; user < 7; ++user) others.emplace_back(user);
  });
  // The id is copied first, because call is empty once the callback has run.
  const uint32_t id = call->id;
  EXPECT_NE(SipChanOpenLogicChannel(id), SIP_E_OK);
  EXPECT_EQ(opens, 1);
  // The first new call got the id of the ended one, so a lookup by id would find a live call in
  // the middle of the open. The error and the single open show that the open does not go on with
  // it.
  EXPECT_EQ(others.front().id, id);
  SipChanCloseLogicChannel(id);
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST_F(Channels, ReportsTheAgreedLossProtection) {
  std::vector<std::pair<uint32_t, uint32_t>> reports;
  host.On<&SipCallFnS::pfnAntiLoss>([&](uint32_t, uint32_t stream, uint32_t dir, uint32_t kind) {
    EXPECT_EQ(dir, SIP_E_CHAN_DIR_BOTH);
    reports.emplace_back(stream, kind);
  });
  Accept(Sdp(kPcmaLine), caps);
  EXPECT_FALSE(SipChanHaveLocalNoStdCap(call->id));

  Accept(videoOffer, caps);
  SIP_SetAudioFec(true);
  SIP_SetVideoArqEnable(true, false);
  SipNoStdCap block{};
  ASSERT_EQ(SipChanGetLocalNoStdCap(call->id, &block), SIP_E_OK);
  EXPECT_FALSE(block.astAntiLoss[0].bPresent);
  EXPECT_EQ(block.astAntiLoss[2].enStream, SIP_E_NOSTD_STREAM_VIDEO);

  SIP_SetVideoSecVersion(false, true, false);
  // Our own block is handed back as the peer's, with entry 2 moved to the aux stream. The common
  // block then names that entry SIP_E_NOSTD_STREAM_AUX, which is another constant than the one
  // written here.
  block.astAntiLoss[2].enStream = SIP_E_NOSTD_STREAM_VIDEO_AUX;
  ASSERT_EQ(SipChanSetRmtNoStdCap(call->id, &block), SIP_E_OK);
  EXPECT_THAT(reports, ElementsAre(std::pair(SIP_E_ANTILOSS_STREAM_VIDEO, SIP_E_ANTILOSS_VERSION1),
                                   std::pair(SIP_E_ANTILOSS_STREAM_VIDEO, SIP_E_ANTILOSS_ARQ),
                                   std::pair(SIP_E_ANTILOSS_STREAM_AUDIO, SIP_E_ANTILOSS_AUDIO_FEC)));
  SipChanGetCommNoStdCap(call->id, &block);
  EXPECT_EQ(block.astAntiLoss[2].enStream, SIP_E_NOSTD_STREAM_AUX);
}

TEST_F(Channels, DisplaysASessionWithinTheBuffer) {
  Accept(videoOffer, caps);
  std::vector<char> whole(8192), small(40);
  SipChanDisplay(call->id, whole.data(), whole.size());
  EXPECT_THAT(whole.data(),
              testing::AllOf(HasSubstr("=Common Audio=======\r\nOverall Information \r\n[G711A_64K   0    0]"),
                             HasSubstr("[H264] Profile=66 Level=31 Pt=102 Pt_0=0 Pt_1=102")));
  // A buffer of 40 bytes gives 39, as the text is cut and one byte is kept for the terminator.
  EXPECT_EQ(SipChanDisplay(call->id, small.data(), small.size()), 39u);
}

TEST_F(Channels, DisplaysTheHostsMediaOnlyOnceTheHostHasGivenIt) {
  const auto section = [&](const std::string& title) {
    std::vector<char> text(16384);
    SipChanDisplay(call->id, text.data(), text.size());
    const std::string whole = text.data();
    const size_t start = whole.find("=" + title + "=");
    // The section ends before the next line that starts with "=". If there is none, the length
    // passes the end and substr stops there.
    return start == std::string::npos ? "missing" : whole.substr(start, whole.find("\r\n=", start) - start);
  };
  // Each of the host's sets is told apart by its level.
  caps.AuxH264();
  caps->stVideoDecode.astH264[0].usLevel = 40;
  caps->stAuxEncode.astH264[0].usLevel = 41;
  caps->stAuxDecode.astH264[0].usLevel = 42;
  const std::pair<std::string, std::string> sets[] = {
      {"Local Encode Video", "Level=31"},
      {"Local Decode Video", "Level=40"},
      {"Local Encode Aux", "Level=41"},
      {"Local Decode Aux", "Level=42"},
  };
  // Receiving the offer does not involve caps. They come in with the answer, so H264 shows up only
  // after Accept.
  ASSERT_EQ(call->ReceiveOffer(videoOffer), SIP_E_OK);
  for (const auto& [title, level] : sets) EXPECT_THAT(section(title), Not(HasSubstr("[H264]"))) << title;
  Accept(videoOffer, caps);
  for (const auto& [title, level] : sets) EXPECT_THAT(section(title), HasSubstr("[H264] Profile=66 " + level)) << title;
}

}  // namespace

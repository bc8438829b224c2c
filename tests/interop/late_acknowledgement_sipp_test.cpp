// The whole library as callee of SIPp, which is slow to end a change of the call while the host holds: it acknowledges
// the answer to its own re-INVITE late, or answers ours late.

#include <algorithm>
#include <string_view>

#include "support/call_rig.h"
#include "support/real_peers.h"

namespace {

class LateAcknowledgementOfSipp : public CallTest, public testing::WithParamInterface<bool> {
 protected:
  bool IsTcp() const { return GetParam(); }

  // Until `count` events begin so.
  bool Await(std::string_view start, int count = 1) {
    return host.PumpUntil([&] {
      return std::ranges::count_if(events, [&](const std::string& event) { return event.starts_with(start); }) >= count;
    });
  }

  void SetMedia(uint32_t id, uint32_t direction) {
    caps->astChanInfo[SIP_E_CHAN_AUDIO].enDir = direction;
    EXPECT_EQ(SIP_SetLocalCap(id, caps.get(), 0), SIP_E_OK);
  }

  // Takes SIPp's call with sendrecv media, and gives its id, or 0 when none came.
  uint32_t Answer(const Sipp& sipp) {
    if (!Await("incoming")) {
      ADD_FAILURE() << sipp.Output();
      return 0;
    }
    const auto [appId, id] = *connectionIds.begin();
    SetMedia(id, SIP_E_MEDIA_DIR_SENDRECV);
    EXPECT_EQ(SIP_AccpetConnection(appId, id), SIP_E_OK);
    return id;
  }

  // Hangs up, and wants SIPp to have met all that its scenario asks for.
  void HangUp(uint32_t id, Sipp& sipp) {
    ASSERT_EQ(SIP_TearDownConnection(id), SIP_E_OK);
    ASSERT_TRUE(host.PumpUntil([&] { return sipp.HasExited(); }, 2 * kPatience)) << sipp.Output();
    EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output();
  }
};

// The hold is pressed as soon as the peer's re-INVITE has been accepted, and leaves once its ACK is in.
TEST_P(LateAcknowledgementOfSipp, HoldsOnceTheReInviteIsAcknowledged) {
  ASSERT_EQ(Start(), SIP_E_OK);
  Sipp sipp = Sipp::Client("acknowledges_reinvite_late", port, IsTcp());
  const uint32_t id = Answer(sipp);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(Await("modify-request 1 0 0")) << sipp.Output();
  SetMedia(id, SIP_E_MEDIA_DIR_SENDRECV);
  ASSERT_EQ(SIP_AccpetModification(id), SIP_E_OK);
  SetMedia(id, SIP_E_MEDIA_DIR_SENDONLY);
  ASSERT_EQ(SIP_ModifyConnection(id, SIP_E_MODIFY_HOLD), SIP_E_OK);

  ASSERT_TRUE(Await("modified", 2)) << sipp.Output();
  EXPECT_THAT(events, testing::ElementsAre("incoming", "connected 1", "modify-request 1 0 0", "modified 1 0 1",
                                           "modified 1 0 1"));
  HangUp(id, sipp);
}

// The hold is pressed while our own re-INVITE waits for its answer, which picks the PCMA that the hold drops.
TEST_P(LateAcknowledgementOfSipp, HoldsOnceItsOwnReInviteIsAnswered) {
  ASSERT_EQ(Start(), SIP_E_OK);
  Sipp sipp = Sipp::Client("answers_reinvite_late", port, IsTcp());
  const uint32_t id = Answer(sipp);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(Await("connected")) << sipp.Output();
  ASSERT_EQ(SIP_ModifyConnection(id, SIP_E_MODIFY_GENERAL), SIP_E_OK);
  HostCaps holding;
  holding.Pcmu();
  holding->astChanInfo[SIP_E_CHAN_AUDIO].enDir = SIP_E_MEDIA_DIR_SENDONLY;
  EXPECT_EQ(SIP_SetLocalCap(id, holding.get(), 0), SIP_E_OK);
  ASSERT_EQ(SIP_ModifyConnection(id, SIP_E_MODIFY_HOLD), SIP_E_OK);

  ASSERT_TRUE(Await("modified", 2)) << sipp.Output();
  EXPECT_THAT(events, testing::ElementsAre("incoming", "connected 1", "modified 1 0 1", "modified 1 0 1"));
  HangUp(id, sipp);
}

INSTANTIATE_TEST_SUITE_P(Over, LateAcknowledgementOfSipp, testing::Bool(),
                         [](const auto& run) { return run.param ? "Tcp" : "Udp"; });

}  // namespace

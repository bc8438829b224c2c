// The whole library as callee of SIPp, which acknowledges the answer to its re-INVITE late while the host holds.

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
};

// The hold is pressed as soon as the peer's re-INVITE has been accepted, and leaves once its ACK is in.
TEST_P(LateAcknowledgementOfSipp, HoldsOnceTheReInviteIsAcknowledged) {
  ASSERT_EQ(Start(), SIP_E_OK);
  Sipp sipp = Sipp::Client("acknowledges_reinvite_late", port, IsTcp());
  ASSERT_TRUE(Await("incoming")) << sipp.Output();
  const auto [appId, id] = *connectionIds.begin();
  SetMedia(id, SIP_E_MEDIA_DIR_SENDRECV);
  ASSERT_EQ(SIP_AccpetConnection(appId, id), SIP_E_OK);
  ASSERT_TRUE(Await("modify-request 1 0 0")) << sipp.Output();
  SetMedia(id, SIP_E_MEDIA_DIR_SENDRECV);
  ASSERT_EQ(SIP_AccpetModification(id), SIP_E_OK);
  SetMedia(id, SIP_E_MEDIA_DIR_SENDONLY);
  ASSERT_EQ(SIP_ModifyConnection(id, SIP_E_MODIFY_HOLD), SIP_E_OK);

  ASSERT_TRUE(Await("modified", 2)) << sipp.Output();
  EXPECT_THAT(events, testing::ElementsAre("incoming", "connected 1", "modify-request 1 0 0", "modified 1 0 1",
                                           "modified 1 0 1"));
  ASSERT_EQ(SIP_TearDownConnection(id), SIP_E_OK);
  ASSERT_TRUE(host.PumpUntil([&] { return sipp.HasExited(); }, 2 * kPatience)) << sipp.Output();
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output();
}

INSTANTIATE_TEST_SUITE_P(Over, LateAcknowledgementOfSipp, testing::Bool(),
                         [](const auto& run) { return run.param ? "Tcp" : "Udp"; });

}  // namespace

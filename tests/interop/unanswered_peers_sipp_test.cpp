// The example host against SIPp scenarios of ours that insist on a session interval, repeat an INVITE late or refer
// the call elsewhere. Each scenario fails its call when the host leaves it waiting or answers what it must not.

#include <gmock/gmock.h>

#include "support/phone.h"

namespace {

TEST(SippThatInsistsOnASessionInterval, HasItOfferedInTheNextInvite) {
  const uint16_t port = FreePort();
  Sipp sipp = Sipp::Play("insists_on_session_interval", port, 0, 2);
  Phone phone;
  ASSERT_TRUE(phone.Does("call service@127.0.0.1:" + std::to_string(port), "connected"))
      << phone.Output() << sipp.Output();
  ASSERT_TRUE(phone.Does("hangup", "ended 0")) << phone.Output();
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

TEST(SippThatRepeatsItsInvite, HasTheLateRepeatAbsorbed) {
  Phone phone({.user = "service", .more = {"--auto-answer"}});
  Sipp sipp = Sipp::Play("late_invite_repeat", FreePort(), phone.port);
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
  EXPECT_TRUE(phone.Says("ended 0")) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

TEST(SippThatRefersItsCallee, HearsThatTheTransferFailed) {
  Phone phone({.user = "service", .more = {"--auto-answer"}});
  Sipp sipp = Sipp::Play("refers_to_nobody", FreePort(), phone.port);
  EXPECT_EQ(sipp.AwaitExit(2 * kPatience), 0) << sipp.Output() << phone.Output();
  EXPECT_TRUE(phone.Says("ended 0")) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

}  // namespace

// The example host against SIPp scenarios of ours that insist on a session interval, time out a refresh, repeat an
// INVITE late or refer the call elsewhere, and keep the REFER's subscription alive. Each scenario fails its call when
// the host leaves it waiting or answers what it must not.

#include <gmock/gmock.h>

#include "support/phone.h"

namespace {

TEST(SippThatInsistsOnASessionInterval, HasItOfferedInTheNextInvite) {
  const uint16_t port = FreePort();
  Sipp sipp = Sipp::Server("insists_on_session_interval", port, false);
  Phone phone;
  ASSERT_TRUE(phone.Does("call service@127.0.0.1:" + std::to_string(port), "connected"))
      << phone.Output() << sipp.Output();
  ASSERT_TRUE(phone.Does("hangup", "ended 0")) << phone.Output();
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// RFC 4028 section 10: a refresh answered 408 ends the call with BYE at once, and the host hears that status; the
// scenario waits for it far less long than the session would last. Over TCP, where nothing is retransmitted.
TEST(SippThatTimesOutARefresh, HasTheCallEndedAtOnce) {
  constexpr auto kUntilTheRefreshEnds = std::chrono::seconds(60);
  const uint16_t port = FreePort();
  Sipp sipp = Sipp::Server("times_out_a_refresh", port, true);
  Phone phone({.transport = "tcp", .more = {"--session-timer", "90"}});
  ASSERT_TRUE(phone.Does("call service@127.0.0.1:" + std::to_string(port), "connected"))
      << phone.Output() << sipp.Output();
  EXPECT_EQ(sipp.AwaitExit(kUntilTheRefreshEnds), 0) << sipp.Output() << phone.Output();
  EXPECT_TRUE(phone.Says("ended 408")) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

TEST(SippThatRepeatsItsInvite, HasTheLateRepeatAbsorbed) {
  Phone phone({.user = "service", .more = {"--auto-answer"}});
  Sipp sipp = Sipp::Client("late_invite_repeat", phone.port, false);
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
  EXPECT_TRUE(phone.Says("ended 0")) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

TEST(SippThatRefersItsCallee, HearsThatTheTransferFailed) {
  Phone phone({.user = "service", .more = {"--auto-answer"}});
  Sipp sipp = Sipp::Client("refers_to_nobody", phone.port, false);
  EXPECT_EQ(sipp.AwaitExit(2 * kPatience), 0) << sipp.Output() << phone.Output();
  EXPECT_TRUE(phone.Says("ended 0")) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// The transferor calls through the proxy, and the target rings for as long as the scenario runs, so the REFER's
// subscription lasts until the scenario ends it.
TEST(SippThatRefersItsCallee, RefreshesAndEndsTheReferSubscription) {
  const Kamailio server;
  Phone phone({.user = "service", .servers = {server.HostPort()}, .more = {"--auto-answer"}});
  Phone target({.user = "3000", .servers = {server.HostPort()}});
  ASSERT_TRUE(phone.Says("registered") && target.Says("registered"));
  Sipp sipp =
      Sipp::Client("refreshes_its_refer", server.port, false, 1, {"-key", "target", "3000@" + server.HostPort()});
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
  EXPECT_TRUE(target.Says("incoming")) << target.Output();
  EXPECT_TRUE(phone.Says("ended 0")) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
  EXPECT_EQ(target.Quit(), 0) << target.Output();
}

}  // namespace

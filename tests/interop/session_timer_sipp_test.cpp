// What the example phone says of its session timers, and how it ends calls, as SIPp sees them.

#include <gtest/gtest.h>

#include "support/phone.h"

namespace {

// The phone is the scenario's peer; both must end well.
void RunAgainst(const std::string& scenario, Phone& phone) {
  Sipp sipp = Sipp::Client(scenario, phone.port, false);
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
}

TEST(TimedPhoneToSipp, ListsTheExtensionsOfItsInvitesInItsAnswers) {
  Phone phone({.user = "service", .more = {"--session-timer", "90", "--100rel", "--auto-answer"}});
  RunAgainst("asks_a_timed_phone_what_it_supports", phone);
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

TEST(TimedPhoneToSipp, AsksForItsMinimumWhenTheIntervalIsShorter) {
  Phone phone({.user = "service", .more = {"--session-timer", "90"}});
  RunAgainst("asks_for_a_short_session_interval", phone);
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

TEST(PhoneToSipp, EndsARingingCallWhoseInviteExpires) {
  Phone phone({.user = "service"});
  RunAgainst("invites_with_a_short_expiry", phone);
  EXPECT_TRUE(phone.Says("ended 487")) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

}  // namespace

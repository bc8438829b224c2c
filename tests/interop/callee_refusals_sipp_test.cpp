// The example host refuses SIPp callers that it cannot serve, in the words the standards give for each case.

#include <gmock/gmock.h>

#include "support/phone.h"

namespace {

TEST(CalleeRefusals, NoCommonCodecIsCause88) {
  Phone phone({.user = "service", .more = {"--auto-answer"}});
  Sipp caller = Sipp::Client("offers_no_common_codec", phone.port, false);
  EXPECT_EQ(caller.AwaitExit(), 0) << caller.Output() << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

TEST(CalleeRefusals, ACallBeyondItsRoomIsToldToComeBackLater) {
  constexpr int kRoom = 160;  // Calls that the library holds at once.
  Phone phone({.user = "service"});
  Sipp callers = Sipp::Client("rings_until_refused", phone.port, false, kRoom + 1, {"-r", "200"});
  ASSERT_EQ(callers.AwaitExit(), 0) << callers.Output() << phone.Output();
  EXPECT_EQ(callers.Count("503 <-"), 1) << callers.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

}  // namespace

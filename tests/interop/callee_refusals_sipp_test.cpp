// The example host refuses SIPp callers that it cannot serve, in the words the standards give for each case.

#include <gmock/gmock.h>

#include "support/phone.h"

namespace {

// The first figure of a row of SIPp's statistics.
int Count(const std::string& output, const std::string& row) {
  const size_t start = output.rfind(row);
  if (start == std::string::npos) return 0;
  const size_t figure = output.find_first_of("0123456789", output.find(' ', start));
  return std::atoi(output.c_str() + figure);
}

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
  EXPECT_EQ(Count(callers.Output(), "503 <-"), 1) << callers.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

}  // namespace

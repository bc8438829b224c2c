// The example host against a SIPp caller whose offer has an o= line longer than a block of the SDP library's memory,
// each of its fields being shorter.

#include <gmock/gmock.h>

#include "support/phone.h"

namespace {

TEST(SippWithALongOrigin, HasItsOfferAnswered) {
  constexpr size_t kFieldLength = 9000;
  Phone phone({.user = "service", .more = {"--auto-answer"}});
  Sipp sipp = Sipp::Client("long_origin_caller", phone.port, false, 1,
                           {"-key", "origin_user", std::string(kFieldLength, 'u'), "-key", "origin_session",
                            std::string(kFieldLength, '1')});
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
  EXPECT_TRUE(phone.Says("ended 0")) << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

}  // namespace

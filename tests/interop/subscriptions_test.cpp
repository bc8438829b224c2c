// The example host as the peer of SIPp notifiers and watchers of our own.

#include <gtest/gtest.h>

#include "support/phone.h"

namespace {

class PhoneWithSippNotifier : public testing::TestWithParam<std::string> {
 protected:
  static bool IsTcp() { return GetParam() == "tcp"; }
};

TEST_P(PhoneWithSippNotifier, RefusesSubscriptionsToWhatItOnlyWatches) {
  Phone phone({.user = "service", .transport = GetParam()});
  Sipp sipp = Sipp::Client("subscribe_unserved_package", phone.port, IsTcp(), 2,
                           {"-inf", Sipp::ScenarioPath("unserved_packages.csv")});
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

INSTANTIATE_TEST_SUITE_P(Transports, PhoneWithSippNotifier, testing::Values("udp", "tcp"),
                         [](const auto& row) { return row.param; });

}  // namespace

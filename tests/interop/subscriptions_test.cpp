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

// Before the fault was mended, each NOTIFY that cut the time made the phone refresh within a second, and the 200 to
// that refresh gave back an hour for the next NOTIFY to cut.
TEST_P(PhoneWithSippNotifier, NeverRefreshesInTheFirstHalfOfTheTimeItIsGiven) {
  const uint16_t port = FreePort();
  Sipp sipp = Sipp::Server("shortening_notifier", port, IsTcp(), 2);
  Phone phone({.servers = {"127.0.0.1:" + std::to_string(port)}, .transport = GetParam()});
  ASSERT_TRUE(phone.Says("registered")) << phone.Output() << sipp.Output();
  ASSERT_TRUE(phone.Does("subscribe presence", "subscribed")) << phone.Output() << sipp.Output();
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

TEST_P(PhoneWithSippNotifier, InflatesACompressedResourceList) {
  const uint16_t port = FreePort();
  Sipp sipp = Sipp::Server("compressing_notifier", port, IsTcp(), 2);
  Phone phone({.servers = {"127.0.0.1:" + std::to_string(port)}, .transport = GetParam()});
  ASSERT_TRUE(phone.Says("registered")) << phone.Output() << sipp.Output();
  ASSERT_TRUE(phone.Does("subscribe contacts", "subscribed")) << phone.Output() << sipp.Output();
  EXPECT_TRUE(phone.Says("presence cy online")) << phone.Output() << sipp.Output();
  EXPECT_TRUE(phone.Says("presence dan dnd")) << phone.Output();
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

INSTANTIATE_TEST_SUITE_P(Transports, PhoneWithSippNotifier, testing::Values("udp", "tcp"),
                         [](const auto& row) { return row.param; });

}  // namespace

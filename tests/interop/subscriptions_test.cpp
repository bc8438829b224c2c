// The example host as the peer of SIPp notifiers and watchers of our own.

#include <gtest/gtest.h>
#include <ucsip/subscription.h>

#include <functional>

#include "support/phone.h"

namespace {

class SubscriptionsWithSipp : public testing::TestWithParam<std::string> {
 protected:
  static bool IsTcp() { return GetParam() == "tcp"; }

  // SIPp runs the scenario as registrar and notifier, for a REGISTER and a SUBSCRIBE. The phone registers with it and
  // subscribes to the package; then `check` runs, and both must end well.
  static void Watch(const std::string& scenario, const std::string& package,
                    const std::function<void(Phone&, Sipp&)>& check) {
    const uint16_t port = FreePort();
    Sipp sipp = Sipp::Server(scenario, port, IsTcp(), 2);
    Phone phone({.servers = {"127.0.0.1:" + std::to_string(port)}, .transport = GetParam()});
    ASSERT_TRUE(phone.Says("registered")) << phone.Output() << sipp.Output();
    ASSERT_TRUE(phone.Does("subscribe " + package, "subscribed")) << phone.Output() << sipp.Output();
    check(phone, sipp);
    EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
    EXPECT_EQ(phone.Quit(), 0) << phone.Output();
  }
};

TEST_P(SubscriptionsWithSipp, RefusesSubscriptionsToWhatItOnlyWatches) {
  Phone phone({.user = "service", .transport = GetParam()});
  Sipp sipp = Sipp::Client("subscribe_unserved_package", phone.port, IsTcp(), 2,
                           {"-inf", Sipp::ScenarioPath("unserved_packages.csv")});
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// RFC 3903 section 6: a phone serves no presence, so a PUBLISH of it is refused at once, not left to time out.
TEST_P(SubscriptionsWithSipp, RefusesPublicationsAtOnce) {
  Phone phone({.user = "service", .transport = GetParam()});
  Sipp sipp = Sipp::Client("publishes_to_a_phone", phone.port, IsTcp());
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// Before the fault was mended, each NOTIFY that cut the time made the phone refresh within a second, and the 200 to
// that refresh gave back an hour for the next NOTIFY to cut.
TEST_P(SubscriptionsWithSipp, NeverRefreshesInTheFirstHalfOfTheTimeItIsGiven) {
  Watch("shortening_notifier", "presence", [](Phone&, Sipp&) {});
}

// RFC 6665 section 4.1.2.4: the first NOTIFY may come before the answer to the SUBSCRIBE. The phone hears once that it
// is subscribed, whichever comes first.
TEST_P(SubscriptionsWithSipp, IsSubscribedOnceWhenTheNotifyComesFirst) {
  Watch("notifies_before_answering", "presence", [](Phone&, Sipp&) {});
}

TEST_P(SubscriptionsWithSipp, InflatesACompressedResourceList) {
  Watch("compressing_notifier", "contacts", [](Phone& phone, Sipp& sipp) {
    EXPECT_TRUE(phone.Says("presence cy online")) << phone.Output() << sipp.Output();
    EXPECT_TRUE(phone.Says("presence dan dnd")) << phone.Output();
  });
}

// RFC 3863 section 4.1.4: a tuple that is open with no note is online, and one that is closed is offline.
TEST_P(SubscriptionsWithSipp, ReadsOpenAndClosedWithoutNotes) {
  Watch("open_then_closed_notifier", "contacts", [](Phone& phone, Sipp& sipp) {
    EXPECT_TRUE(phone.Says("presence ann online")) << phone.Output() << sipp.Output();
    EXPECT_TRUE(phone.Says("presence ann offline")) << phone.Output();
  });
}

// RFC 6665 section 4.1.2.3: on its way out the phone ends each subscription, as it withdraws its registration.
TEST_P(SubscriptionsWithSipp, EndsThemWhenItQuits) {
  const uint16_t port = FreePort();
  Sipp sipp = Sipp::Server("awaits_the_end_of_the_subscription", port, IsTcp(), 2);
  Phone phone({.servers = {"127.0.0.1:" + std::to_string(port)}, .transport = GetParam()});
  ASSERT_TRUE(phone.Says("registered")) << phone.Output() << sipp.Output();
  ASSERT_TRUE(phone.Does("subscribe presence", "subscribed")) << phone.Output() << sipp.Output();
  ASSERT_TRUE(phone.Says("presence ann online")) << phone.Output() << sipp.Output();  // Its NOTIFY is answered.
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
}

// RFC 6665 section 4.1.3: a deactivated or timed-out subscription is made again, and a rejected one is left; the
// host hears of each end.
TEST_P(SubscriptionsWithSipp, SubscribesAgainAfterADeactivationOrATimeoutButNotAfterARejection) {
  const uint16_t port = FreePort();
  Sipp sipp = Sipp::Server("ending_notifier", port, IsTcp(), 4, {"-inf", Sipp::ScenarioPath("subscription_ends.csv")});
  Phone phone({.servers = {"127.0.0.1:" + std::to_string(port)}, .transport = GetParam()});
  ASSERT_TRUE(phone.Says("registered")) << phone.Output() << sipp.Output();
  ASSERT_TRUE(phone.Does("subscribe presence", "subscribed")) << phone.Output() << sipp.Output();
  EXPECT_TRUE(phone.Says("subscribe-failed " + std::to_string(SIP_E_SUB_ENDED_DEACTIVATED))) << phone.Output();
  EXPECT_TRUE(phone.Says("subscribe-failed " + std::to_string(SIP_E_SUB_ENDED_TIMEOUT))) << phone.Output();
  EXPECT_TRUE(phone.Says("subscribe-failed " + std::to_string(SIP_E_SUB_ENDED_REJECTED))) << phone.Output();
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// A 489 that leaves out its Allow-Events is still the notifier's refusal, not a failure of ours.
TEST_P(SubscriptionsWithSipp, ReportsA489WithoutAllowEvents) {
  const uint16_t port = FreePort();
  Sipp sipp = Sipp::Server("refuses_without_allow_events", port, IsTcp(), 2);
  Phone phone({.servers = {"127.0.0.1:" + std::to_string(port)}, .transport = GetParam()});
  ASSERT_TRUE(phone.Says("registered")) << phone.Output() << sipp.Output();
  EXPECT_TRUE(phone.Does("subscribe presence", "subscribe-failed 489")) << phone.Output() << sipp.Output();
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output() << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

INSTANTIATE_TEST_SUITE_P(Transports, SubscriptionsWithSipp, testing::Values("udp", "tcp"),
                         [](const auto& row) { return row.param; });

}  // namespace

// Blind transfers between the example host (1000) and baresip (2000) through Kamailio, to a second host (3000).

#include <gmock/gmock.h>

#include "support/phone.h"

namespace {

class TransferWithBaresip : public testing::Test {
 protected:
  // A failed ASSERT here skips the test body, but TearDown still runs and prints the output.
  void SetUp() override {
    ASSERT_TRUE(phone.Says("registered") && target.Says("registered"));
    ASSERT_TRUE(phone.Does("call 2000", "connected"));
    ASSERT_NE(baresip.AwaitEvent("CALL_ESTABLISHED"), "");
  }
  void TearDown() override {
    // Both phones quit before their output is printed, so that it includes what they wrote while
    // ending.
    EXPECT_EQ(phone.Quit(), 0);
    EXPECT_EQ(target.Quit(), 0);
    if (HasFailure()) ADD_FAILURE() << phone.Output() << "--\n" << target.Output() << baresip.Output();
  }

  // Comes first because the members below need its address when they are constructed, and it is
  // destroyed last.
  const Kamailio server;
  Baresip baresip{"2000", server};
  Phone phone{{.servers = {server.HostPort()}}};
  Phone target{{.user = "3000", .servers = {server.HostPort()}}};
};

TEST_F(TransferWithBaresip, WeSendItToTheTarget) {
  phone.WriteLine("transfer 3000@" + server.HostPort());
  ASSERT_TRUE(target.Says("incoming 2000"));
  ASSERT_TRUE(target.Does("answer", "connected"));
  EXPECT_TRUE(phone.Says("transferred") && phone.Says("ended"));
}

// Nobody has registered 4000, hence the 404. The hold then proves that the original call still
// works.
TEST_F(TransferWithBaresip, OurCallOutlivesATransferThatFails) {
  ASSERT_TRUE(phone.Does("transfer 4000@" + server.HostPort(), "transfer-failed 404"));
  EXPECT_TRUE(phone.Does("hold", "modified"));
}

TEST_F(TransferWithBaresip, ItSendsUsToTheTarget) {
  baresip.Command("transfer", "sip:3000@" + server.HostPort());
  ASSERT_TRUE(phone.Says("referred 3000"));
  ASSERT_TRUE(target.Says("incoming 1000"));
  ASSERT_TRUE(target.Does("answer", "connected") && phone.Says("connected"));
  EXPECT_THAT(baresip.AwaitEvent("CALL_CLOSED"), testing::HasSubstr("Call transfered"));
  // The first call ends once the new one is up; the hold below therefore has to reach the target,
  // not baresip.
  ASSERT_TRUE(phone.Says("ended 0"));
  EXPECT_TRUE(phone.Does("hold", "modified") && target.Says("modified"));
}

}  // namespace

// The example host with two SIPp servers: once the one it registered with has gone, its call and its line go to the
// other (RFC 3263 section 4.3), over UDP, where nothing but the call's own failure tells of it, and over TCP.

#include <gmock/gmock.h>

#include "support/phone.h"

namespace {

class NextServer : public testing::TestWithParam<bool> {};

TEST_P(NextServer, TakesTheCallAndTheLineOnceTheFirstHasGone) {
  const bool tcp = GetParam();
  const uint16_t firstPort = FreePort();
  const uint16_t nextPort = FreePort();
  Sipp first = Sipp::Server("registrar_that_goes", firstPort, tcp);
  Sipp next = Sipp::Server("takes_the_line_and_its_call", nextPort, tcp, 2);
  Phone phone({.servers = {"127.0.0.1:" + std::to_string(firstPort), "127.0.0.1:" + std::to_string(nextPort)},
               .transport = tcp ? "tcp" : "udp"});
  ASSERT_TRUE(phone.Says("registered")) << phone.Output() << first.Output();
  ASSERT_EQ(first.AwaitExit(), 0) << first.Output();
  // Over TCP the line hears at once that its link has gone, and registers again before it will call.
  if (tcp) {
    ASSERT_TRUE(phone.Says("registered 127.0.0.1:" + std::to_string(nextPort))) << phone.Output();
  }
  EXPECT_TRUE(phone.Does("call 2000", "connected")) << phone.Output() << next.Output();
  EXPECT_EQ(next.AwaitExit(), 0) << next.Output() << phone.Output();
  phone.Quit();
}

INSTANTIATE_TEST_SUITE_P(Transports, NextServer, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& transport) { return transport.param ? "Tcp" : "Udp"; });

}  // namespace

// The example host's credentials go where they were asked for: those for its registrar stay with its registrar, and a
// proxy and the callee behind it that both ask each get their own.

#include <gmock/gmock.h>

#include "support/phone.h"

namespace {

TEST(Credentials, ACallThroughTheRegistrarBringsNoneOfItsCredentialsToTheCallee) {
  const Kamailio server;
  const uint16_t calleePort = FreePort();
  Sipp callee = Sipp::Server("takes_no_credentials_of_others", calleePort, false);
  Sipp registration =
      Sipp::Client("registers_a_callee", server.port, false, 1, {"-set", "callee_port", std::to_string(calleePort)});
  ASSERT_EQ(registration.AwaitExit(), 0) << registration.Output() << server.Output();

  Phone phone({.servers = {server.HostPort()}});
  ASSERT_TRUE(phone.Says("registered")) << phone.Output() << server.Output();
  ASSERT_TRUE(phone.Does("call 2000", "connected")) << phone.Output() << callee.Output();
  ASSERT_TRUE(phone.Does("hangup", "ended 0")) << phone.Output();
  EXPECT_EQ(callee.AwaitExit(), 0) << callee.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// The phone calls SIPp's callee straight and hangs up; the scenario refuses whatever brings the wrong credentials.
void CallAndHangUp(const std::string& scenario, int calls) {
  const uint16_t port = FreePort();
  Sipp callee = Sipp::Server(scenario, port, false, calls);
  Phone phone;
  ASSERT_TRUE(phone.Does("call 2000@127.0.0.1:" + std::to_string(port), "connected"))
      << phone.Output() << callee.Output();
  ASSERT_TRUE(phone.Does("hangup", "ended 0")) << phone.Output();
  EXPECT_EQ(callee.AwaitExit(), 0) << callee.Output() << phone.Output();
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

// SIPp plays the proxy and the callee: it answers only an INVITE, and takes only a BYE, that answer both challenges.
TEST(Credentials, AnswerAProxyAndTheCalleeBehindItTogether) { CallAndHangUp("challenges_as_proxy_and_callee", 1); }

// SIPp plays a callee that asks, then redirects to bob, who asked for nothing and refuses a call that brings the
// first callee's credentials.
TEST(Credentials, ARedirectedCallLeavesTheFirstCalleesBehind) { CallAndHangUp("redirects_after_a_challenge", 2); }

}  // namespace

// A line registered over TCP or TLS registers again when its link is lost, to stay reachable: at once after a link
// that lived and after the first that the server closed soon after it was made, and after a growing, randomised wait
// after each further one (RFC 5626 section 4.5). The registration itself stays valid meanwhile (RFC 3261 section 18).
#include <ucsip/transport.h>

#include "app/core/manager_pool.h"
#include "app/registration/fixture.h"
#include "app/registration/instances.h"
#include "support/certificates.h"

namespace {

using testing::ElementsAre;

class FlowRecovery : public RegistrationTest, public testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    const bool tls = GetParam() == "tls";
    config->astSrvMnr[0].enTransport = tls ? SIP_E_TRANSPORT_TLS : SIP_E_TRANSPORT_TCP;
    account.ulRegExpires = 3600;  // No refresh comes within the test.
    ASSERT_EQ(Start(), SIP_E_OK);
    if (tls) {
      SIP_SetTlsRootCert(authority.RootPath().c_str());
      const test::Credentials server = authority.Issue("127.0.0.1");
      peer.SpeakTls(server.certificatePath, server.keyPath);
    }
    ASSERT_EQ(SIP_Register(0), SIP_E_OK);
  }

  // As a server does that closes each link once it has answered.
  void AnswerAndClose(const PeerMessage& request, const std::string& expires = "3600") {
    ASSERT_TRUE(request);
    peer.Respond(request, "200 OK", {"Expires: " + expires});
    Settle();
    peer.Close(request.connection);
    Settle();
  }

  // The next REGISTER, after the wait that the line has chosen once it noticed the loss, which lies between `least`
  // and `most`.
  PeerMessage AfterTheWait(std::chrono::seconds least, std::chrono::seconds most) {
    const SipManager* manager = SipMngFind(SipGetLineRegInstance(0, 0));
    if (manager == nullptr) return {};
    EXPECT_TRUE(host.PumpUntil([manager] { return manager->stRegisterManager.stFlow.bReplacing; }));
    const std::chrono::milliseconds wait(SipTimerRemainingMs(manager->pstRefreshTimer));
    EXPECT_GE(wait, least);
    EXPECT_LE(wait, most);
    clock.Advance(wait - 1ms);
    EXPECT_FALSE(Arrived(peer)) << "before " << wait.count() << " ms";
    clock.Advance(1ms);
    return Await(peer);
  }

  test::CertificateAuthority authority;
};

TEST_P(FlowRecovery, WaitsLongerAfterEachLinkThatTheServerClosesAtOnce) {
  AnswerAndClose(Await(peer));
  AnswerAndClose(Await(peer));  // At once.
  // Half the wait at least, and all of it at most: 30 s, doubled for each short link before.
  for (const auto& [least, most] : {std::pair(15s, 30s), std::pair(30s, 60s), std::pair(60s, 120s)}) {
    const PeerMessage again = AfterTheWait(least, most);
    ASSERT_TRUE(again) << "none after " << most.count() << " s";
    AnswerAndClose(again);
  }
  EXPECT_EQ(State(), SIP_E_REG_STATE_REGISTERED);
}

TEST_P(FlowRecovery, RegistersAgainAtOnceAfterALinkThatLivedAndCountsAfresh) {
  AnswerAndClose(Await(peer));
  AnswerAndClose(Await(peer));  // At once.
  const PeerMessage lives = AfterTheWait(15s, 30s);
  ASSERT_TRUE(lives);
  peer.Respond(lives, "200 OK", {"Expires: 3600"});
  Settle();
  clock.Advance(30s);
  peer.Close(lives.connection);
  AnswerAndClose(Await(peer));
  AnswerAndClose(Await(peer));  // At once.
  EXPECT_TRUE(AfterTheWait(15s, 30s)) << "the count of short links did not start afresh";
}

// The wait never puts off a refresh that is due before it, lest the binding lapse meanwhile.
TEST_P(FlowRecovery, RefreshesWhenTheRefreshIsDueBeforeTheWaitEnds) {
  AnswerAndClose(Await(peer));
  AnswerAndClose(Await(peer));  // At once.
  // The shortest lifetime that the line takes: its refresh is due in 15 s, the next wait ends in 30 s at the earliest.
  AnswerAndClose(AfterTheWait(15s, 30s), "30");
  clock.Advance(15s);
  EXPECT_TRUE(Await(peer)) << "no refresh before the binding lapsed";
}

INSTANTIATE_TEST_SUITE_P(Transports, FlowRecovery, testing::Values("tcp", "tls"),
                         [](const auto& row) { return row.param; });

}  // namespace

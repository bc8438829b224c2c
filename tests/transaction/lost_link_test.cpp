// Client transactions whose TCP or TLS link goes while they wait for their answers.
#include <ucsip/transport.h>

#include "support/certificates.h"
#include "transaction/configuration.h"
#include "transaction_fixture.h"
#include "transport/link_manager/links.h"

namespace {

using testing::ElementsAre;

class LostLink : public TransactionTest, public testing::WithParamInterface<SipTransportType> {
 protected:
  void SetUp() override {
    if (IsTls()) {
      config->stLocalAddrCfg.bTlsEnabled = 1;
      config->stLocalAddrCfg.ausPort[SIP_E_TRANSPORT_TLS] = tlsPort;
    }
    TransactionTest::SetUp();
    if (!IsTls()) return;
    const test::Credentials ours = authority.Issue("127.0.0.1");
    SIP_SetTlsServerCert(ours.certificatePath.c_str());
    SIP_SetTlsServerKeyCert(ours.keyPath.c_str());
    const test::Credentials theirs = authority.Issue(peer.Address());
    peer.SpeakTls(theirs.certificatePath, theirs.keyPath);
  }

  bool IsTls() const { return GetParam() == SipTransportType::Tls; }
  Ids Over(const std::string& branch) const { return {.branch = branch, .overTcp = true, .overTls = IsTls()}; }
  uint16_t ListenerPort() const { return IsTls() ? tlsPort : port; }

  // The requests of the two branches, which came on one connection.
  std::pair<PeerMessage, PeerMessage> ReceiveBoth(const std::string& first, const std::string& second) {
    PeerMessage one = peer.Receive();
    PeerMessage other = peer.Receive();
    if (ParameterOf(one.Header("Via"), "branch") == second) std::swap(one, other);
    EXPECT_EQ(ParameterOf(one.Header("Via"), "branch"), first);
    EXPECT_EQ(ParameterOf(other.Header("Via"), "branch"), second);
    EXPECT_EQ(one.connection, other.connection) << "the requests took two links";
    return {one, other};
  }

  test::CertificateAuthority authority;
};

// RFC 3261 sections 17.1.4 and 18.2.2: nothing more can come on a lost link, so an INVITE that heard nothing on it
// fails at once; but a server that has sent a provisional response may send its final one on a new connection, so an
// INVITE in Proceeding waits on, under the timer that it runs anyway.
TEST_P(LostLink, AnInviteThatRangWaitsOnAndOneThatDidNotFails) {
  constexpr auto kPeerWait = 60s;
  SipTxnCxtAdvConfig(kContext, {.ulSipTxnPeerRespVal = static_cast<uint32_t>(kPeerWait / 1ms)});
  const struct {
    const char* name;
    std::function<void(const PeerMessage& invite)> follow;
    const char* last;
  } kCases[] = {
      {"answered on a new connection",
       [&](const PeerMessage& invite) { Deliver(invite.Response("200 OK"), peer.Connect(ListenerPort())); },
       "response 200 INVITE"},
      {"never answered",
       [&](const PeerMessage&) {
         clock.Advance(kPeerWait - 1ms);
         EXPECT_EQ(InUse(), 1);
         clock.Advance(1ms);
       },
       "local 500 INVITE"},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.name);
    Send("INVITE", Over("z9hG4bKrang"));
    Send("INVITE", Over("z9hG4bKsilent"));
    const auto [invite, silent] = ReceiveBoth("z9hG4bKrang", "z9hG4bKsilent");
    Reply(invite, "180 Ringing");
    peer.Close(invite.connection);
    ASSERT_TRUE(host.PumpUntil([&] { return heard.size() >= 2; }));
    EXPECT_THAT(heard, ElementsAre("response 180 INVITE", "local 499 INVITE"));
    EXPECT_EQ(InUse(), 1);
    row.follow(invite);
    EXPECT_EQ(heard.back(), row.last);
    EXPECT_EQ(InUse(), 0);
    heard.clear();
    peer.Forget();
  }
}

// A link that we end ourselves was not lost: a request that it carried and that is still unanswered ends as its
// timer says, as it did before the link went.
TEST_P(LostLink, ALinkThatWeCloseFailsNothing) {
  Send("REGISTER", Over("z9hG4bKregister"));
  Send("INVITE", Over("z9hG4bKinvite"));
  const auto [registration, invite] = ReceiveBoth("z9hG4bKregister", "z9hG4bKinvite");
  Reply(registration, "200 OK");
  SipHllmDelLinkAll();
  ASSERT_TRUE(host.PumpUntil([&] { return !peer.IsOpen(invite.connection); }));
  Settle();
  EXPECT_THAT(heard, ElementsAre("response 200 REGISTER"));
  EXPECT_EQ(InUse(), 1);
  clock.Advance(32s);
  EXPECT_THAT(heard, ElementsAre("response 200 REGISTER", "local 408 INVITE"));
  EXPECT_EQ(InUse(), 0);
}

INSTANTIATE_TEST_SUITE_P(Streams, LostLink, testing::Values(SipTransportType::Tcp, SipTransportType::Tls),
                         [](const auto& row) { return row.param == SipTransportType::Tls ? "Tls" : "Tcp"; });

}  // namespace

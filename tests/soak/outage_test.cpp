// A line that is registered with a real Kamailio loses its server, its link or its name server. The host is told, and
// the line recovers by itself.

#include <ucsip/utility.h>

#include "platform/util/text.h"
#include "relay.h"
#include "soak.h"
#include "support/dns_server.h"
#include "support/real_peers.h"

namespace {

constexpr char kName[] = "sip.example.test";

// Only the transport changes from row to row. Members are built before the constructor body runs,
// so server.port and relay.port are already known when the account is filled in.
class Outage : public SoakTest, public testing::WithParamInterface<SipTransportKind> {
 protected:
  static bool OverTls() { return GetParam() == SIP_E_TRANSPORT_TLS; }

  Outage() {
    account.ulRegExpires = 600;
    account.ulRegRetryTime = 5;
    CopyText(account.astServer[0].szDomain, kName);
    // UDP goes straight to the server. TCP and TLS go through the relay, which carries either one
    // because it was built with the matching server port.
    account.astServer[0].usPort = GetParam() == SIP_E_TRANSPORT_UDP ? server.port : relay.port;
    config->astSrvMnr[0].enTransport = GetParam();
    config->stLocalAddrCfg.bTlsEnabled = OverTls();
    config->stLocalAddrCfg.ausPort[SIP_E_TRANSPORT_TLS] = port + 1;
    host.On<&SipCallFnS::pfnRegisterResult>(
        [this](uint32_t, uint32_t result, const char*) { results.push_back(result); });
  }

  void SetUp() override {
    ASSERT_EQ(StartBriskly(), SIP_E_OK);
    SIP_SetTlsRootCert(authority.RootPath().c_str());
    ASSERT_EQ(SIP_Register(0), SIP_E_OK);
    ASSERT_TRUE(HearsOfSuccess()) << server.Output();
  }

  void TearDown() override {
    // Shutting down starts the line's farewell, and the clock must keep running until every pool
    // is empty. Anything still held then is printed as a leak.
    SIP_Shutdown(0);
    EXPECT_TRUE(RunUntil([] { return PoolsInUse().empty(); })) << testing::PrintToString(PoolsInUse());
  }

  // The library's clock runs some fifty times as fast as the real one.
  bool RunUntil(const std::function<bool()>& condition) {
    // The relay moves bytes only when polled, so a wait that skipped this would stall TCP and TLS.
    // Each pass also gives the library 50 ms of its own time before the condition is checked.
    return WaitUntil([&] {
      relay.Poll();
      clock.Advance(50ms);
      return condition();
    });
  }

  bool HearsOfSuccess() {
    // Success empties the results, so the next wait cannot be satisfied by an old entry. The comma
    // expression stores the text and still yields true.
    return RunUntil([this] { return !results.empty() && results.back() == SIP_E_REG_RESULT_OK; }) &&
           (reported = testing::PrintToString(std::exchange(results, {})), true);
  }

  bool HearsOfFailure() {
    // The failure stays in the results, so the text stored at the next success shows both the loss
    // and the recovery.
    return RunUntil([this] { return !results.empty() && results.back() != SIP_E_REG_RESULT_OK; });
  }

  // Moves the clock on to the line's refresh.
  void AwaitRefresh() { clock.Advance(std::chrono::seconds(account.ulRegExpires / 2)); }

  test::CertificateAuthority authority;
  DnsServer dns{{DnsServer::Host(kName, "127.0.0.1")}};
  // The server has to be declared before the relay, whose constructor argument is one of its
  // ports.
  Kamailio server{{.tls = authority.Issue(kName)}};
  Relay relay{OverTls() ? server.tlsPort : server.port};
  std::vector<uint32_t> results;
  std::string reported;  // The results up to the last success.
};

TEST_P(Outage, TheRegistrarIsKilledAndRestarted) {
  for (size_t round = 0; round < SoakSize(1, 5); ++round) {
    server.Stop();
    // UDP has no connection whose end could be noticed. The clock therefore jumps 300 s, half of
    // the 600 s expiry, so that a refresh goes out and finds nobody.
    if (GetParam() == SIP_E_TRANSPORT_UDP) AwaitRefresh();
    ASSERT_TRUE(HearsOfFailure());
    server.Start();
    ASSERT_TRUE(HearsOfSuccess()) << testing::PrintToString(results);
  }
  FIGURE("the host was told %s", reported.c_str());
}

TEST_P(Outage, TheNameServerFallsSilent) {
  dns.SetSilent(true);
  // The line starts from nothing here: it is shut down, its pools drain, and the cached lookups
  // are dropped. Otherwise the new registration could use a remembered address and never need the
  // silent name server.
  ASSERT_EQ(SIP_Shutdown(0), SIP_E_OK);
  ASSERT_TRUE(RunUntil([] { return PoolsInUse().empty(); }));
  results.clear();
  SIP_Clear3263Cache();
  ASSERT_EQ(SIP_Register(0), SIP_E_OK);
  ASSERT_TRUE(HearsOfFailure());
  dns.SetSilent(false);
  ASSERT_TRUE(HearsOfSuccess()) << testing::PrintToString(results);
  FIGURE("the host was told %s", reported.c_str());
}

using LinkOutage = Outage;

// The refresh whose answer was cut goes again on a new link, and its binding never lapses: the host hears nothing.
TEST_P(LinkOutage, TheLinkIsCutInTheMiddleOfAMessage) {
  const auto refreshed = [] {
    char display[4096];
    uint32_t length = sizeof display;
    return SIP_DisplayByCmd(SIP_E_DISPLAY_REGISTRATION, 0, nullptr, display, &length) == SIP_E_OK &&
           std::string_view(display, length).find("EsmState        = reg_success") != std::string_view::npos;
  };
  for (size_t round = 0; round < SoakSize(2, 20); ++round) {
    relay.cutsNextAnswer = true;
    AwaitRefresh();
    // The cleared flag shows that the cut has really happened, and the display shows that the line
    // is registered again. Either one alone could hold before the refresh was repeated.
    ASSERT_TRUE(RunUntil([&] { return !relay.cutsNextAnswer && refreshed(); })) << testing::PrintToString(results);
    EXPECT_THAT(results, testing::IsEmpty());
  }
}

std::string NameOf(const testing::TestParamInfo<SipTransportKind>& row) {
  return row.param == SIP_E_TRANSPORT_UDP ? "udp" : row.param == SIP_E_TRANSPORT_TCP ? "tcp" : "tls";
}

INSTANTIATE_TEST_SUITE_P(Transports, Outage,
                         testing::Values(SIP_E_TRANSPORT_UDP, SIP_E_TRANSPORT_TCP, SIP_E_TRANSPORT_TLS), NameOf);
// UDP is left out because its traffic bypasses the relay, so the cut would never take place.
INSTANTIATE_TEST_SUITE_P(Transports, LinkOutage, testing::Values(SIP_E_TRANSPORT_TCP, SIP_E_TRANSPORT_TLS), NameOf);

}  // namespace

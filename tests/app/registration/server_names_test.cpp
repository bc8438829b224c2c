#include <ucsip/ucsip.h>

#include "fixture.h"
#include "platform/util/text.h"
#include "support/dns_server.h"

namespace {

using testing::ElementsAre;

constexpr char kName[] = "registrar.example.test";
constexpr std::chrono::seconds kTransactionTimeout{32};  // Timer F.

// A line whose one server is a name, first at one registrar and later, once the zone has been edited, at another on
// the same port.
class ServerName : public RegistrationTest {
 protected:
  void Begin(uint32_t ttlSeconds) {
    account.astServer[0] = {"", old->Port()};
    CopyText(account.astServer[0].szDomain, kName);
    dns.emplace(std::vector{DnsServer::Host(kName, old->Address()), DnsServer::Ttl(ttlSeconds)});
    RegistrationTest::Begin();
    const PeerMessage first = Await(*old);
    old->Respond(first, "200 OK");
    ASSERT_THAT(TakeReports(), ElementsAre("result 0"));
  }

  void MoveTheName(uint32_t ttlSeconds) {
    dns->Change({DnsServer::Host(kName, next.Address()), DnsServer::Ttl(ttlSeconds)});
  }

  std::optional<ScriptedPeer> old{std::in_place, [this] { host.Pump(); }, "127.0.0.3"};
  ScriptedPeer next{[this] { host.Pump(); }, "127.0.0.4", old->Port()};
  std::optional<DnsServer> dns;
};

// RFC 1035 section 3.2.1, RFC 2181 section 8: the refresh comes after the record's time to live, so it asks again,
// and leaves the old registrar, which still answers.
TEST_F(ServerName, RefreshesAtTheAddressThatTheNameHasOnceItsRecordsExpire) {
  Begin(5);
  MoveTheName(5);
  clock.Advance(60s);
  next.Respond(Await(next), "200 OK");
  EXPECT_FALSE(Arrived(*old));
  EXPECT_THAT(TakeReports(), testing::IsEmpty());
  EXPECT_EQ(State(), SIP_E_REG_STATE_REGISTERED);
}

// The answer could still be kept, but every address that it gave has failed: the name is asked for again before the
// line gives up on it.
TEST_F(ServerName, AsksForTheNameAgainWhenEveryAddressHasFailed) {
  Begin(3600);
  MoveTheName(3600);
  old.reset();
  clock.Advance(60s);
  const PeerMessage refresh = Await(next);
  next.Respond(refresh, "200 OK");
  Settle();
  EXPECT_EQ(State(), SIP_E_REG_STATE_REGISTERED);
}

// Records that live shorter than a REGISTER waits for its answer are asked for anew at each attempt; the name is still
// looked up again only once before the line gives up on its silent registrar and tells the host.
TEST_F(ServerName, GivesUpOnASilentServerWhoseRecordsLiveShorterThanAnAttempt) {
  account.astServer[0] = {"", old->Port()};
  CopyText(account.astServer[0].szDomain, kName);
  dns.emplace(std::vector{DnsServer::Host(kName, old->Address()), DnsServer::Ttl(1)});
  RegistrationTest::Begin();
  for (int attempt = 0; attempt < 4 && reports.empty(); ++attempt) {
    ASSERT_TRUE(Await(*old));
    clock.Advance(kTransactionTimeout);
  }
  EXPECT_TRUE(host.PumpUntil([this] { return !reports.empty(); }));
  EXPECT_THAT(TakeReports(), ElementsAre("result 408"));
}

// RFC 3263 section 4.2: the domain's own address is no server of a domain that has SRV records, even once their
// targets have failed; and RFC 2782: a target "." says that there is none, so the line fails at once as for a name that
// does not resolve.
TEST_F(ServerName, NeverTurnsToTheDomainsOwnAddressWhenItHasSrvRecords) {
  maySwitch = false;
  account.astServer[0] = {"example.test", next.Port()};
  const std::pair<std::string, std::string> cases[] = {
      {DnsServer::Srv("_sip._udp.example.test", kName, old->Port()), "result 499"},
      {"--srv-host=_sip._udp.example.test", "result 833"},
  };
  old.reset();
  for (const auto& [srv, report] : cases) {
    SCOPED_TRACE(srv);
    dns.emplace(std::vector{srv, DnsServer::Host(kName, "127.0.0.3"), DnsServer::Host("example.test", next.Address())});
    ASSERT_EQ(Start(), SIP_E_OK);
    ASSERT_EQ(SIP_Register(0), SIP_E_OK);
    EXPECT_TRUE(host.PumpUntil([this] { return !reports.empty(); }));
    EXPECT_THAT(TakeReports(), ElementsAre(report));
    EXPECT_FALSE(Arrived(next));
    Stop();
  }
}

}  // namespace

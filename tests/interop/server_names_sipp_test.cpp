// The example host registers with SIPp by a name whose records change.

#include <gmock/gmock.h>

#include "support/dns_server.h"
#include "support/phone.h"

namespace {

constexpr char kName[] = "registrar.example.test";
constexpr char kService[] = "_sip._udp.registrar.example.test";
// Shorter than the half of the granted ten seconds after which the phone refreshes.
constexpr uint32_t kTtlSeconds = 2;

// RFC 1035 section 3.2.1, RFC 2181 section 8: the zone sends the registrar to another port while the phone is
// registered; the refresh, which comes after the records' time to live, asks again and reaches the second, although
// the first still answers.
TEST(RegistrarByName, IsFollowedToWhereItsRecordsLeadOnceTheyExpire) {
  const uint16_t first = FreePort();
  const uint16_t second = FreePort();
  DnsServer dns(
      {DnsServer::Host(kName, "127.0.0.1"), DnsServer::Srv(kService, kName, first), DnsServer::Ttl(kTtlSeconds)});
  Sipp old = Sipp::Server("keeps_granting_short_bindings", first, false);
  Phone phone(PhoneOptions{.servers = {std::string(kName) + ":5060"}});
  ASSERT_TRUE(phone.Says("registered")) << phone.Output() << old.Output();
  dns.Change(
      {DnsServer::Host(kName, "127.0.0.1"), DnsServer::Srv(kService, kName, second), DnsServer::Ttl(kTtlSeconds)});
  Sipp registrar = Sipp::Server("grants_a_short_binding", second, false);
  EXPECT_EQ(registrar.AwaitExit(), 0) << registrar.Output() << phone.Output();
  EXPECT_THAT(phone.Output(), testing::Not(testing::HasSubstr("register-failed")));
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

}  // namespace

// The example host registers with SIPp by a name whose records change.

#include <gmock/gmock.h>

#include <optional>

#include "support/dns_server.h"
#include "support/phone.h"

namespace {

constexpr char kName[] = "registrar.example.test";
constexpr char kService[] = "_sip._udp.registrar.example.test";
constexpr uint32_t kTtlSeconds = 5;

// RFC 1035 section 3.2.1, RFC 2181 section 8: the zone sends the registrar to another port while the phone is
// registered, and the first registrar is gone; the refresh, which comes after the records' time to live, asks again
// and reaches the second.
TEST(RegistrarByName, IsFollowedToWhereItsRecordsLeadOnceTheyExpire) {
  const uint16_t first = FreePort();
  const uint16_t second = FreePort();
  DnsServer dns(
      {DnsServer::Host(kName, "127.0.0.1"), DnsServer::Srv(kService, kName, first), DnsServer::Ttl(kTtlSeconds)});
  std::optional<Phone> phone;
  {
    Sipp registrar = Sipp::Server("grants_a_short_binding", first, false);
    phone.emplace(PhoneOptions{.servers = {std::string(kName) + ":5060"}});
    ASSERT_TRUE(phone->Says("registered")) << phone->Output() << registrar.Output();
    EXPECT_EQ(registrar.AwaitExit(), 0) << registrar.Output();
  }
  dns.Change(
      {DnsServer::Host(kName, "127.0.0.1"), DnsServer::Srv(kService, kName, second), DnsServer::Ttl(kTtlSeconds)});
  Sipp registrar = Sipp::Server("grants_a_short_binding", second, false);
  EXPECT_EQ(registrar.AwaitExit(), 0) << registrar.Output() << phone->Output();
  EXPECT_THAT(phone->Output(), testing::Not(testing::HasSubstr("register-failed")));
  EXPECT_EQ(phone->Quit(), 0) << phone->Output();
}

}  // namespace

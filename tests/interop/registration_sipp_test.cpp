// The example host registers with SIPp as its registrar.

#include <gmock/gmock.h>

#include "support/phone.h"

namespace {

TEST(RegistrarOverTcp, IsToldThePortWhereThePhoneListens) {
  const uint16_t port = FreePort();
  const PhoneOptions options = {.servers = {"127.0.0.1:" + std::to_string(port)}, .transport = "tcp"};
  Sipp registrar =
      Sipp::Server("registrar_of_listening_ports", port, true, 1, {"-set", "listening", std::to_string(options.port)});
  Phone phone(options);
  EXPECT_FALSE(phone.AwaitLine("registered").empty()) << phone.Output() << registrar.Output();
  EXPECT_EQ(registrar.AwaitExit(), 0) << registrar.Output();
  phone.Quit();
}

// Of the registrar's two challenges the phone answers the one that it can, MD5, though SHA-256 comes first.
TEST(RegistrarOfferingSha256First, IsAnsweredWithMd5) {
  const uint16_t port = FreePort();
  Sipp registrar = Sipp::Server("offers_sha256_before_md5", port, false);
  Phone phone({.servers = {"127.0.0.1:" + std::to_string(port)}});
  EXPECT_FALSE(phone.AwaitLine("registered").empty()) << phone.Output() << registrar.Output();
  EXPECT_EQ(registrar.AwaitExit(), 0) << registrar.Output();
  phone.Quit();
}

}  // namespace

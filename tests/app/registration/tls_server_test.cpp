// A line over TLS and the server it registers with: what the server's certificate must name, and what the line shows
// and speaks to a server that asks for more.
#include <ucsip/transport.h>

#include "app/registration/fixture.h"
#include "platform/util/text.h"
#include "support/certificates.h"
#include "support/dns_server.h"

namespace {

using testing::ElementsAre;

constexpr int kTls12 = 0x303;
constexpr int kTls13 = 0x304;
const std::string kRegistered = "result 0";
const std::string kUntrusted = "result " + std::to_string(SIP_E_STATUS_TLS_UNTRUSTED);
const std::string kFailed = "result " + std::to_string(SIP_E_STATUS_TLS_FAILED);

class TlsLine : public RegistrationTest {
 protected:
  TlsLine() { config->astSrvMnr[0].enTransport = SIP_E_TRANSPORT_TLS; }

  // Registers once with the peer, which shows `server`, and gives what the host was told.
  std::vector<std::string> RegisterWith(const test::Credentials& server, const PeerTlsOptions& options = {},
                                        const test::Credentials* own = nullptr) {
    peer.SpeakTls(server.certificatePath, server.keyPath, options);
    EXPECT_EQ(Start(), SIP_E_OK);
    SIP_SetTlsRootCert(authority.RootPath().c_str());
    if (own != nullptr) {
      SIP_SetTlsServerCert(own->certificatePath.c_str());
      SIP_SetTlsServerKeyCert(own->keyPath.c_str());
    }
    EXPECT_EQ(SIP_Register(0), SIP_E_OK);
    PeerMessage request;
    EXPECT_TRUE(host.PumpUntil([&] { return !reports.empty() || (request = peer.Receive("REGISTER", 0ms)); }));
    if (request) peer.Respond(request, "200 OK");
    EXPECT_TRUE(host.PumpUntil([&] { return !reports.empty(); }));
    return TakeReports();
  }

  test::CertificateAuthority authority;
};

struct Certificate {
  const char* name;
  const char* host;  // What the server's certificate names.
  const std::string& report;
};

class ALineAtAnAddress : public TlsLine, public testing::WithParamInterface<Certificate> {};

// Any certificate from a trusted root would do, were the address not checked (RFC 5922 section 7.1).
TEST_P(ALineAtAnAddress, TakesOnlyACertificateThatNamesIt) {
  EXPECT_THAT(RegisterWith(authority.Issue(GetParam().host)), ElementsAre(GetParam().report));
  EXPECT_EQ(peer.ServerNameHeard(), "") << "an address is never sent as the server's name";
}

constexpr Certificate kCertificates[] = {
    {"ItsAddress", "127.0.0.1", kRegistered},
    {"AnotherAddress", "127.0.0.2", kUntrusted},
    {"AnotherName", "sip.other.example", kUntrusted},
    {"OnlyAName", "localhost", kUntrusted},
};
INSTANTIATE_TEST_SUITE_P(Certificates, ALineAtAnAddress, testing::ValuesIn(kCertificates),
                         [](const auto& row) { return row.param.name; });

TEST_F(TlsLine, AtANameTakesACertificateForThatNameAndSaysItInTheHello) {
  const DnsServer dns({DnsServer::Host("sip.test", "127.0.0.1")});
  CopyText(account.astServer[0].szDomain, "sip.test");
  EXPECT_THAT(RegisterWith(authority.Issue("sip.test")), ElementsAre(kRegistered));
  EXPECT_EQ(peer.ServerNameHeard(), "sip.test");
}

struct Server {
  const char* name;
  int version;          // The only one that the server speaks.
  const char* ciphers;  // Those that it takes below TLS 1.3; empty for its default.
  bool demandsCertificate;
  bool lineHasCertificate;
  const std::string& report;
};

class AServer : public TlsLine, public testing::WithParamInterface<Server> {};

// A server that demands a certificate gets the one that the host serves with, and refuses a line that has none in
// the same way whichever version they speak.
TEST_P(AServer, TakesTheLine) {
  const Server& server = GetParam();
  if (!test::OffersVersion(server.version)) GTEST_SKIP() << "this OpenSSL cannot speak that version";
  if (*server.ciphers != '\0' && !test::OffersSuites(server.ciphers)) {
    GTEST_SKIP() << "this OpenSSL lacks " << server.ciphers;
  }
  PeerTlsOptions options{.onlyVersion = server.version, .ciphers = server.ciphers};
  if (server.demandsCertificate) options.clientRootPath = authority.RootPath();
  const test::Credentials own = authority.Issue("phone.test");
  const test::Credentials* shown = server.lineHasCertificate ? &own : nullptr;
  EXPECT_THAT(RegisterWith(authority.Issue("127.0.0.1"), options, shown), ElementsAre(server.report));
}

constexpr Server kServers[] = {
    {"OfTls13Alone", kTls13, "", false, false, kRegistered},
    // The suite that RFC 3261 section 26.2.1 makes everyone's.
    {"OfRsaAes128ShaAlone", kTls12, "AES128-SHA", false, false, kRegistered},
    {"ThatDemandsACertificateOverTls12", kTls12, "", true, true, kRegistered},
    {"ThatDemandsACertificateOverTls13", kTls13, "", true, true, kRegistered},
    {"ThatDemandsACertificateOverTls12NotWithout", kTls12, "", true, false, kFailed},
    {"ThatDemandsACertificateOverTls13NotWithout", kTls13, "", true, false, kFailed},
};
INSTANTIATE_TEST_SUITE_P(Servers, AServer, testing::ValuesIn(kServers), [](const auto& row) { return row.param.name; });

}  // namespace

// A line over TLS whose host has set a certificate that cannot be loaded.
#include <ucsip/transport.h>

#include <filesystem>

#include "app/registration/fixture.h"
#include "support/certificates.h"

namespace {

using testing::ElementsAre;
using UnloadableCertificate = RegistrationTest;

// A server that does not demand a client's certificate takes the line without one; the log tells why none was shown.
TEST_F(UnloadableCertificate, LeavesALineOverTlsToRegisterWithoutIt) {
  config->astSrvMnr[0].enTransport = SIP_E_TRANSPORT_TLS;
  test::CertificateAuthority authority;
  const test::Credentials server = authority.Issue("127.0.0.1");
  peer.SpeakTls(server.certificatePath, server.keyPath);
  ASSERT_EQ(Start(), SIP_E_OK);
  SIP_SetTlsRootCert(authority.RootPath().c_str());
  const std::string missing = (std::filesystem::path(authority.RootPath()).parent_path() / "missing.pem").string();
  SIP_SetTlsServerCert(missing.c_str());
  SIP_SetTlsServerKeyCert(server.keyPath.c_str());
  ASSERT_EQ(SIP_Register(0), SIP_E_OK);
  Answer(peer, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));
  EXPECT_TRUE(host.log.Contains("the certificate cannot be shown; the client goes without"));
}

}  // namespace

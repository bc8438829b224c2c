#include "platform/tls/tls.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/certificates.h"

namespace {

constexpr uint32_t kRsaAes256Sha = 0x03000035;
constexpr uint32_t kRsaAes128Sha256 = 0x0300003C;
constexpr uint32_t kOnlyTls12 = tls::kNoTls10 | tls::kNoTls11;

// A client and a server on the two ends of a socket pair, stepped in turn.
class PlatformTls : public testing::Test {
 protected:
  struct Side {
    TlsContext* context = nullptr;
    TlsObject* object = nullptr;
    int socket = -1;
    int32_t outcome = tls::kWantRead;
    int32_t error = tls::kNoError;
  };

  PlatformTls() { Renew(); }
  ~PlatformTls() override { Release(); }

  void Release() {
    for (Side* side : {&client_, &server_}) {
      tls::FreeContext(side->context);
      tls::FreeObject(side->object);
      close(side->socket);
      *side = {};
    }
  }

  void Renew() {
    Release();
    for (Side* side : {&client_, &server_}) side->context = tls::NewContext(*tls::FindMethod(tls::kAnyVersion));
  }

  static void Present(Side& side, const test::Credentials& credentials) {
    ASSERT_TRUE(tls::LoadCertificateChain(*side.context, {credentials.certificatePath.c_str()}));
    ASSERT_TRUE(tls::LoadPrivateKey(*side.context, {credentials.keyPath.c_str()}));
  }

  void ClientVerifies() {
    ASSERT_TRUE(tls::LoadRoots(*client_.context, {authority_.RootPath().c_str()}));
    ASSERT_TRUE(tls::SetVerify(*client_.context, tls::kVerifyPeer, nullptr));
  }

  bool Handshake() {
    int ends[2];
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends);
    client_.socket = ends[0];
    server_.socket = ends[1];
    for (Side* side : {&client_, &server_}) {
      side->object = tls::NewObject(*side->context);
      tls::FreeContext(std::exchange(side->context, nullptr));  // The object must do without it.
      tls::SetSocket(*side->object, static_cast<uint32_t>(side->socket));
    }
    for (int round = 0; round < 5; ++round) {
      for (Side* side : {&client_, &server_}) {
        const auto step = side == &client_ ? tls::Connect : tls::Accept;
        side->outcome = tls::Outcome(*side->object, step(*side->object));
        side->error = tls::LastError();
      }
    }
    return client_.outcome == tls::kDone && server_.outcome == tls::kDone;
  }

  test::CertificateAuthority authority_;
  Side client_;
  Side server_;
};

TEST_F(PlatformTls, TheOptionsWordsChooseTheVersion) {
  constexpr int32_t kNoHandshake = 0;
  const struct {
    uint32_t client, server;
    int32_t version;
  } cases[] = {
      {0, 0, tls::kTls12},
      {tls::kNoTls11, 0, tls::kTls12},
      {tls::kNoTls11, tls::kNoTls11 | tls::kNoTls12, tls::kTls10},
      {tls::kNoTls10, tls::kNoTls12, tls::kTls11},
      {tls::kNoTls11, tls::kNoTls12, kNoHandshake},  // They would meet in the client's gap.
      {kOnlyTls12, tls::kNoTls12, kNoHandshake},
      {kOnlyTls12 | tls::kNoTls12, 0, kNoHandshake},
  };
  std::string lacking;
  for (const auto& [client, server, version] : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << client << " to " << server);
    if (version != kNoHandshake && !test::OffersVersion(version)) {
      lacking += (testing::Message() << " " << std::hex << version).GetString();
      continue;
    }
    Renew();
    Present(server_, authority_.Issue());
    ClientVerifies();
    tls::SetVersionOptions(*client_.context, client);
    tls::SetVersionOptions(*server_.context, server);
    EXPECT_EQ(Handshake() ? tls::Version(*client_.object) : kNoHandshake, version);
    EXPECT_EQ(tls::State(*client_.object) == tls::kStateEstablished, version != kNoHandshake);
  }
  if (!lacking.empty()) GTEST_SKIP() << "the other rows ran; this OpenSSL lacks the versions" << lacking;
}

// TLS 1.3 comes only on request, and is then preferred; the options word still governs it.
TEST_F(PlatformTls, Tls13IsOfferedOnceEnabled) {
  if (!test::OffersVersion(tls::kTls13)) GTEST_SKIP() << "this OpenSSL cannot speak TLS 1.3";
  const struct {
    bool clientEnabled;
    uint32_t serverOptions;
    int32_t version;
  } cases[] = {
      {false, kOnlyTls12, tls::kTls12},
      {true, kOnlyTls12, tls::kTls13},
      {true, kOnlyTls12 | tls::kNoTls12, tls::kTls13},
      {true, kOnlyTls12 | tls::kNoTls13, tls::kTls12},
  };
  for (const auto& [clientEnabled, serverOptions, version] : cases) {
    SCOPED_TRACE(testing::Message() << clientEnabled << std::hex << " to " << serverOptions);
    Renew();
    Present(server_, authority_.Issue());
    ClientVerifies();
    if (clientEnabled) tls::EnableTls13(*client_.context);
    tls::EnableTls13(*server_.context);
    tls::SetVersionOptions(*server_.context, serverOptions);
    ASSERT_TRUE(Handshake());
    EXPECT_EQ(tls::Version(*client_.object), version);
  }
}

// An address goes in as its bytes, and a name as it is.
void Expect(TlsContext& context, const std::string& host) {
  in6_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) == 1) {
    ASSERT_TRUE(tls::AddExpectedAddress(context, std::span(address.s6_addr, 4)));
  } else if (inet_pton(AF_INET6, host.c_str(), &address) == 1) {
    ASSERT_TRUE(tls::AddExpectedAddress(context, address.s6_addr));
  } else {
    ASSERT_TRUE(tls::AddExpectedName(context, host));
  }
}

TEST_F(PlatformTls, VerificationChecksRootDatesAndExpectedHosts) {
  test::CertificateAuthority stranger("Other Root");
  const struct {
    const char* what;
    test::Credentials server;
    std::vector<std::string> hosts;
    bool accepted;
  } cases[] = {
      {"no host expected", authority_.Issue("sip.example"), {}, true},
      {"one of the names", authority_.Issue("sip.example"), {"other.example", "SIP.example."}, true},
      {"another name", authority_.Issue("sip.example"), {"other.example"}, false},
      {"its address", authority_.Issue("127.0.0.1"), {"127.0.0.1"}, true},
      {"its IPv6 address", authority_.Issue("::1"), {"::1"}, true},
      {"another address", authority_.Issue("127.0.0.2"), {"127.0.0.1"}, false},
      {"a name for an address", authority_.Issue("sip.example"), {"127.0.0.1"}, false},
      {"an address for a name", authority_.Issue("127.0.0.1"), {"sip.example"}, false},
      {"an address beside a name", authority_.Issue("sip.example", {.otherHosts = {"127.0.0.1"}}), {"127.0.0.1"}, true},
      {"a name or an address", authority_.Issue("127.0.0.1"), {"sip.example", "127.0.0.1"}, true},
      {"expired", authority_.Issue("sip.example", {.expired = true}), {}, false},
      {"unknown root", stranger.Issue("sip.example"), {}, false},
  };
  for (const auto& [what, server, hosts, accepted] : cases) {
    SCOPED_TRACE(what);
    Renew();
    Present(server_, server);
    ClientVerifies();
    for (const std::string& host : hosts) Expect(*client_.context, host);
    EXPECT_EQ(Handshake(), accepted);
    EXPECT_EQ(client_.error, accepted ? tls::kNoError : tls::kErrorVerifyFailed);
  }
  // An address is no name, and a name is no address.
  Renew();
  EXPECT_FALSE(tls::AddExpectedName(*client_.context, "127.0.0.1"));
  EXPECT_FALSE(tls::SetServerName(*client_.context, "::1"));
  EXPECT_FALSE(tls::AddExpectedAddress(*client_.context, std::array<uint8_t, 5>{}));
}

TEST_F(PlatformTls, CiphersKeepTheirOrderAndUnknownOnesAreSkipped) {
  constexpr uint32_t kUnknown = 0x0300FFF0;
  constexpr uint32_t kTls13Suite = 0x03001301;
  EXPECT_FALSE(tls::SetCiphers(*client_.context, std::array{kUnknown, kTls13Suite}));
  EXPECT_TRUE(tls::SetCiphers(*client_.context, std::array{kUnknown, kRsaAes128Sha256, kRsaAes256Sha}));
  Present(server_, authority_.Issue());
  ASSERT_TRUE(Handshake());
  EXPECT_EQ(tls::CipherId(*client_.object), kRsaAes128Sha256);
}

TEST_F(PlatformTls, AnAnonymousSuiteNeverBypassesVerification) {
  tls::SetCiphers(*server_.context, std::array{kRsaAes256Sha});
  EXPECT_FALSE(tls::OffersAnonymousSuite(*server_.context));
  const std::vector<uint32_t> anonymous = test::AnonymousSuites();
  if (anonymous.empty()) GTEST_SKIP() << test::kNoAnonymousSuite;
  for (const bool verifies : {false, true}) {
    SCOPED_TRACE(verifies ? "verifies" : "trusts");
    Renew();
    for (Side* side : {&client_, &server_}) {
      tls::SetCiphers(*side->context, std::array{anonymous[0], kRsaAes256Sha});
    }
    EXPECT_TRUE(tls::OffersAnonymousSuite(*server_.context));
    tls::UseBuiltInDhGroups(*server_.context);
    if (verifies) {
      tls::SetVersionOptions(*client_.context, 0);  // Lowers the security level.
      ClientVerifies();
    }
    EXPECT_EQ(Handshake(), !verifies);
    EXPECT_EQ(tls::CipherId(*client_.object), verifies ? 0U : anonymous[0]);
  }
}

TEST_F(PlatformTls, KeysLoadInBothEncodingsAndOnlyWithTheirPassword) {
  for (const bool der : {false, true}) {
    for (const char* password : {"", "secret"}) {
      Renew();
      const test::Credentials own = authority_.Issue("localhost", {.keyPassword = password, .der = der});
      const int32_t encoding = der ? tls::kDer : tls::kPem;
      const tls::Material key{own.keyPath.c_str(), {}, encoding};
      EXPECT_TRUE(tls::LoadCertificateChain(*server_.context, {own.certificatePath.c_str(), {}, encoding}));
      EXPECT_EQ(tls::LoadPrivateKey(*server_.context, key), *password == '\0');
      tls::SetPassword(*server_.context, password);
      EXPECT_TRUE(tls::LoadPrivateKey(*server_.context, key));
      EXPECT_TRUE(tls::KeyMatchesCertificate(*server_.context));
    }
  }
}

TEST_F(PlatformTls, EveryRootOfABundleIsTrustedAndADamagedBundleIsRefused) {
  const test::CertificateAuthority first("Other Root");
  const std::string bundle = test::FileContents(first.RootPath()) + test::FileContents(authority_.RootPath());
  const std::span bytes(reinterpret_cast<const uint8_t*>(bundle.data()), bundle.size());
  EXPECT_FALSE(tls::LoadRoots(*client_.context, {.bytes = bytes.first(bytes.size() - 100)}));
  EXPECT_TRUE(tls::LoadRoots(*client_.context, {.bytes = bytes}));
  tls::SetVerify(*client_.context, tls::kVerifyPeer, nullptr);
  Present(server_, authority_.Issue());
  EXPECT_TRUE(Handshake());
}

TEST_F(PlatformTls, ACloseWaitsWhileDataIsStillArriving) {
  Present(server_, authority_.Issue());
  ASSERT_TRUE(Handshake());
  uint8_t buffer[4] = {1, 2, 3, 4};
  ASSERT_EQ(tls::Write(*server_.object, buffer), 4);
  EXPECT_EQ(tls::Shutdown(*client_.object), tls::kCloseAwaitsPeer);
  EXPECT_EQ(tls::Shutdown(*client_.object), tls::kCloseAwaitsPeer);

  EXPECT_EQ(tls::Outcome(*server_.object, tls::Read(*server_.object, buffer)), tls::kPeerClosed);
  EXPECT_EQ(tls::Shutdown(*server_.object), tls::kCloseComplete);
  EXPECT_EQ(tls::Read(*client_.object, buffer), 4);
  EXPECT_EQ(tls::Outcome(*client_.object, tls::Read(*client_.object, buffer)), tls::kPeerClosed);
  EXPECT_EQ(tls::Shutdown(*client_.object), tls::kCloseComplete);
}

TEST_F(PlatformTls, AVanishedPeerFailsReadAndWriteWithoutASignal) {
  Present(server_, authority_.Issue());
  ASSERT_TRUE(Handshake());
  shutdown(server_.socket, SHUT_RDWR);
  uint8_t buffer[4] = {};
  EXPECT_EQ(tls::Outcome(*client_.object, tls::Write(*client_.object, buffer)), tls::kSocketFailed);
  EXPECT_EQ(tls::Outcome(*server_.object, tls::Read(*server_.object, buffer)), tls::kFailed);
}

// A TLS 1.3 server judges the client's certificate only after the client's handshake has ended, so its refusal is an
// alert that lies unread when the client's first write finds the connection gone.
TEST_F(PlatformTls, AWriteToARefusingPeerTellsItsAlertAndNotTheBrokenSocket) {
  if (!test::OffersVersion(tls::kTls13)) GTEST_SKIP() << "this OpenSSL cannot speak TLS 1.3";
  constexpr int32_t kCertificateRequired = tls::kErrorReasonBase + 1116;  // OpenSSL's reason for alert 116.
  Present(server_, authority_.Issue());
  ASSERT_TRUE(tls::LoadRoots(*server_.context, {authority_.RootPath().c_str()}));
  ASSERT_TRUE(tls::SetVerify(*server_.context, tls::kVerifyPeerRequired, nullptr));
  for (Side* side : {&client_, &server_}) tls::EnableTls13(*side->context);
  tls::SetVersionOptions(*server_.context, kOnlyTls12 | tls::kNoTls12);
  EXPECT_FALSE(Handshake());
  ASSERT_EQ(client_.outcome, tls::kDone);
  close(std::exchange(server_.socket, -1));
  uint8_t buffer[4] = {};
  EXPECT_EQ(tls::Outcome(*client_.object, tls::Write(*client_.object, buffer)), tls::kFailed);
  EXPECT_EQ(tls::Failure(*client_.object), kCertificateRequired);
  EXPECT_EQ(tls::LastError(), kCertificateRequired);
}

}  // namespace

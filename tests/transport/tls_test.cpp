// TLS links. The library is both ends: it connects to its own TLS listener.
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/util/text.h"
#include "support/certificates.h"
#include "support/dns_server.h"
#include "transport/dispatcher/link_lookup.h"
#include "transport/link_manager/account_hosts.h"
#include "transport/link_manager/dns_cache.h"
#include "transport/link_manager/links.h"
#include "transport/link_manager/target_resolution.h"
#include "transport_fixture.h"

namespace {

using testing::IsEmpty;

class Tls : public TransportTest {
 protected:
  void SetUp() override {
    config->stLocalAddrCfg.bTlsEnabled = 1;
    config->stLocalAddrCfg.ausPort[SIP_E_TRANSPORT_TLS] = tlsPort;
    StartTransport();
    const test::Credentials server =
        authority.Issue("sip.test", {.keyPassword = "key-secret", .otherHosts = {"127.0.0.1"}});
    SIP_SetTlsServerCert(server.certificatePath.c_str());
    SIP_SetTlsServerKeyCert(server.keyPath.c_str());
    SIP_SetTlsServerKeyPsw("key-secret");
  }

  void SetLineServer(const char* server, uint32_t line = 3) {
    SipAccount account{};
    CopyText(account.astServer[0].szDomain, server);
    SipSetHllmServerHost(line, account);
  }

  void Resolve(const char* name) {
    SIP_Clear3263Cache();
    bool resolved = false;
    SipHllmResolveHostAsyn({name, tlsPort, kTls}, [&](uint32_t result, const auto&) { resolved = result == kSipOk; });
    ASSERT_TRUE(host.PumpUntil([&] { return resolved; }));
  }

  TptNwInfo ToListener(uint16_t listenerPort) const {
    TptNwInfo network = To(peer, kTls);
    network.stDstAddr.iPort = listenerPort;
    return network;
  }

  // On a new link.
  Result Send() {
    SipHllmDelLinkAll();
    results.clear();
    SendText(Request("TLS"), ToListener(tlsPort));
    EXPECT_TRUE(AwaitResults(1));
    return results.empty() ? Result{} : results[0];
  }

  void ServeAs(const char* named) {
    const test::Credentials server = authority.Issue(named, {.keyPassword = "key-secret"});
    SIP_SetTlsServerCert(server.certificatePath.c_str());
    SIP_SetTlsServerKeyCert(server.keyPath.c_str());
  }

  // Where a request aimed at `uri`, a target of our listener, goes, and the link that its resolution chose for it.
  std::optional<TptNwInfo> Aim(const std::string& uri, const SipRefStringPtr& asd = {}) {
    const MsgRef request = Decoded(SipText("OPTIONS " + uri + " SIP/2.0", Headers()));
    return AwaitAim(
        [&](const SipHllmRequester& requester, uint32_t& queryIdx, TptNwInfo& network, SipHllmAuxData& aux) {
          return SipHllmResolveRemoteTarget(requester, request->firstLine.requestLine.requestUri, kSipNullU32, false,
                                            queryIdx, network, aux);
        },
        asd);
  }

  // Where the answer to a request whose Via names `sentBy` goes once the request's own connection has gone.
  std::optional<TptNwInfo> AimAnswer(const std::string& sentBy) {
    const MsgRef request = Decoded(SipText("OPTIONS sip:b SIP/2.0", Headers("SIP/2.0/TLS " + sentBy)));
    return AwaitAim(
        [&](const SipHllmRequester& requester, uint32_t& queryIdx, TptNwInfo& network, SipHllmAuxData& aux) {
          return SipHllmResolveVia(requester, *SipFirstItem(request->pViaList), queryIdx, network, aux);
        });
  }

  // `resolve` starts a look-up for the requester that it is given; the destination comes at once or later.
  template <typename Resolve>
  std::optional<TptNwInfo> AwaitAim(Resolve resolve, const SipRefStringPtr& asd = {}) {
    static std::optional<TptNwInfo> resolved;
    resolved.reset();
    const SipHllmTgmResultFn record = [](uint16_t, uint32_t, uint32_t, uint32_t result, uint32_t,
                                         const TptNwInfo& found, SipHllmAuxData&) {
      if (result == kSipHllmResolved) resolved = found;
    };
    uint32_t queryIdx = kSipNullU32;
    TptNwInfo network = kTptEmptyNwInfo;
    SipHllmAuxData aux = {};
    const SipHllmRequester requester = {SipHllmCaller::Dialog, 0, 1, 0, record, asd.get()};
    if (resolve(requester, queryIdx, network, aux) == kSipHllmResolved) resolved = network;
    EXPECT_TRUE(host.PumpUntil([] { return resolved.has_value(); }));
    return resolved;
  }

  Result SendOn(const std::optional<TptNwInfo>& network) {
    if (!network) return {};
    results.clear();
    SendText(Request("TLS"), *network);
    EXPECT_TRUE(AwaitResults(1));
    return results.empty() ? Result{} : results[0];
  }

  Result SendAimedAt(const std::string& uri) { return SendOn(Aim(uri)); }

  // The account of a call made without registration.
  SipRefStringPtr DirectCall() const {
    constexpr uint32_t kInDialog = 1;
    const SipAsdInfo info = {kSipNullU32, 2, 1, kSipNullU32, kInDialog, Address("127.0.0.1", port, kTls)};
    SipRefStringPtr asd;
    SipSmCreateRefString(&gSipSystemMemCp, sizeof info, &info, asd.out());
    return asd;
  }

  const uint16_t tlsPort = FreePort();
  test::CertificateAuthority authority;
};

TEST_F(Tls, CarriesARequestAndItsAnswer) {
  SetLineServer("127.0.0.1");
  SIP_SetTlsRootCert(authority.RootPath().c_str());
  EXPECT_EQ(Send().code, kSent);
  ASSERT_TRUE(AwaitArrivals(1));
  EXPECT_EQ(arrivals[0].network.stSrcAddr.enProtocol, kTls);
  Answer(arrivals[0]);
  ASSERT_TRUE(AwaitArrivals(2));
  EXPECT_EQ(SipHllmGetNumOfAllocConCb(), 2U);
  EXPECT_FALSE(host.log.Contains("key-secret"));

  // The client's end is deleted on request; the server's end sees the close and does not live on as plain TCP.
  SIP_SetTlsVersion(SIP_D_TLS_1_2, SIP_D_TLS_1_1 | SIP_D_TLS_1_2);
  EXPECT_TRUE(host.PumpUntil([] { return SipHllmGetNumOfAllocConCb() == 0 && linksLost == 1; }));
}

// As over TCP: a stream that lost its framing is answered, and its link closes right after the answer.
TEST_F(Tls, AStreamThatCannotBeFramedIsAnsweredAndClosed) {
  SetLineServer("127.0.0.1");
  SIP_SetTlsRootCert(authority.RootPath().c_str());
  const std::string request = Request("TLS");
  SendText(request.substr(0, request.find("Content-Length")) + "\r\n", ToListener(tlsPort));
  ASSERT_TRUE(AwaitArrivals(1));
  EXPECT_EQ(arrivals[0].msg->iStatusCode, 400);
  EXPECT_TRUE(host.PumpUntil([] { return SipHllmGetNumOfAllocConCb() == 0; }));
}

TEST_F(Tls, ALinesServerMustProveItsRootAndName) {
  const DnsServer dns({DnsServer::Host("sip.test", "127.0.0.1"), DnsServer::Host("other.test", "127.0.0.1")});
  const test::CertificateAuthority stranger("Other Root");
  struct Case {
    const char* server;
    std::string root;
    TptDFailClass reason;
  };
  const Case refused[] = {{"sip.test", "", TptDFailClass::Tls},
                          {"sip.test", stranger.RootPath(), TptDFailClass::TlsVerification},
                          {"other.test", authority.RootPath(), TptDFailClass::TlsVerification}};
  for (const Case& row : refused) {
    SCOPED_TRACE(row.server + (" " + row.root));
    SetLineServer(row.server);
    Resolve(row.server);
    SIP_SetTlsRootCert(row.root.c_str());
    const Result result = Send();
    EXPECT_EQ(result.code, kTptFailLink);
    EXPECT_EQ(result.reason, row.reason);
    EXPECT_TRUE(host.PumpUntil([] { return SipHllmGetNumOfAllocConCb() == 0; }));
  }
  EXPECT_THAT(arrivals, IsEmpty());

  SIP_SetTlsAnonymous(1);
  EXPECT_EQ(Send().code, kSent);
  SIP_SetTlsAnonymous(0);
  SetLineServer("sip.test");
  Resolve("sip.test");
  EXPECT_EQ(Send().code, kSent);
}

// Of the names that lead to a line's address, only one that a line gives is its server's: a certificate for any
// other, such as one that someone made us look up, proves nothing. The address that the line gives still counts.
TEST_F(Tls, ALineAtAnAddressTakesItsCertificateAndNoneForAStrangersNameThatLeadsThere) {
  const DnsServer dns({DnsServer::Host("other.test", "127.0.0.1"), DnsServer::Host("sip.test", "127.0.0.1")});
  SetLineServer("127.0.0.1");
  SIP_SetTlsRootCert(authority.RootPath().c_str());
  Resolve("other.test");
  const struct {
    const char* host;  // What the server's certificate names.
    uint32_t code;
  } cases[] = {{"other.test", kTptFailLink}, {"127.0.0.1", kSent}};
  for (const auto& [named, code] : cases) {
    SCOPED_TRACE(named);
    const test::Credentials server = authority.Issue(named, {.keyPassword = "key-secret"});
    SIP_SetTlsServerCert(server.certificatePath.c_str());
    SIP_SetTlsServerKeyCert(server.keyPath.c_str());
    const Result result = Send();
    EXPECT_EQ(result.code, code);
    if (code != kSent) {
      EXPECT_EQ(result.reason, TptDFailClass::TlsVerification);
    }
  }

  SetLineServer("sip.test", 4);
  Resolve("sip.test");
  EXPECT_EQ(Send().code, kSent) << "another line's name beside the address";
}

// Without its certificate our server is refused as it is built; it never falls back to a suite without one.
TEST_F(Tls, AServerWithoutItsCertificateAcceptsNoLink) {
  SIP_SetTlsServerCert(nullptr);
  EXPECT_EQ(Send().code, kTptFailLink);
  EXPECT_TRUE(host.log.Contains("ErrCode:19"));
  EXPECT_TRUE(host.log.Contains("pucCertChainPath"));
  EXPECT_FALSE(host.log.Contains("No anonymous cipher suite"));
  EXPECT_THAT(arrivals, IsEmpty());
}

// A peer that is no line's server, reached by a name or an address: its certificate must name the host that the
// request was aimed at, not another name that happens to lead to its address; nor does a link that proved another
// name carry the request.
TEST_F(Tls, ARequestsPeerMustProveTheHostThatTheRequestWasAimedAt) {
  const DnsServer dns({DnsServer::Host("peer.test", "127.0.0.1"), DnsServer::Host("other.test", "127.0.0.1")});
  SIP_SetTlsRootCert(authority.RootPath().c_str());
  Resolve("other.test");
  const std::string atListener = ":" + std::to_string(tlsPort) + ";transport=tls";
  const struct {
    const char* named;  // What the server's certificate names.
    std::string target;
    uint32_t code;
  } cases[] = {{"other.test", "sip:peer.test" + atListener, kTptFailLink},
               {"other.test", "sip:127.0.0.1" + atListener, kTptFailLink},
               {"127.0.0.1", "sip:peer.test" + atListener, kTptFailLink},
               {"peer.test", "sip:peer.test" + atListener, kSent},
               {"127.0.0.1", "sip:127.0.0.1" + atListener, kSent}};
  for (const auto& [named, target, code] : cases) {
    SCOPED_TRACE(std::string(named) + " for " + target);
    SipHllmDelLinkAll();
    ServeAs(named);
    const Result result = SendAimedAt(target);
    EXPECT_EQ(result.code, code);
    if (code != kSent) {
      EXPECT_EQ(result.reason, TptDFailClass::TlsVerification);
    }
  }

  // An answer that follows its Via's name to a new connection is held to that name too.
  const std::string sentBy = "peer.test:" + std::to_string(tlsPort);
  for (const auto& [named, code] : {std::pair{"other.test", kTptFailLink}, std::pair{"peer.test", kSent}}) {
    SCOPED_TRACE(std::string("an answer to ") + named);
    SipHllmDelLinkAll();
    ServeAs(named);
    EXPECT_EQ(SendOn(AimAnswer(sentBy)).code, code);
  }

  // The first host's link carries its own requests and nothing for the second.
  const struct {
    const char* named;
    const char* first;
    const char* second;
  } reuses[] = {{"other.test", "sip:other.test", "sip:peer.test"},
                {"127.0.0.1", "sip:127.0.0.1", "sip:peer.test"},
                {"peer.test", "sip:peer.test", "sip:127.0.0.1"}};
  for (const auto& [named, first, second] : reuses) {
    SCOPED_TRACE(std::string(second) + " on the link of " + first);
    SipHllmDelLinkAll();
    ServeAs(named);
    ASSERT_EQ(SendAimedAt(first + atListener).code, kSent);
    EXPECT_EQ(SendAimedAt(second + atListener).reason, TptDFailClass::TlsVerification);
    EXPECT_EQ(SendAimedAt(first + atListener).code, kSent);
  }
}

// A request that names a link that has gone since, as one that is answered later may, gets one that proves the same.
TEST_F(Tls, ALinkThatReplacesOneThatHasGoneProvesTheSamePeer) {
  const DnsServer dns({DnsServer::Host("peer.test", "127.0.0.1")});
  SIP_SetTlsRootCert(authority.RootPath().c_str());
  ServeAs("peer.test");
  const std::string atListener = ":" + std::to_string(tlsPort) + ";transport=tls";
  const std::optional<TptNwInfo> verified = Aim("sip:peer.test" + atListener);
  ASSERT_EQ(SendOn(verified).code, kSent);
  SipHllmDelLinkAll();
  const std::optional<TptNwInfo> unverified = Aim("sip:127.0.0.1" + atListener, DirectCall());
  ASSERT_EQ(SendOn(unverified).code, kSent);

  SipHllmDelLinkAll();
  ServeAs("other.test");
  EXPECT_EQ(SendOn(verified).reason, TptDFailClass::TlsVerification);
  EXPECT_EQ(SendOn(unverified).code, kSent) << "a direct call's link checks nobody";
}

// A link that the peer opened proved nothing of it, even where it comes from the port that a request is aimed at.
TEST_F(Tls, ALinkThatThePeerOpenedCarriesNothingThatMustBeChecked) {
  const DnsServer dns({DnsServer::Host("peer.test", "127.0.0.1")});
  SIP_SetTlsRootCert(authority.RootPath().c_str());
  ServeAs("peer.test");
  const uint16_t peerPort = FreePort();
  TptNwInfo fromPeer = ToListener(tlsPort);
  fromPeer.stSrcAddr.iPort = peerPort;
  ASSERT_EQ(SipTptDGetTCPLocalPort(fromPeer.stSrcAddr, fromPeer.stDstAddr, nullptr, {}), kSipOk);
  if (fromPeer.stSrcAddr.iPort != peerPort) GTEST_SKIP() << "port " << peerPort << " was taken meanwhile";
  SendText(Request("TLS"), fromPeer);
  ASSERT_TRUE(AwaitArrivals(1));

  const Result result = SendAimedAt("sip:peer.test:" + std::to_string(peerPort) + ";transport=tls");
  EXPECT_NE(result.code, kSent);
  EXPECT_EQ(result.reason, TptDFailClass::Link) << "nothing listens there";
}

TEST_F(Tls, AnotherPeerIsVerifiedOnlyOnRequest) {
  EXPECT_EQ(Send().code, kSent);

  SipHllmDelLinkAll();
  TptNwInfo network = ToListener(tlsPort);
  ASSERT_EQ(SipTptDGetTCPLocalPort(network.stSrcAddr, network.stDstAddr, nullptr, {.bVerify = true}), kSipOk);
  EXPECT_TRUE(host.log.Contains("no root certificate"));
}

TEST_F(Tls, AnUnverifiedLinkDoesNotServeAPeerThatTurnsOutToBeALinesServer) {
  const test::CertificateAuthority stranger("Other Root");
  SIP_SetTlsRootCert(stranger.RootPath().c_str());
  ASSERT_EQ(Send().code, kSent);
  ASSERT_TRUE(AwaitArrivals(1));

  SetLineServer("127.0.0.1");
  SendText(Request("TLS", "password"), ToListener(tlsPort));
  ASSERT_TRUE(AwaitResults(2));
  EXPECT_EQ(results[1].code, kTptFailLink);
  EXPECT_EQ(results[1].reason, TptDFailClass::TlsVerification);
}

TEST_F(Tls, TakesTheFirstFivePemFilesOfAFolder) {
  namespace fs = std::filesystem;
  const test::CertificateAuthority stranger("Other Root");
  const fs::path folder = fs::path(authority.RootPath()).parent_path() / "roots";
  fs::create_directory(folder);
  for (const char* name : {"a.pem", "b.pem", "c.pem", "d.pem", "e.pem"}) fs::copy(stranger.RootPath(), folder / name);
  for (const char* name : {"a.pem.old", "f.PEM"}) fs::copy(authority.RootPath(), folder / name);
  SetLineServer("127.0.0.1");
  SIP_SetTlsRootCert(folder.c_str());
  EXPECT_EQ(Send().reason, TptDFailClass::TlsVerification);
  fs::remove(folder / "c.pem");
  EXPECT_EQ(Send().code, kSent);
}

TEST_F(Tls, NeedsACommonVersionAndAUsableCipher) {
  SIP_SetTlsVersion(SIP_D_TLS_1_1, SIP_D_TLS_1_2);
  EXPECT_EQ(Send().code, kTptFailLink);
  SIP_SetTlsVersion(SIP_D_TLS_1_0 | SIP_D_TLS_1_2, SIP_D_TLS_1_2);
  EXPECT_EQ(Send().code, kSent);

  const uint32_t unknown = SIP_D_CIPHER_ID_BASE + 0xFAFA;
  const uint32_t ecdheRsaAes128Gcm = SIP_D_CIPHER_ID_BASE + 0xC02F;
  EXPECT_EQ(SIP_setSipCipherList(&unknown, 0), kSipFailure);
  SIP_setSipCipherList(&unknown, 1);
  EXPECT_EQ(Send().code, kTptFailLink);
  SIP_addSipCipherList(&ecdheRsaAes128Gcm, 1);
  EXPECT_EQ(Send().code, kSent);
}

// What a client of today's settings speaks, the listener takes at once, and the suite that RFC 3261 section 26.2.1
// makes everyone's; what RFC 8996 forbids, only on request.
TEST_F(Tls, ByDefaultTakesTls13ForwardSecretSuitesAndTheSipSuiteAndNothingBelow12) {
  constexpr char kForwardSecret[] = "ECDHE+AESGCM";
  constexpr int kTls11 = 0x302;
  constexpr int kTls12 = 0x303;
  constexpr int kTls13 = 0x304;
  if (!test::OffersSuites(kForwardSecret)) GTEST_SKIP() << "this OpenSSL offers no ECDHE suite with AES-GCM";
  const auto handshakes = [this](int version, const std::string& ciphers) {
    std::atomic<int> outcome = -1;
    std::thread client([&] { outcome = test::Handshakes(tlsPort, version, ciphers) ? 1 : 0; });
    EXPECT_TRUE(host.PumpUntil([&] { return outcome != -1; }, std::chrono::seconds(10)));
    client.join();
    return outcome == 1;
  };
  EXPECT_TRUE(handshakes(kTls12, kForwardSecret));
  EXPECT_TRUE(handshakes(kTls12, "AES256-SHA256"));
  EXPECT_TRUE(handshakes(kTls12, "AES128-SHA"));
  EXPECT_TRUE(!test::OffersVersion(kTls13) || handshakes(kTls13, "ALL"));
  if (!test::OffersVersion(kTls11)) GTEST_SKIP() << "this OpenSSL no longer speaks TLS 1.1";
  EXPECT_FALSE(handshakes(kTls11, "ALL"));
  SIP_SetTlsVersion(SIP_D_TLS_1_1 | SIP_D_TLS_1_2, SIP_D_TLS_1_1 | SIP_D_TLS_1_2);
  EXPECT_TRUE(handshakes(kTls11, "ALL"));
}

TEST_F(Tls, NeverSharesALinkWithPlainText) {
  SendText(Request("TCP"), To(peer, kTcp));
  ASSERT_TRUE(peer.Receive());
  ASSERT_TRUE(AwaitResults(1));

  // Even when it is told to use that very link; and a line's server without roots gets no byte at all.
  SetLineServer("127.0.0.1");
  TptNwInfo sameLink = results[0].network;
  sameLink.stSrcAddr.enProtocol = sameLink.stDstAddr.enProtocol = kTls;
  SendText(Request("TLS", "password"), sameLink);
  ASSERT_TRUE(AwaitResults(2));
  Settle();
  EXPECT_EQ(results[1].code, kTptFailLink);
  EXPECT_EQ(peer.Received().size(), 1U);

  const int plain = peer.Connect(tlsPort);
  peer.SendTcp(plain, Request("TLS") + Request("TCP"));
  EXPECT_TRUE(host.PumpUntil([&] { return !peer.IsOpen(plain); }));
  EXPECT_THAT(arrivals, IsEmpty());
}

}  // namespace

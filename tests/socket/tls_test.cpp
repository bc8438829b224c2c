/*
 * Runs the library's TLS support over loopback connections and checks the events, data, return
 * codes and log text that come back. A fixture builds configurations and contexts, connects a
 * client to a server in this process, and starts TLS on links that are already up as plain TCP.
 * Little happens by itself after that: the tests drive both ends by ticking until an event or some
 * text shows up. Events are cleared once TCP is up, so that the first one seen afterwards is the
 * outcome of TLS. Other tests put a raw socket or an openssl child process at the far end, for
 * peers that stay silent, talk plain text or are a different implementation.
 */
#include "platform/tls/tls.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <thread>

#include "socket/core/lock.h"
#include "socket/debug/control.h"
#include "socket/info/link_info.h"
#include "socket/io/socket_io.h"
#include "socket/socket_fixture.h"
#include "socket/tls/connect.h"
#include "socket/tls/context.h"
#include "socket/tls/tick.h"
#include "socket/tls/trace.h"
#include "support/certificates.h"
#include "support/child_process.h"
#include "support/wait.h"

namespace {

using namespace zant;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using Mode = TlsVerifyMode;

// The order matters: the set-up test expects the negotiated suite to be the first entry. None of
// them may be anonymous either, because the anonymous server test counts on this list being
// refused.
constexpr uint32_t kDefaultCiphers[] = {0x03000035, 0x0300003C, 0x0300003D};
constexpr uint32_t kAnonymousDhAes256Sha = 0x0300003A;

// Keeps the credentials, contexts and current link pair that a test works with. The files behind
// the credentials belong to members, so configurations can point at them for as long as the test
// runs.
class TlsLink : public SocketTest {
 protected:
  void SetUp() override {
    setup.framer = Framer::WholeReads;
    setup.beforeAlloc = [] { Options().ucCreateConnectedSocketList = 1; };
    Start();
    // Without this no context can be made: the configuration test sets it to 0 and gets
    // Error::NotTls.
    SetUser(UserRequest::SupportTls, uint8_t{1});
    SetUser(UserRequest::RecvBufferSize, uint32_t{65536});
    Options().ulTlsConnectMaxTryTimes = kNone - 1;  // The test's ticks come much faster than real ones.
  }

  // Contexts are freed before the base class tears down, because the free call still names the
  // user that they were allocated for.
  void TearDown() override {
    for (TlsContext* context : contexts_) ZantTlsFreeCtxObject(user, context);
    SocketTest::TearDown();
  }

  // Chooses the authentication block from what the side must show or check. A side that only
  // proves itself gets its certificate and key, a client that only checks gets the root, and the
  // remaining authenticated modes get both. The anonymous client's block stays untouched. The
  // result borrows the c_str() pointers of authority_ and own_, so it must not outlive the
  // fixture.
  ZantTlsCfg Config(Mode mode) const {
    ZantTlsCfg config{.ucVerifyMode = mode, .pucCiphers = kDefaultCiphers, .ulCipherSize = std::size(kDefaultCiphers)};
    const ZantTlsRootBlock roots{authority_.RootPath().c_str()};
    const ZantTlsCertBlock own{own_.certificatePath.c_str(), nullptr, own_.keyPath.c_str()};
    if (mode == Mode::AnonymousServer) {
      config.stAuthPara.stAnonyAuthSvr = {this};
    } else if (mode == Mode::ClientAuthClient || mode == Mode::ServerAuthServer) {
      config.stAuthPara.stCert = own;
    } else if (mode == Mode::ServerAuthClient) {
      config.stAuthPara.stRoot = roots;
    } else if (mode != Mode::AnonymousClient) {
      config.stAuthPara.stRootAndCert = {roots, own};
    }
    return config;
  }

  // Gives back null when the allocation is refused, which several tests expect. Successful
  // contexts are also noted in contexts_ and freed in TearDown(), so a test must not free them
  // itself. The encoding matters for buffers: the DER test passes tls::kDer, and the same
  // configuration without it is refused.
  TlsContext* Context(const ZantTlsCfg& config, const void* encoding = nullptr) {
    TlsContext* context = nullptr;
    if (ZantTlsAllocCtxObject(user, &config, &context, encoding) == kSuccess) contexts_.push_back(context);
    return context;
  }
  TlsContext* Context(Mode mode) { return Context(Config(mode)); }

  // A link is named by three values together: its connection name, its socket id and the time it
  // was established. The flag before the session is derived from the pointer, so passing null asks
  // for a full handshake.
  static uint32_t StartTls(const Link& link, TlsContext* context, TlsSession* session = nullptr) {
    return ZantCreatTlsConnect(link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime, context, session != nullptr,
                               session);
  }
  // The result is one of the kTlsClose codes, not plain success or failure. An established link
  // answers kTlsCloseUnderWay and needs ticks to finish, while kTlsCloseRemoved means that TLS is
  // gone on return.
  static uint32_t CloseTls(const Link& link) {
    return ZantDeleteTlsConnect(link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime);
  }
  // Refers to the live link record, so a check made after a tick sees what the tick changed.
  static ZantTlsTcb& Tcb(const Link& link) { return LinkAt(link.ulSocketId).sTlsTcb; }
  // None when the link has seen no event since the last clear.
  std::optional<LinkEvent> FirstEventOf(const Link& link) const {
    const std::vector<LinkEvent> seen = EventsOf(link);
    return seen.empty() ? std::nullopt : std::optional(seen[0]);
  }

  // With atOnce set to 1, plain bytes that arrive before StartTls() are not delivered and make
  // that call fail once a tick has met them. Tests that need plain text to flow first pass 0.
  ZantSockAddr ListenForTls(uint8_t atOnce = 1) {
    const ZantSockAddr address = Loopback(FreePort());
    Control(Listen(address), LinkRequest::TlsAtOnce, atOnce);
    return address;
  }

  // Replaces client_ and server_ without deleting the former pair. The first clear keeps old
  // events from satisfying the wait, and the second leaves the list empty for TLS. A failed ASSERT
  // leaves this function only, and the calling test goes on.
  void ConnectPair(uint8_t atOnce = 1) {
    events.clear();
    client_ = Connect(ListenForTls(atOnce));
    server_ = AwaitAccepted();
    ASSERT_TRUE(TickUntilEvent(client_, LinkEvent::EstablishSucc));
    events.clear();
  }

  // Returns whether both sides were told that TLS is established.
  bool Handshake(TlsContext* clientContext, TlsContext* serverContext, TlsSession* session = nullptr) {
    ConnectPair();
    // The server's TLS must be started before a tick can read the client's first bytes, as the
    // plain SIP test shows what happens otherwise. Both calls therefore come before the first
    // tick.
    EXPECT_EQ(StartTls(server_, serverContext), kSuccess);
    EXPECT_EQ(StartTls(client_, clientContext, session), kSuccess);
    // Waits for an event of any kind on both sides, so a failed handshake ends the wait as well as
    // a successful one.
    EXPECT_TRUE(TickUntil([&] { return !EventsOf(client_).empty() && !EventsOf(server_).empty(); }));
    // Failures can be reported again on later ticks, so just the first event is judged. A side
    // without events compares unequal and gives false.
    return FirstEventOf(client_) == LinkEvent::TlsEstablish && FirstEventOf(server_) == LinkEvent::TlsEstablish;
  }
  void Establish() { ASSERT_TRUE(Handshake(Context(Mode::ServerAuthClient), Context(Mode::ServerAuthServer))); }

  // Joins the pieces in order of arrival, since one record may be delivered as several messages.
  // The match is by socket id alone, and text from earlier in the test stays included.
  std::string ReceivedOn(const Link& link) const {
    std::string all;
    for (const Message& message : messages) {
      if (message.linkId == link.ulSocketId) all += message.text;
    }
    return all;
  }

  // Meant to be called once for a pair: the comparison is with everything received so far, so a
  // second call would find "pingping" and wait in vain.
  void ExpectDataBothWays() {
    EXPECT_EQ(Send(client_, "ping"), kSendDone);
    EXPECT_EQ(Send(server_, "pong"), kSendDone);
    EXPECT_TRUE(TickUntil([&] { return ReceivedOn(server_) == "ping" && ReceivedOn(client_) == "pong"; }));
  }

  // Must stay declared before own_, whose initializer issues a certificate from it.
  test::CertificateAuthority authority_;
  test::Credentials own_ = authority_.Issue();
  // Empty when this OpenSSL has no anonymous suite. Tests then leave out their anonymous cases and
  // report a skip at the end, after the others have run.
  const std::vector<uint32_t> anonymous_ = test::AnonymousSuites();
  std::vector<TlsContext*> contexts_;
  Link client_;
  Link server_;
};

// Takes matching client and server modes through a handshake, data in both directions and the
// link-up counter, all in one test so that the counter can be checked as a running total.
TEST_F(TlsLink, EverySetUpCarriesDataAndIsReportedOnce) {
  const std::pair<Mode, Mode> pairs[] = {
      {Mode::AnonymousClient, Mode::AnonymousServer},
      {Mode::ClientAuthClient, Mode::ClientAuthServer},
      {Mode::ServerAuthClient, Mode::ServerAuthServer},
      {Mode::MutualClient, Mode::MutualServer},
  };
  size_t established = 0;
  for (const auto& [clientMode, serverMode] : pairs) {
    SCOPED_TRACE(static_cast<int>(clientMode));
    const bool anonymous = serverMode == Mode::AnonymousServer;
    if (anonymous && anonymous_.empty()) continue;
    std::array configs{Config(clientMode), Config(serverMode)};
    for (ZantTlsCfg& config : configs) {
      // Anonymous pairs swap the certificate suites for a single anonymous one on both sides. The
      // configuration points into anonymous_, which lives as long as the fixture.
      if (!anonymous) break;
      config.pucCiphers = anonymous_.data();
      config.ulCipherSize = 1;
    }
    ASSERT_TRUE(Handshake(Context(configs[0]), Context(configs[1]))) << Log();
    // Both ends are in this process, so one handshake brings two links up: 8 in total with the
    // anonymous pair, 6 without it.
    established += 2;
    ExpectDataBothWays();
    // The query finds the link by socket id, with kNone standing in for the other two values.
    EXPECT_EQ(ZantTlsGetCipherID(kNone, client_.ulSocketId, kNone), configs[0].pucCiphers[0]);
    // Checked after the data exchange, so a repeated report during those ticks would show up as a
    // second element.
    EXPECT_THAT(EventsOf(client_), ElementsAre(LinkEvent::TlsEstablish));
    EXPECT_THAT(EventsOf(server_), ElementsAre(LinkEvent::TlsEstablish));
  }
  EXPECT_EQ(Counter(GlobalStat::TlsLinkUpNum), established);
  if (anonymous_.empty())
    GTEST_SKIP() << "the other pairs ran; the anonymous pair did not: " << test::kNoAnonymousSuite;
}

// A server without a certificate can finish a handshake only with an anonymous suite. Its context is refused when
// none is among its ciphers, or when this OpenSSL lacks the one that it names.
TEST_F(TlsLink, AnAnonymousServerWithoutAnAnonymousSuiteIsRefusedWithOneLine) {
  // Pairs the anonymous suite with a certificate suite, so the list still holds something usable
  // and the refusal must come from the missing anonymous one.
  const uint32_t dhAndRsa[] = {kAnonymousDhAes256Sha, kDefaultCiphers[0]};
  const bool dhOffered = std::ranges::count(anonymous_, kAnonymousDhAes256Sha) != 0;
  const std::pair<const char*, std::span<const uint32_t>> cases[] = {
      {"certificate suites only", kDefaultCiphers},
      {"an anonymous suite that this OpenSSL lacks", dhAndRsa},
  };
  for (const auto& [what, ciphers] : cases) {
    SCOPED_TRACE(what);
    // The case is recognised by its array's address. Where OpenSSL does offer the suite, the
    // context would be accepted and there is nothing to refuse.
    if (ciphers.data() == dhAndRsa && dhOffered) continue;
    ZantTlsCfg config = Config(Mode::AnonymousServer);
    config.pucCiphers = ciphers.data();
    config.ulCipherSize = static_cast<uint32_t>(ciphers.size());
    log.clear();
    // Clears the code left by an earlier case, which could otherwise satisfy the check below.
    ZantSetErrorCode(Error::None);
    EXPECT_EQ(Context(config), nullptr);
    EXPECT_EQ(ErrorWord(), Error::CallFailed);
    const std::string text = Log();
    constexpr std::string_view kLine = "No anonymous cipher suite is available";
    EXPECT_THAT(text, HasSubstr(kLine));
    // The first and last occurrence coincide only if there is a single one; the check above rules
    // out that both searches found nothing.
    EXPECT_EQ(text.find(kLine), text.rfind(kLine));
  }
  if (dhOffered) GTEST_SKIP() << "this OpenSSL offers ADH-AES256-SHA; only the certificate-suite case ran";
}

// One client context is used throughout: it first trusts the wrong root, then gains the right one.
// A client that does not verify connects in between, which shows that the server itself was in
// order.
TEST_F(TlsLink, AnUnknownRootFailsEveryPassWithTheVerificationErrorUntilItIsAdded) {
  const test::CertificateAuthority other("Other Root");
  ZantTlsCfg config = Config(Mode::ServerAuthClient);
  config.stAuthPara.stRoot = {other.RootPath().c_str()};
  TlsContext* wary = Context(config);
  std::vector<int32_t> errors;
  onEvent = [&](const Link& link, LinkEvent event) {
    // The error is read inside the callback, while it still belongs to the failure being reported;
    // later library calls could replace it.
    if (event == LinkEvent::TlsFailure && link.ulSocketId == client_.ulSocketId) errors.push_back(tls::LastError());
  };
  EXPECT_FALSE(Handshake(wary, Context(Mode::ServerAuthServer)));
  // Handshake() may stop after the client's first failure. One more tick must report the failure
  // again, with the same verification error.
  Tick();
  EXPECT_GE(errors.size(), 2U);
  EXPECT_THAT(errors, testing::Each(tls::kErrorVerifyFailed));

  EXPECT_TRUE(Handshake(Context(Mode::AnonymousClient), Context(Mode::ServerAuthServer)));
  const ZantTlsRootBlock root{authority_.RootPath().c_str()};
  ASSERT_EQ(ZantTlsCtxObjectAddNewRootCert(user, TlsLoadMode::File, &root, wary), kSuccess);
  EXPECT_TRUE(Handshake(wary, Context(Mode::ServerAuthServer)));
}

TEST_F(TlsLink, AMutualServerRefusesAClientWithoutACertificate) {
  TlsContext* client = Context(Mode::ServerAuthClient);
  EXPECT_FALSE(Handshake(client, Context(Mode::MutualServer)));
  // Handshake() is false if either side fails, so this pins the refusal on the server.
  EXPECT_EQ(FirstEventOf(server_), LinkEvent::TlsFailure);

  // The block is copied out of a temporary configuration. That is enough, since its pointers lead
  // to strings owned by the fixture and not by the configuration.
  const ZantTlsRootAndCertBlock both = Config(Mode::MutualClient).stAuthPara.stRootAndCert;
  ASSERT_EQ(ZantTlsModifyCtxPara(user, client, TlsLoadMode::File, TlsModify::MutualClient, &both, sizeof both),
            kSuccess);
  EXPECT_TRUE(Handshake(client, Context(Mode::MutualServer)));
}

// Makes one link at TLS 1.1, where the version query answers, and one at TLS 1.2, where the query
// fails although the link is established.
TEST_F(TlsLink, LinkInformationNamesTls11ButNotTls12) {
  if (!test::OffersVersion(tls::kTls11)) GTEST_SKIP() << "this OpenSSL cannot speak TLS 1.1";
  const auto askVersion = [&](TlsVersion& version) {
    return ZantGetConnectInfo(client_.ulAppConnectId, client_.ulSocketId, client_.ulLinkEstTime, LinkInfo::TlsVersion,
                              &version);
  };
  TlsContext* server = Context(Mode::ServerAuthServer);
  // Lifts the version bans on the server, so that the client's settings decide what is negotiated
  // in both halves.
  tls::SetVersionOptions(*server, 0);
  ZantTlsCfg pinned = Config(Mode::ServerAuthClient);
  pinned.ucTlsSupportVer = TlsVersion::Tls11;
  TlsVersion version{};
  ASSERT_TRUE(Handshake(Context(pinned), server));
  EXPECT_EQ(askVersion(version), kSuccess);
  EXPECT_EQ(version, TlsVersion::Tls11);

  TlsContext* gapped = Context(Mode::ServerAuthClient);
  // Bans TLS 1.1 but neither 1.0 nor 1.2, which leaves a gap in the range. The handshake must
  // settle on 1.2, as the next check reads from the SSL object itself.
  tls::SetVersionOptions(*gapped, tls::kNoSsl20 | tls::kNoSsl30 | tls::kNoTls11);
  ASSERT_TRUE(Handshake(gapped, server));
  EXPECT_EQ(tls::Version(*Tcb(client_).pstSsl), tls::kTls12);
  EXPECT_EQ(askVersion(version), kFailure);
  EXPECT_EQ(ErrorWord(), Error::CallFailed);
}

// Spoils one field at a time in a valid server configuration and checks both that no context comes
// back and which error explains it. The unspoiled outcome is covered by the case with the right
// password.
TEST_F(TlsLink, ABadConfigurationLeavesNoContext) {
  const test::Credentials locked = authority_.Issue("localhost", {.keyPassword = "open sesame"});
  const test::Credentials foreign = authority_.Issue("elsewhere");
  const auto lockedKey = [&](const char* password) {
    // The password is captured by value because lockedKey()'s parameter is gone when the spoiler
    // runs. The certificate path stays as it was, so the right password can succeed only if this
    // key matches that certificate, which the foreign key does not.
    return [&, password](ZantTlsCfg& config) {
      config.stAuthPara.stCert.pucPrivateKeyPath = locked.keyPath.c_str();
      config.stAuthPara.stCert.pucPrivateKeyFilePsw = password;
    };
  };
  // Codes differ by kind of mistake. Values out of range give BadInput, missing or surplus
  // material gives BadParameter, and files, keys or versions that turn out unusable give
  // CallFailed; hence SSL 3.0 and version 0x31 differ. In the last case the count exceeds the
  // array behind pucCiphers, so it has to be refused before the list is read.
  const std::tuple<const char*, std::function<void(ZantTlsCfg&)>, Error> cases[] = {
      {"right password", lockedKey("open sesame"), Error::None},
      {"wrong password", lockedKey("open barley"), Error::CallFailed},
      {"no password", lockedKey(nullptr), Error::CallFailed},
      {"another's key", [&](auto& c) { c.stAuthPara.stCert.pucPrivateKeyPath = foreign.keyPath.c_str(); },
       Error::CallFailed},
      {"no key", [](auto& c) { c.stAuthPara.stCert.pucPrivateKeyPath = nullptr; }, Error::BadParameter},
      {"no such file", [](auto& c) { c.stAuthPara.stCert.pucCertChainPath = "/no/such.pem"; }, Error::CallFailed},
      {"reserved word set", [](auto& c) { c.ucVerifyMode = Mode::AnonymousClient; }, Error::BadParameter},
      {"SSL 3.0", [](auto& c) { c.ucTlsSupportVer = TlsVersion::Ssl30; }, Error::CallFailed},
      {"unknown version", [](auto& c) { c.ucTlsSupportVer = TlsVersion{0x31}; }, Error::BadInput},
      {"mode 9", [](auto& c) { c.ucVerifyMode = Mode{9}; }, Error::BadInput},
      {"depth 6", [](auto& c) { c.ucVerifyDepth = 6; }, Error::BadInput},
      {"load mode 2", [](auto& c) { c.ucLoadMode = TlsLoadMode{2}; }, Error::BadLoadMode},
      {"too many ciphers", [](auto& c) { c.ulCipherSize = tls::KnownCipherCount() + 1; }, Error::BadInput},
  };
  for (const auto& [what, spoil, error] : cases) {
    ZantTlsCfg config = Config(Mode::ServerAuthServer);
    spoil(config);
    // Needed for the successful case too: it expects Error::None, which a code left by an earlier
    // case would spoil.
    ZantSetErrorCode(Error::None);
    EXPECT_EQ(Context(config) != nullptr, error == Error::None) << what;
    EXPECT_EQ(ErrorWord(), error) << what;
  }
  // Both passwords tried begin with "open ", so one search proves that neither reached the log.
  EXPECT_THAT(Log(), Not(HasSubstr("open ")));

  SetUser(UserRequest::SupportTls, uint8_t{0});
  EXPECT_EQ(Context(Mode::AnonymousClient), nullptr);
  EXPECT_EQ(ErrorWord(), Error::NotTls);
  // Turned back on before TearDown() frees the context that the first case made.
  SetUser(UserRequest::SupportTls, uint8_t{1});
}

TEST_F(TlsLink, CertificatesLoadFromDerBuffers) {
  const test::Credentials der = authority_.Issue("localhost", {.der = true});
  const std::string bytes[] = {test::FileContents(der.certificatePath), test::FileContents(der.keyPath)};
  ZantTlsBuffer buffers[2];
  // The buffers point into bytes, which has to stay alive and unchanged while contexts are made
  // from them.
  for (size_t i : {0, 1}) buffers[i] = {reinterpret_cast<const uint8_t*>(bytes[i].data()), uint32_t(bytes[i].size())};
  ZantTlsCfg config = Config(Mode::ServerAuthServer);
  config.ucLoadMode = TlsLoadMode::Buffer;
  // In buffer mode the same fields hold pointers to ZantTlsBuffer objects in place of file paths.
  config.stAuthPara.stCert = {&buffers[0], nullptr, &buffers[1]};
  EXPECT_EQ(Context(config), nullptr);
  EXPECT_TRUE(Handshake(Context(Mode::ServerAuthClient), Context(config, &tls::kDer)));
}

// Changes one context through valid and invalid commands, then reads the depth back to see which
// of them took effect.
TEST_F(TlsLink, AContextIsChangedAndReadBackWithTheRightSizesOnly) {
  TlsContext* context = Context(Mode::AnonymousClient);
  // The size is passed separately from the four-byte value so that it can be wrong on purpose.
  // With 32, the call must refuse before it reads that far.
  const auto modify = [&](TlsModify command, int32_t value, uint32_t size) {
    ZantSetErrorCode(Error::None);
    ZantTlsModifyCtxPara(user, context, TlsLoadMode::File, command, &value, size);
    return ErrorWord();
  };
  EXPECT_EQ(modify(TlsModify::VerifyDepth, 2, 4), Error::None);
  EXPECT_EQ(modify(TlsModify::VerifyDepth, 6, 4), Error::BadInput);
  EXPECT_EQ(modify(TlsModify::ClientAuthServer, 0, 32), Error::BadInput);
  EXPECT_EQ(modify(TlsModify::Ciphers, 0x0300FFF0, 1), Error::CallFailed);
  EXPECT_EQ(modify(TlsModify{11}, 0, 4), Error::CallFailed);

  int32_t value = 0;
  // The first query fails because of the wrong size but writes the right one back, so the
  // identical second call succeeds.
  uint32_t size = 8;
  EXPECT_EQ(ZantTlsGetCtxPara(user, context, TlsQuery::VerifyDepth, &value, &size), kFailure);
  EXPECT_EQ(ZantTlsGetCtxPara(user, context, TlsQuery::VerifyDepth, &value, &size), kSuccess);
  // Still 2: the refused depth of 6 must not have been stored.
  EXPECT_EQ(value, 2);
}

// A peer talks plain SIP either before TLS is started on the accepted link or after it. Early text
// makes StartTls() fail and yields TlsFault, while later text breaks the handshake and yields
// TlsFailure.
TEST_F(TlsLink, PlainSipSentToATlsListenerIsNeverDelivered) {
  const ZantSockAddr address = ListenForTls();
  for (const bool early : {true, false}) {
    const RawSocket peer = RawSocket::ConnectedTo(address);
    const Link link = AwaitAccepted();
    const auto speak = [&] {
      peer.Send("OPTIONS sip:a SIP/2.0\r\n\r\n");
      net::Readiness ready;
      // Waits until the bytes have reached the socket; without this the single tick could run too
      // early and miss them.
      net::Select(LinkAt(link.ulSocketId).ulAssocId, {.bReadable = true}, 30000, ready);
      Tick();
    };
    if (early) speak();
    // The link has no TLS object yet, which neither query may hand to the library.
    EXPECT_EQ(ZantTlsGetCipherID(kNone, link.ulSocketId, kNone), 0U);
    uint8_t keys[16] = {};
    EXPECT_EQ(ZantTlsExportKeyingMaterial(kNone, link.ulSocketId, kNone, "label", 5, nullptr, 0, 0, 16, 0, keys),
              kFailure);
    EXPECT_EQ(ErrorWord(), Error::NotTls);
    EXPECT_EQ(CloseTls(link), kTlsCloseRefused);
    EXPECT_EQ(StartTls(link, Context(Mode::ServerAuthServer)), early ? kFailure : kSuccess);
    if (!early) speak();
    EXPECT_TRUE(TickUntilEvent(link, early ? LinkEvent::TlsFault : LinkEvent::TlsFailure));
    // A second message checks that the link does not fall back to plain delivery once TLS has
    // failed.
    peer.Send("OPTIONS sip:b SIP/2.0\r\n\r\n");
    Tick();
  }
  EXPECT_THAT(messages, IsEmpty());
}

// Queues one message before TCP is up and another from the result callback of the first, then
// starts TLS and removes it. Both must be reported as Emptied, and the peer must not find their
// text on the wire.
TEST_F(TlsLink, WhatWasQueuedNeverLeavesInPlainTextWhenTlsStartsOrIsRemoved) {
  const RawSocket listener = RawSocket::Listener();
  const Link link = Connect(listener.Address());
  ASSERT_EQ(Send(link, "secret", 1), kSendQueued);
  onSendResult = [&](const Link&) {
    // Sends again for the first result only; otherwise the second result would queue a third
    // message.
    if (results.size() == 1) Send(link, "secret", 2);
  };
  // Starts TLS inside the event that announces the connection, before the queued text gets a
  // chance to leave. The handler is removed afterwards, or later events would start TLS again.
  onEvent = [&](const Link&, LinkEvent) { EXPECT_EQ(StartTls(link, Context(Mode::AnonymousClient)), kSuccess); };
  RawSocket peer = listener.Accept();
  ASSERT_TRUE(TickUntilEvent(link, LinkEvent::EstablishSucc));
  onEvent = nullptr;
  Tick();
  EXPECT_EQ(CloseTls(link), kTlsCloseRemoved);
  Tick();

  ASSERT_EQ(results.size(), 2U);
  for (const SendResult& result : results) EXPECT_EQ(result.outcome, SendOutcome::Emptied);
  EXPECT_THAT(peer.Drain(), Not(HasSubstr("secret")));
}

// In contrast to a client, a server that starts TLS keeps its queue and sends it first, waiting in
// WaitSend meanwhile.
TEST_F(TlsLink, AServerSendsItsQueuedMessagesInPlainTextBeforeItsHandshake) {
  ConnectPair(0);
  // 8 MiB is more than the socket takes at once, so part of it is still queued when TLS is
  // started.
  const std::string large(8 << 20, 'p');
  ASSERT_EQ(Send(server_, large), kSendQueued);
  ASSERT_EQ(StartTls(server_, Context(Mode::ServerAuthServer)), kSuccess);
  EXPECT_EQ(Tcb(server_).ucTlsState, TlsState::WaitSend);
  size_t received = 0;
  // The comma expression adds the length of the message just delivered and then returns kSuccess
  // to the library.
  onData = [&](const Link&) { return received += messages.back().text.size(), kSuccess; };
  ASSERT_TRUE(TickUntil([&] { return received == large.size(); }));

  // The client may start only now: plain bytes still under way would be read as TLS records.
  ASSERT_EQ(StartTls(client_, Context(Mode::ServerAuthClient)), kSuccess);
  EXPECT_TRUE(TickUntilEvent(server_, LinkEvent::TlsEstablish));
}

// Removing TLS while the server still waits for its queue must not empty that queue. The single
// result has to be Sent, and the link counts as plain again at once.
TEST_F(TlsLink, AServerThatRemovesTlsBeforeItsHandshakeStillSendsItsPlainMessages) {
  ConnectPair(0);
  const std::string large(8 << 20, 'p');
  ASSERT_EQ(Send(server_, large), kSendQueued);
  ASSERT_EQ(StartTls(server_, Context(Mode::ServerAuthServer)), kSuccess);
  ASSERT_EQ(Tcb(server_).ucTlsState, TlsState::WaitSend);
  EXPECT_EQ(CloseTls(server_), kTlsCloseRemoved);
  EXPECT_EQ(Tcb(server_).ucTlsFlag, 0);

  size_t received = 0;
  onData = [&](const Link&) { return received += messages.back().text.size(), kSuccess; };
  ASSERT_TRUE(TickUntil([&] { return received == large.size(); }));
  ASSERT_EQ(results.size(), 1U);
  EXPECT_EQ(results[0].outcome, SendOutcome::Sent);
}

// Sends numbered texts until more than 3 MiB are accepted, so that a lost, repeated or swapped
// piece changes the joined text.
TEST_F(TlsLink, MegabytesSentToAStalledReaderArriveIntactAndInOrder) {
  Establish();
  const int32_t small = 8192;
  // A small send buffer makes the writer run into a full socket soon.
  ZantApiSetSockOpt(client_.ulSocketId, net::kLevelSocket, net::kOptSendBuffer, &small, sizeof small);
  std::string expected;
  bool stalled = false;
  for (uint32_t number = 0; expected.size() < (3U << 20); ++number) {
    // Lengths vary to cut records at different places. Number 4 gives 4 * 7919 % 30000 = 1676, so
    // the text is "4" and 1677 times 'e'. The longest texts exceed the 16384 bytes that one TLS
    // record can hold.
    const std::string text = std::to_string(number) + std::string(1 + number * 7919 % 30000, char('a' + number % 26));
    uint32_t result = kSendDone;
    // The reader gets a turn only when the writer can do no more.
    while ((result = Send(client_, text)) == kSendNotWritable || result == kSendStoreFull) {
      stalled = true;
      Tick();
    }
    ASSERT_THAT(result, testing::AnyOf(kSendDone, kSendQueued));
    // A queued text has been taken and must not be sent again, unlike one refused in the loop
    // above. Both count as a stall.
    stalled |= result == kSendQueued;
    expected += text;
  }
  // Without a stall the test would pass and yet prove nothing about waiting writes.
  EXPECT_TRUE(stalled);
  EXPECT_TRUE(TickUntil([&] { return packetsHeld == 0 && ReceivedOn(server_).size() == expected.size(); }));
  // Compared as a plain condition, which keeps megabytes of text out of the failure message.
  EXPECT_TRUE(ReceivedOn(server_) == expected);
}

// The side that closes first must wait for the answer and learns of the end through
// TlsUnestablish. The other side sees TlsPeerClose, and its own close then completes within the
// call, so it gets no further event. Afterwards the same TCP connection carries plain data.
TEST_F(TlsLink, ClosingIsAnExchangeThatLeavesPlainTcp) {
  Establish();
  EXPECT_EQ(CloseTls(client_), kTlsCloseUnderWay);
  EXPECT_EQ(CloseTls(client_), kTlsCloseRefused);
  EXPECT_EQ(ErrorWord(), Error::TlsAlreadyClosing);
  ASSERT_TRUE(TickUntilEvent(server_, LinkEvent::TlsPeerClose));
  EXPECT_EQ(CloseTls(server_), kTlsCloseRemoved);
  ASSERT_TRUE(TickUntilEvent(client_, LinkEvent::TlsUnestablish));

  ExpectDataBothWays();
  EXPECT_EQ(Tcb(client_).ucTlsFlag, 0);
  EXPECT_THAT(EventsOf(client_), ElementsAre(LinkEvent::TlsEstablish, LinkEvent::TlsUnestablish));
  EXPECT_THAT(EventsOf(server_), ElementsAre(LinkEvent::TlsEstablish, LinkEvent::TlsPeerClose));
}

TEST_F(TlsLink, ATcpCloseWithoutANotificationIsAFault) {
  Establish();
  // Ends the stream at the socket, behind the library's back, so the client meets the end of the
  // data with no TLS close notification before it.
  net::Shutdown(LinkAt(server_.ulSocketId).ulAssocId, net::kShutSend);
  EXPECT_TRUE(TickUntilEvent(client_, LinkEvent::TlsFault));
}

// The raw peer does not answer, which holds the link in Connecting while a write is attempted.
TEST_F(TlsLink, AWriteInTheHandshakeIsRefusedWithoutTouchingTheLengthOrTheCounters) {
  const auto [link, peer] = ConnectToRawPeer();
  ASSERT_EQ(StartTls(link, Context(Mode::AnonymousClient)), kSuccess);
  ZantSocketInfo& record = LinkAt(link.ulSocketId);
  ASSERT_EQ(record.sTlsTcb.ucTlsState, TlsState::Connecting);

  // ZantSend() is called directly on the record here, so the test itself holds the link's lock,
  // also while it compares the counters.
  const LinkLock lock(link.ulSocketId);
  const ZantSocketStatInfo before = record.sStatistic;
  constexpr uint8_t kData[] = {'x'};
  // An arbitrary marker; any write to the length would be visible, even of zero.
  uint32_t written = 12345;
  EXPECT_EQ(ZantSend(record, kData, written), kFailure);
  EXPECT_EQ(written, 12345u);
  EXPECT_EQ(ErrorWord(), Error::WrongTlsState);
  EXPECT_EQ(record.sStatistic.ulSendDatalFailTimes, before.ulSendDatalFailTimes);
  EXPECT_EQ(record.sStatistic.ulTlErrorNum, before.ulTlErrorNum);
}

// The connection stays open but nothing answers the handshake, so the limit on tries has to end
// it.
TEST_F(TlsLink, ASilentPeerIsAFaultAtTheLastStepAndFromThenOn) {
  Options().ulTlsConnectMaxTryTimes = 4;
  const auto [link, peer] = ConnectToRawPeer();
  events.clear();
  ASSERT_EQ(StartTls(link, Context(Mode::AnonymousClient)), kSuccess);
  EXPECT_EQ(StartTls(link, Context(Mode::AnonymousClient)), kFailure);
  // With a limit of 4, the first fault comes at the third tick after StartTls(), and each tick
  // after that adds one more: none, none, one, two.
  for (const size_t expectedFaults : {0, 0, 1, 2}) {
    Tick();
    EXPECT_EQ(EventsOf(link), std::vector(expectedFaults, LinkEvent::TlsFault));
  }
  EXPECT_EQ(CloseTls(link), kTlsCloseInFault);
  EXPECT_EQ(ErrorWord(), Error::TlsInFault);

  // Deletes the link from inside its own fault event. The next tick delivers the third fault and
  // the one after it must deliver nothing, hence 3 in the end.
  onEvent = [](const Link& faulty, LinkEvent) { EXPECT_EQ(Delete(faulty), kSuccess); };
  Tick();
  Tick();
  EXPECT_EQ(EventsOf(link).size(), 3U);
}

TEST_F(TlsLink, BothSidesExportTheSameKeysAndASessionIsResumed) {
  TlsContext* server = Context(Mode::MutualServer);
  ASSERT_TRUE(Handshake(Context(Mode::MutualClient), server));
  const auto keysOf = [](const Link& link) {
    // Starts as zeros, so the check against an all-zero array below proves that the export wrote
    // something.
    std::array<uint8_t, 16> keys{};
    EXPECT_EQ(ZantTlsExportKeyingMaterial(kNone, link.ulSocketId, kNone, "label", 5, nullptr, 0, 0, 16, 0, keys.data()),
              kSuccess);
    return keys;
  };
  EXPECT_EQ(keysOf(client_), keysOf(server_));
  EXPECT_NE(keysOf(client_), (std::array<uint8_t, 16>{}));

  // A client without a certificate gets in only by resuming.
  TlsSession* session = nullptr;
  // Taken before the next handshake replaces client_. The test owns the session and frees it at
  // the end.
  ASSERT_EQ(ZantTlsGetSession(client_.ulSocketId, 0, &session), kSuccess);
  // The server context has to be the same one, since OpenSSL keeps its session cache and ticket
  // keys there.
  EXPECT_TRUE(Handshake(Context(Mode::ServerAuthClient), server, session));
  EXPECT_EQ(ZantTlsFreeSession(session), kSuccess);
}

TEST_F(TlsLink, TheTracesFollowTheDebugCommandsAndShowNoApplicationData) {
  ConnectPair();
  const auto trace = [&](ZantDbgCommand command, uint8_t on) {
    // Four bytes of socket id, most significant first, then the switch. Only the lowest byte is
    // filled in, so this works for ids up to 255.
    const uint8_t content[] = {0, 0, 0, static_cast<uint8_t>(client_.ulSocketId), on};
    return ZantDebugControl(command, content);
  };
  EXPECT_EQ(trace(ZANT_DBG_CMD_TLS_HANDSHAKE_TRACE, 2), kFailure);
  EXPECT_EQ(trace(ZANT_DBG_CMD_TLS_HANDSHAKE_TRACE, 1), kSuccess);
  StartTls(server_, Context(Mode::ServerAuthServer));
  StartTls(client_, Context(Mode::ServerAuthClient));
  ASSERT_TRUE(TickUntilEvent(client_, LinkEvent::TlsEstablish));
  EXPECT_THAT(Log(), HasSubstr("[TlsInfo Trce]:SSL_connect:"));
  // The handshake trace alone reports steps; lines with ">>>" belong to the message trace, which
  // is still off.
  EXPECT_THAT(Log(), Not(HasSubstr(">>>")));

  EXPECT_EQ(trace(ZANT_DBG_CMD_TLS_MESSAGE_TRACE, 1), kSuccess);
  log.clear();
  ExpectDataBothWays();
  // Application data passes with both traces on, and still the log stays empty.
  EXPECT_THAT(Log(), IsEmpty());
  // The close notification is an alert of two bytes, level and description, which accounts for the
  // length 0x0002.
  CloseTls(client_);
  EXPECT_THAT(Log(), HasSubstr(">>> ???  [length 0x0002]"));
  EXPECT_THAT(Log(), HasSubstr("SSL3 alert write:warning:close notify"));
}

// Calls the trace callback directly with made-up records, so that versions and alerts can be
// covered that a real link would hardly produce. The established link is there to supply an SSL
// object.
TEST_F(TlsLink, TheMessageTraceNamesAndDumpsRecords) {
  Establish();
  // Serves two cases: 17 bytes print as length 0x0011, the first byte 20 marks a Finished message,
  // and the dump shows 20 as 0x14.
  const std::vector<uint8_t> finished(17, 20);
  const std::tuple<int32_t, int32_t, std::vector<uint8_t>, const char*> cases[] = {
      {tls::kTls10, 21, {2, 48}, "<<< TLS 1.0  Alert [length 0x0002], Fatal  Unknown_ca"},
      {tls::kTls11, 21, {2}, "<<< TLS 1.1  Alert [length 0x0001], ??? "},
      {tls::kSsl20, 0, {0, 0, 4}, "<<< SSL 2.0  [length 0x0003], ERROR:  BAD-CERTIFICATE-ERROR"},
      {tls::kSsl30, 22, finished, "Handshake [length 0x0011], Finished "},
      {tls::kSsl30, 22, finished, "0x14 -- 0x14 0x14 0x14 0x14 0x14 0x14 0x14 0x14"},
  };
  for (const auto& [version, contentType, record, expected] : cases) {
    log.clear();
    // The leading 0 marks the record as received, shown as "<<<". The last argument carries the
    // function that the text is written through.
    ZantTliSslMsgTraceCb(0, version, contentType, record, Tcb(client_).pstSsl,
                         reinterpret_cast<void*>(gsZantDbSocketGlobal.sSmFunc.pfDebugSend));
    EXPECT_THAT(Log(), HasSubstr(expected));
  }
}

// Drives the links through the library's separate tick and event tasks in place of Tick().
TEST_F(TlsLink, TheListedTickShakesHandsAndFindsBytesThatNoEventAnnounces) {
  SetUser(UserRequest::RecvBufferSize, uint32_t{64});
  ConnectPair();
  ASSERT_EQ(StartTls(server_, Context(Mode::ServerAuthServer)), kSuccess);
  ASSERT_EQ(StartTls(client_, Context(Mode::ServerAuthClient)), kSuccess);
  // ConnectPair() left the list empty, so two events mean that both sides have reported.
  ASSERT_TRUE(WaitUntil([&] { return ZantCheckTlsTickTaskForConnctedSocket(), events.size() == 2; }));

  // One record, of which each read takes only a part.
  const std::string text(150, 't');
  ASSERT_EQ(Send(client_, text), kSendDone);
  const net::EpollEvent readable[] = {{net::kEpollReadable, server_.ulSocketId}};
  ASSERT_TRUE(WaitUntil([&] { return ZantCheckSendRecvEventTask(readable), !messages.empty(); }));
  EXPECT_EQ(messages.size(), 1U);
  // No event is passed in this time. OpenSSL has already taken the whole record off the socket, so
  // the system would not announce the rest and the task must find it by itself.
  EXPECT_TRUE(WaitUntil([&] { return ZantCheckSendRecvEventTask({}), ReceivedOn(server_) == text; }));
}

// The server is told only that data is there and has to fetch it. A pull of one byte takes "a",
// and "bcd" must be announced again although it is held by TLS and no longer by the socket.
TEST_F(TlsLink, APullGetsAWholeRecordInPiecesAndThenThePeersClose) {
  Establish();
  ASSERT_EQ(Control(server_, LinkRequest::RecvReportMode, RecvMode::DataIndication), kSuccess);
  // Keeps the fixture from fetching the data itself, so that the test can make the first pull with
  // its own one-byte room.
  pullWhenAnnounced = false;
  ASSERT_EQ(Send(client_, "abcd"), kSendDone);
  ASSERT_TRUE(TickUntil([&] { return !announced.empty(); }));
  uint8_t first = 0;
  uint8_t* room = &first;
  uint32_t length = 1, time = 0;
  ZantSockAddr local, remote;
  Protocol protocol{};
  ASSERT_EQ(ZantRecvData(server_.ulAppConnectId, server_.ulSocketId, server_.ulLinkEstTime, &local, &remote, &protocol,
                         &time, &length, &room),
            kPullDone);

  // The socket is empty now, and the rest is announced all the same.
  pullWhenAnnounced = true;
  ASSERT_TRUE(TickUntil([&] { return ReceivedOn(server_) == "bcd"; }));
  EXPECT_EQ(CloseTls(client_), kTlsCloseUnderWay);
  // In this mode the peer's close arrives as the result of a pull. The list cannot be empty here,
  // because "bcd" was received first.
  EXPECT_TRUE(TickUntil([&] { return messages.back().pullResult == kPullTlsPeerClosed; }));
}

// The link outlives its connections: after a reset it returns to Connecting without its SSL
// object. The second round shows that a new connection can be secured on it again.
TEST_F(TlsLink, AServerConnectLinkLosesItsTlsWithItsConnection) {
  const ZantSockAddr address = ListenForTls(), peerAddress = Loopback(FreePort());
  Link link;
  ASSERT_EQ(Create(ZANT_LINK_CONFIG_SERVER, Protocol::Tcp, &address, &peerAddress, link), kSuccess);
  for (int connection = 0; connection < 2; ++connection) {
    // The link was created for one particular peer address, so the raw socket has to connect from
    // that port.
    RawSocket peer = RawSocket::ConnectedTo(address, peerAddress.usPort);
    ASSERT_TRUE(TickUntil([&] { return StateOf(link) == LinkState::Connected; }));
    ASSERT_EQ(StartTls(link, Context(Mode::ServerAuthServer)), kSuccess);
    // A reset, unlike an orderly close, leaves no waiting state behind that would block the same
    // port in the next round.
    peer.Reset();
    ASSERT_TRUE(TickUntil([&] { return StateOf(link) == LinkState::Connecting; }));
    EXPECT_EQ(Tcb(link).pstSsl, nullptr);
  }
}

// One thread ticks without pause while this one connects, starts TLS, sends, prints tables and
// deletes, so that the calls meet the tick at changing moments.
TEST_F(TlsLink, LinksAreSecuredUsedDisplayedAndClosedBesideARunningTick) {
  const ZantSockAddr address = ListenForTls();
  // Both contexts are made before the tick thread starts, since contexts_ has no lock.
  TlsContext* const serverContext = Context(Mode::ServerAuthServer);
  TlsContext* const clientContext = Context(Mode::ServerAuthClient);
  const auto isAccepted = [](const Link& link) { return link.ulAppConnectId >= kFirstAcceptedName; };
  onEvent = [&](const Link& link, LinkEvent event) {
    if (!isAccepted(link) || event == LinkEvent::TlsEstablish) return;
    // Accepted links are secured as soon as they connect. Events other than the two establishments
    // mean that the client is going away, and the link is deleted.
    event == LinkEvent::EstablishSucc ? StartTls(link, serverContext) : Delete(link);
  };
  // Atomic because the tick thread counts while this thread waits on the value.
  std::atomic<int> echoes = 0;
  onData = [&](const Link& link) { return isAccepted(link) ? Send(link, "echo") : (++echoes, kSuccess); };
  // Declared after the callbacks and the counter that it uses, so it is destroyed first; its
  // destructor requests the stop and joins, also when an ASSERT leaves early.
  const std::jthread tick([this](const std::stop_token& stop) {
    while (!stop.stop_requested()) Tick();
  });

  for (int round = 1; round <= 6; ++round) {
    const Link link = Connect(address);
    ASSERT_TRUE(WaitUntil([&] { return StateOf(link) == LinkState::Connected; }));
    ASSERT_EQ(StartTls(link, clientContext), kSuccess);
    // The handshake may still be running, so a queued message is as good as one that was sent.
    ASSERT_LE(Send(link, "hello"), kSendQueued);
    for (const DebugTable table : {DebugTable::AppUser, DebugTable::Link, DebugTable::RecvBuffer,
                                   DebugTable::AllGlobals, DebugTable::AssociationList, DebugTable::HashNodes}) {
      // The record after the client's is the one that the tick is accepting on.
      const uint32_t id = table == DebugTable::AppUser ? user : link.ulSocketId + 1;
      ZantDebugControlByPara(ZANT_DBG_CMD_SHOW_DATA_TABLE, static_cast<uint32_t>(table), id, 0, 0, 0);
    }
    ASSERT_TRUE(WaitUntil([&] { return echoes == round; }));
    // Even rounds delete the link in the middle of the closing exchange, odd rounds while TLS is
    // fully up.
    if (round % 2 == 0) {
      EXPECT_EQ(CloseTls(link), kTlsCloseUnderWay);
    }
    EXPECT_EQ(Delete(link), kSuccess);
  }
}

TEST_F(TlsLink, OurClientTalksToAnOpenSslServerInEachClientSetUp) {
  // What the server asks of our client: nothing, a certificate that it may send, or one that it must send.
  const std::pair<Mode, std::vector<std::string>> cases[] = {
      {Mode::AnonymousClient, {}},
      {Mode::ClientAuthClient, {"-Verify", "2"}},
      {Mode::ServerAuthClient, {"-verify", "2"}},
      {Mode::MutualClient, {"-Verify", "2"}},
  };
  for (const auto& [mode, verifyArguments] : cases) {
    SCOPED_TRACE(static_cast<int>(mode));
    const uint16_t port = FreePort();
    std::vector<std::string> arguments{"openssl",
                                       "s_server",
                                       "-accept",
                                       "127.0.0.1:" + std::to_string(port),
                                       "-cert",
                                       own_.certificatePath,
                                       "-key",
                                       own_.keyPath,
                                       "-CAfile",
                                       authority_.RootPath(),
                                       "-verify_return_error"};
    arguments.insert(arguments.end(), verifyArguments.begin(), verifyArguments.end());
    ChildProcess peer(arguments);
    // The child needs time to open its port, and connecting earlier would be refused.
    ASSERT_TRUE(WaitUntil([&] { return IsTcpPortOpen(port); })) << peer.Output();
    const Link link = Connect(Loopback(port));
    ASSERT_TRUE(TickUntilEvent(link, LinkEvent::EstablishSucc));
    ASSERT_EQ(StartTls(link, Context(mode)), kSuccess) << Log();
    ASSERT_TRUE(TickUntilEvent(link, LinkEvent::TlsEstablish)) << Log() << peer.Output();

    Send(link, "hello from the library\n");
    EXPECT_THAT(peer.AwaitLine("hello from"), Not(IsEmpty())) << peer.Output();
    peer.WriteLine("hello back");
    // WriteLine() ends the text with a line break, which comes through the connection as well.
    EXPECT_TRUE(TickUntil([&] { return ReceivedOn(link) == "hello back\n"; }));
    Delete(link);
  }
}

TEST_F(TlsLink, OurServerTalksToAnOpenSslClientInEachServerSetUp) {
  // What the client brings: an anonymous suite, or its trust in our root with or without a certificate of its own.
  const std::vector<std::string> trusting{"-CAfile", authority_.RootPath(), "-verify_return_error", "-verify_hostname",
                                          "localhost"};
  std::vector<std::string> presenting = trusting;
  presenting.insert(presenting.end(), {"-cert", own_.certificatePath, "-key", own_.keyPath});
  // The anonymous case lowers OpenSSL's security level to 0, because higher levels leave out
  // suites without authentication. "!eNULL" still bars suites without encryption.
  const std::pair<Mode, std::vector<std::string>> cases[] = {
      {Mode::AnonymousServer, {"-cipher", "aNULL:!eNULL:@SECLEVEL=0"}},
      {Mode::ClientAuthServer, presenting},
      {Mode::ServerAuthServer, trusting},
      {Mode::MutualServer, presenting},
  };
  for (const auto& [mode, clientArguments] : cases) {
    SCOPED_TRACE(static_cast<int>(mode));
    const bool anonymous = mode == Mode::AnonymousServer;
    if (anonymous && anonymous_.empty()) continue;
    ZantTlsCfg config = Config(mode);
    if (anonymous) {
      config.pucCiphers = anonymous_.data();
      config.ulCipherSize = 1;
    }
    // The listener is opened while the arguments are built, so it is ready before the child starts
    // and no wait for the port is needed.
    std::vector<std::string> arguments{"openssl", "s_client", "-connect",
                                       "127.0.0.1:" + std::to_string(ListenForTls().usPort)};
    arguments.insert(arguments.end(), clientArguments.begin(), clientArguments.end());
    ChildProcess peer(arguments);
    const Link link = AwaitAccepted();
    ASSERT_EQ(StartTls(link, Context(config)), kSuccess);
    peer.WriteLine("hello");
    EXPECT_TRUE(TickUntil([&] { return ReceivedOn(link) == "hello\n"; })) << Log() << peer.Output();
    if (anonymous) {
      EXPECT_EQ(ZantTlsGetCipherID(kNone, link.ulSocketId, kNone), anonymous_[0]);
    }
    // The end of its input makes s_client close the connection with a TLS notification, hence
    // TlsPeerClose and not a fault.
    peer.CloseInput();
    EXPECT_TRUE(TickUntilEvent(link, LinkEvent::TlsPeerClose));
    Delete(link);
  }
  if (anonymous_.empty())
    GTEST_SKIP() << "the other set-ups ran; the anonymous one did not: " << test::kNoAnonymousSuite;
}

}  // namespace

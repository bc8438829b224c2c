// A call on a line whose server is gone goes to the line's next server (RFC 3263 section 4.3), over UDP, TCP and TLS,
// and the line registers there, where its calls now go.
#include <ucsip/presence.h>
#include <ucsip/subscription.h>
#include <ucsip/transport.h>

#include <optional>

#include "app/call/call_flow.h"
#include "support/certificates.h"
#include "support/dns_server.h"

namespace {

class LineFailover : public CallFlow, public testing::WithParamInterface<uint32_t> {
 protected:
  bool IsTls() const { return GetParam() == SIP_E_TRANSPORT_TLS; }

  void SetUp() override {
    SetServer(account.astServer[0], *first);
    SetServer(account.astServer[1], peer);
    config->astSrvMnr[0].enTransport = GetParam();
    ASSERT_EQ(Start(), SIP_E_OK);
    // Both servers need a certificate of their own, issued for the address they listen on, under
    // the root that the library is told to accept. This has to be in place before SIP_Register,
    // whose REGISTER is the first request to go over TLS.
    if (IsTls()) {
      SIP_SetTlsRootCert(authority.RootPath().c_str());
      for (ScriptedPeer* server : {&*first, &peer}) {
        const test::Credentials credentials = authority.Issue(server->Address());
        server->SpeakTls(credentials.certificatePath, credentials.keyPath);
      }
    }
    ASSERT_EQ(SIP_Register(0), SIP_E_OK);
    const PeerMessage request = first->Receive("REGISTER");
    ASSERT_TRUE(request);
    first->Respond(request, "200 OK");
    // The 200 has only been sent at this point. Pumping until the library itself reports the line
    // as registered keeps a test from removing the server while the registration is still open.
    ASSERT_TRUE(host.PumpUntil([] {
      uint32_t state = SIP_E_REG_STATE_NONE;
      return SIP_GetLineRegState(0, &state, nullptr) == SIP_E_OK && state == SIP_E_REG_STATE_REGISTERED;
    }));
  }

  test::CertificateAuthority authority;
  SipAccount& account = config->astAccount[0];
  // Optional so that a test can destroy it in mid-run with reset(), which is how a server goes
  // away here. The callback pumps the host while the peer waits for a message, since both run in
  // the same test.
  std::optional<ScriptedPeer> first{std::in_place, [this] { host.Pump(); }, "127.0.0.2"};
};

TEST_P(LineFailover, CallsTheNextServerWhenItsOwnIsGoneAndRegistersThere) {
  first.reset();
  TestCall call = Dial(Number("2000"));
  ASSERT_TRUE(call.invite);
  PeerAnswers(call, "200 OK", {}, PeerSdp());
  EXPECT_TRUE(peer.Receive("ACK"));

  // The test never calls SIP_Register again: the line sends this REGISTER by itself once its call
  // has gone to the other server.
  const PeerMessage refresh = peer.Receive("REGISTER");
  ASSERT_TRUE(refresh) << "the line stayed where it was";
  peer.Respond(refresh, "200 OK");
  Settle();
  uint32_t state = SIP_E_REG_STATE_NONE;
  uint32_t server = 0;
  ASSERT_EQ(SIP_GetLineRegState(0, &state, &server), SIP_E_OK);
  EXPECT_EQ(state, SIP_E_REG_STATE_REGISTERED);
  // The index counts within the account's astServer: 0 is the server that was destroyed, 1 is
  // peer.
  EXPECT_EQ(server, 1U);
  EXPECT_EQ(TakeEvents().front(), "connected 1");
}

TEST_P(LineFailover, SendsAMessageOutsideCallsToTheNextServer) {
  first.reset();
  // What SIP_Options puts on the wire here is a MESSAGE, so that is the method to wait for at the
  // server.
  ASSERT_EQ(SIP_Options(0), SIP_E_OK);
  EXPECT_TRUE(peer.Receive("MESSAGE"));
}

// A server that answered, even with 503, took the request: it is not sent again elsewhere.
TEST_P(LineFailover, LeavesARequestThatTheServerRefusedWithItsAnswer) {
  ASSERT_EQ(SIP_Options(0), SIP_E_OK);
  const PeerMessage request = first->Receive("MESSAGE");
  ASSERT_TRUE(request);
  first->Respond(request, "503 Service Unavailable");
  // Settling first gives a wrongly repeated request the chance to arrive. The check after it waits
  // 0ms and so sees only what is already there.
  Settle();
  EXPECT_FALSE(peer.Receive("MESSAGE", 0ms));
}

TEST_P(LineFailover, SubscribesThroughTheNextServer) {
  first.reset();
  // The subscription is made after the server has gone, while the line is still registered with
  // it, so the first SUBSCRIBE has to find its own way to the next server.
  ASSERT_EQ(SIP_Subscribe(0, SIP_E_EVENT_TYPE_MESSAGE_SUMMARY, nullptr), SIP_E_OK);
  EXPECT_TRUE(peer.Receive("SUBSCRIBE")) << "the subscription stayed with the server that was gone";
}

// RFC 3261 sections 17.1.4 and 8.1.3.1: a server that closes the stream on an unanswered INVITE has failed it, and the
// call goes to the next server long before its transaction's timer would give up.
TEST_P(LineFailover, CallsTheNextServerWhenItsOwnClosesTheStreamOnTheInvite) {
  if (GetParam() == SIP_E_TRANSPORT_UDP) GTEST_SKIP() << "a datagram has no stream to close";
  // The call is started step by step because its INVITE must be read at first and left unanswered
  // there.
  const TestCall call = SetUpCall();
  const SipCallParam number = Number("2000");
  ASSERT_EQ(SIP_StartCall(call.id, &number), SIP_E_OK);
  const PeerMessage unanswered = first->Receive("INVITE");
  ASSERT_TRUE(unanswered);
  // Only the stream that brought the INVITE is closed, and the peer object lives on. The library
  // has to take the closing itself as the failure.
  first->Close(unanswered.connection);
  EXPECT_TRUE(peer.Receive("INVITE")) << "the call waited on the closed stream";
}

// The line's server is a name of two addresses, at one port; the one that the line registered with goes.
class AddressFailover : public CallFlow {
 protected:
  void SetUp() override {
    servers[0].emplace([this] { host.Pump(); }, "127.0.0.2");
    // The account names one port for both addresses, so the second server must listen on the port
    // that the first one was given. That is why servers[0] is created before it.
    servers[1].emplace([this] { host.Pump(); }, "127.0.0.3", servers[0]->Port());
    config->astAccount[0].astServer[0] = {"example.test", servers[0]->Port()};
    ASSERT_EQ(Start(), SIP_E_OK);
    ASSERT_EQ(SIP_Register(0), SIP_E_OK);
    PeerMessage request;
    ASSERT_TRUE(host.PumpUntil([&] {
      for (used = 0; used < std::size(servers) && !(request = servers[used]->Receive("REGISTER", 0ms)); ++used) {
      }
      return static_cast<bool>(request);
    }));
    servers[used]->Respond(request, "200 OK");
    ASSERT_TRUE(host.PumpUntil([] {
      uint32_t state = SIP_E_REG_STATE_NONE;
      return SIP_GetLineRegState(0, &state, nullptr) == SIP_E_OK && state == SIP_E_REG_STATE_REGISTERED;
    }));
  }

  const DnsServer dns{{DnsServer::Host("example.test", "127.0.0.2"), DnsServer::Host("example.test", "127.0.0.3")}};
  std::optional<ScriptedPeer> servers[2];
  size_t used = 0;
};

TEST_F(AddressFailover, CallsTheOtherAddressAndRegistersThere) {
  servers[used].reset();
  // With two servers, 1 - used is the index of the one still running: 1 if the line registered
  // with servers[0], otherwise 0.
  ScriptedPeer& other = *servers[1 - used];
  const TestCall call = SetUpCall();
  const SipCallParam number = Number("2000");
  ASSERT_EQ(SIP_StartCall(call.id, &number), SIP_E_OK);
  EXPECT_TRUE(other.Receive("INVITE")) << "the call did not reach the name's other address";
  EXPECT_TRUE(other.Receive("REGISTER")) << "the line stayed where it was";
}

// The last argument names each instance after its transport, which GoogleTest would otherwise
// number. Names must be unique, so a further transport needs a branch of its own here, or it would
// also be called Tls.
INSTANTIATE_TEST_SUITE_P(Transports, LineFailover,
                         testing::Values(SIP_E_TRANSPORT_UDP, SIP_E_TRANSPORT_TCP, SIP_E_TRANSPORT_TLS),
                         [](const testing::TestParamInfo<uint32_t>& transport) {
                           return std::string(transport.param == SIP_E_TRANSPORT_UDP   ? "Udp"
                                              : transport.param == SIP_E_TRANSPORT_TCP ? "Tcp"
                                                                                       : "Tls");
                         });

}  // namespace

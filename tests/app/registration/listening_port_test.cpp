// A line registered over TCP or TLS names the port where it listens, in every Via and Contact, and not the port of the
// link that carries a request: each link leaves from a port of its own, and nothing listens there once it is gone. The
// server here drops each link after one exchange and reaches the line anew at its Contact, as a server may.
#include <ucsip/presence.h>
#include <ucsip/subscription.h>
#include <ucsip/transport.h>

#include "app/call/call_flow.h"
#include "support/certificates.h"

namespace {

// The port of a Via's sent-by, or of a URI in a header value; 0 without one.
uint16_t PortAfterHost(std::string_view hostPort) {
  const size_t colon = hostPort.find(':');
  return colon == std::string_view::npos ? 0 : static_cast<uint16_t>(std::atoi(hostPort.data() + colon + 1));
}
uint16_t SentByPort(const std::string& via) { return PortAfterHost(via.substr(via.find(' ') + 1)); }
uint16_t UriPort(const std::string& contact) {
  const std::string uri = UriOf(contact);
  const size_t at = uri.find('@');
  return PortAfterHost(uri.substr(at != std::string::npos ? at + 1 : uri.find(':') + 1));  // After the user or scheme.
}

class ListeningPort : public CallFlow, public testing::WithParamInterface<std::string> {
 protected:
  bool IsTls() const { return GetParam() == "tls"; }
  uint16_t Listening() const { return IsTls() ? tlsPort : port; }

  void SetUp() override {
    config->astSrvMnr[0].enTransport = IsTls() ? SIP_E_TRANSPORT_TLS : SIP_E_TRANSPORT_TCP;
    config->stLocalAddrCfg.bTlsEnabled = 1;
    config->stLocalAddrCfg.ausPort[SIP_E_TRANSPORT_TLS] = tlsPort;
    ASSERT_EQ(Start(), SIP_E_OK);
    const test::Credentials ours = authority.Issue("phone.test");
    SIP_SetTlsServerCert(ours.certificatePath.c_str());
    SIP_SetTlsServerKeyCert(ours.keyPath.c_str());
    SIP_SetTlsRootCert(authority.RootPath().c_str());
    if (IsTls()) {
      const test::Credentials server = authority.Issue("127.0.0.1");
      peer.SpeakTls(server.certificatePath, server.keyPath);
      peerStreamTransport = "TLS";
    }
  }

  void ExpectNamesWhereItListens(const PeerMessage& message) {
    SCOPED_TRACE(message.StartLine());
    if (message.Status() == 0) {
      EXPECT_EQ(SentByPort(message.Header("Via")), Listening()) << message.Header("Via");
    }
    for (const std::string& named : message.Headers("Contact")) EXPECT_EQ(UriPort(named), Listening()) << named;
  }

  // The server reaches the line on a new link to its Contact, and drops the link that it used before.
  void ServerConnects() {
    if (peerConnection != -1) peer.Close(peerConnection);
    peerConnection = peer.Connect(UriPort(contact));
    ASSERT_NE(peerConnection, -1) << "nothing listens at " << contact;
  }

  void PeerHangsUp(TestCall& call) {
    ServerConnects();
    PeerSends(call, "BYE");
    const PeerMessage answer = peer.Receive("200 BYE");
    EXPECT_EQ(answer.connection, peerConnection) << "the BYE was not answered";
  }

  // RFC 3581 section 4, over a stream as over UDP: an OPTIONS whose Via asks rport gets received beside it.
  void ExpectReceivedBesideRport() {
    const std::string target = "sip:" + std::string(kLineNumber) + "@127.0.0.1";
    peer.SendTcp(peerConnection,
                 SipText("OPTIONS " + target + " SIP/2.0",
                         {"Via: SIP/2.0/" + peerStreamTransport + " " + peer.HostPort() + ";rport;branch=z9hG4bK-rport",
                          "Max-Forwards: 70", "From: <sip:bob@" + peer.HostPort() + ">;tag=rport",
                          "To: <" + target + ">", "Call-ID: rport", "CSeq: 1 OPTIONS"}));
    Settle();
    const PeerMessage answer = peer.Receive("200 OPTIONS");
    ASSERT_TRUE(answer) << "the OPTIONS was not answered";
    EXPECT_THAT(answer.Header("Via"), testing::HasSubstr(";received=127.0.0.1"));
    EXPECT_THAT(answer.Header("Via"), testing::HasSubstr(";rport="));
  }

  void Answer(std::string_view method, const HeaderLines& headers = {}) {
    const PeerMessage request = peer.Receive(method);
    ASSERT_TRUE(request) << "no " << method << " came";
    peer.Respond(request, "200 OK", headers);
    Settle();
  }

  const uint16_t tlsPort = FreePort();
  test::CertificateAuthority authority;
  std::string contact;  // The line's, as its REGISTER gave it.
};

TEST_P(ListeningPort, IsWhereTheServerReachesTheLineOnNewLinks) {
  ASSERT_EQ(SIP_Register(0), SIP_E_OK);
  const PeerMessage registration = peer.Receive("REGISTER");
  ASSERT_TRUE(registration) << "no REGISTER came";
  ASSERT_NE(registration.sourcePort, Listening()) << "the link leaves from a port of its own";
  contact = registration.Header("Contact");
  peer.Respond(registration, "200 OK");
  Settle();

  ServerConnects();
  ExpectReceivedBesideRport();
  TestCall incoming = PeerInvites({"Contact: <sip:bob@" + peer.HostPort() + ";transport=" + GetParam() + ">"});
  ASSERT_NE(incoming.id, 0U) << "the INVITE on the new link was not taken";
  Accept(incoming);
  PeerHangsUp(incoming);

  TestCall outgoing = Dial(Number("2000"));
  ASSERT_TRUE(outgoing.invite);
  PeerAnswers(outgoing, "200 OK", {}, PeerSdp());
  EXPECT_TRUE(peer.Receive("ACK"));
  PeerHangsUp(outgoing);

  ASSERT_EQ(SIP_Options(0), SIP_E_OK);
  Answer("MESSAGE");
  const SipPublishParam document = {.bWithDocument = 1};
  ASSERT_EQ(SIP_PublishStatus(0, SIP_E_PUBLISH_BUSY, &document), SIP_E_OK);
  Answer("PUBLISH", {"SIP-ETag: busy", "Expires: 100"});
  ASSERT_EQ(SIP_Subscribe(0, SIP_E_EVENT_TYPE_MESSAGE_SUMMARY, nullptr), SIP_E_OK);
  Answer("SUBSCRIBE", {"Expires: 100"});

  for (const PeerMessage& message : peer.Received()) ExpectNamesWhereItListens(message);
  EXPECT_THAT(TakeEvents(), testing::Contains(testing::StartsWith("over")));
}

INSTANTIATE_TEST_SUITE_P(Transports, ListeningPort, testing::Values("tcp", "tls"),
                         [](const auto& row) { return row.param; });

// Where the line takes no connections it names the port of the link that carries its requests: the server reaches it
// on that link alone, and knows the link by that port. Without a certificate of its own the line takes no TLS
// connections, though its listener accepts them and drops them in the handshake; with TCP off it has no TCP listener.
class WithoutListener : public CallFlow, public testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    const bool tls = GetParam() == "TlsWithoutCertificate";
    config->astSrvMnr[0].enTransport = tls ? SIP_E_TRANSPORT_TLS : SIP_E_TRANSPORT_TCP;
    config->stLocalAddrCfg.bTlsEnabled = tls ? 1 : 0;
    config->stLocalAddrCfg.bTcpEnabled = 0;
    config->stLocalAddrCfg.ausPort[SIP_E_TRANSPORT_TLS] = FreePort();
    ASSERT_EQ(Start(), SIP_E_OK);
    if (!tls) return;
    SIP_SetTlsRootCert(authority.RootPath().c_str());
    const test::Credentials server = authority.Issue("127.0.0.1");
    peer.SpeakTls(server.certificatePath, server.keyPath);
    peerStreamTransport = "TLS";
  }

  test::CertificateAuthority authority;
};

TEST_P(WithoutListener, TheLineNamesThePortOfItsLink) {
  ASSERT_EQ(SIP_Register(0), SIP_E_OK);
  const PeerMessage registration = peer.Receive("REGISTER");
  ASSERT_TRUE(registration) << "no REGISTER came";
  peer.Respond(registration, "200 OK");
  Settle();
  const TestCall call = Dial(Number("2000"));
  const PeerMessage& invite = call.invite;
  ASSERT_TRUE(invite);
  for (const PeerMessage* request : {&registration, &invite}) {
    SCOPED_TRACE(request->StartLine());
    EXPECT_EQ(SentByPort(request->Header("Via")), request->sourcePort);
    EXPECT_EQ(UriPort(request->Header("Contact")), request->sourcePort);
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, WithoutListener, testing::Values("TlsWithoutCertificate", "TcpNotEnabled"),
                         [](const auto& row) { return row.param; });

}  // namespace

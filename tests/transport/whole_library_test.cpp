// What the transport promises, seen by a host through the exports alone.
#include <ucsip/media_settings.h>
#include <ucsip/transport.h>
#include <ucsip/uri.h>

#include "platform/os/memory.h"
#include "platform/util/text.h"
#include "support/call_rig.h"
#include "support/dns_server.h"
#include "support/registered_line.h"

namespace {

using testing::Contains;

// What stands between `key` and the first of `ends`.
std::string ValueAfter(const std::string& text, std::string_view key, const char* ends) {
  const size_t at = text.find(key);
  if (at == std::string::npos) return {};
  const size_t start = at + key.size();
  return text.substr(start, text.find_first_of(ends, start) - start);
}

class WholeLibrary : public CallTest {
 protected:
  WholeLibrary() { SetUpLine(*this); }

  // No A record for the domain itself.
  DnsServer TwoSrvTargets() const {
    return DnsServer({DnsServer::Host("a.example.test", peer.Address()),
                      DnsServer::Host("b.example.test", second.Address()),
                      DnsServer::Srv("_sip._udp.example.test", "b.example.test", second.Port(), 20),
                      DnsServer::Srv("_sip._udp.example.test", "a.example.test", peer.Port(), 10)});
  }

  static SipCallParam CallThroughServer() {
    SipCallParam param{.enAim = SIP_E_CALLAIM_NORMAL};
    CopyText(param.aszRemoteNum, "2000");
    return param;
  }

  ScriptedPeer second{[this] { host.Pump(); }, "127.0.0.2"};
};

TEST_F(WholeLibrary, TheLogOfAnAuthenticatedSrtpCallHoldsNoSecret) {
  const std::string peerKey = "WVNfX19zZW1jdGwgKCkgewkyMjA7fQp9CnVubGVz";
  Start();
  ASSERT_TRUE(RegisterLine(*this));
  SIP_SetSrtpEncryptType(SIP_E_ENCRYPT_MANDATORY);
  TestCall call = Dial(CallThroughServer());
  PeerResponds(call.invite, "407 Proxy Authentication Required", {Challenge("Proxy-Authenticate")});
  call.invite = peer.Receive("INVITE");
  ASSERT_TRUE(HasRightDigest(call.invite));
  std::string answer = PeerSdp() + "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + peerKey + "\r\n";
  answer.insert(answer.find("AVP"), "S");
  PeerAnswers(call, "200 OK", {}, answer);
  ASSERT_TRUE(peer.Receive("ACK"));
  ASSERT_THAT(events, Contains("connected 1"));
  PeerSends(call, "BYE");

  ASSERT_TRUE(host.log.Contains("inline:***"));
  const std::string& invite = call.invite.text;
  for (const std::string& secret : {ValueAfter(Challenge(), "nonce=\"", "\""),
                                    ValueAfter(invite, "cnonce=\"", "\""),
                                    ValueAfter(invite, "response=\"", "\""),
                                    ValueAfter(invite, "inline:", "|\r"),
                                    peerKey,
                                    {kLinePassword}}) {
    EXPECT_FALSE(host.log.Contains(secret)) << "secret: " << secret;
  }
}

TEST_F(WholeLibrary, A503MovesARegistrationToTheNextSrvTargetAndCallsFollow) {
  const DnsServer dns = TwoSrvTargets();
  CopyText(config->astAccount[0].astServer[0].szDomain, "example.test");
  host.On<&SipCallFnS::pfnMaySwitchServer>([](uint32_t) { return true; });
  Start();
  SIP_Register(0);
  const PeerMessage first = peer.Receive("REGISTER");
  EXPECT_TRUE(second.Received().empty());
  peer.Respond(first, "503 Service Unavailable");
  const PeerMessage retried = second.Receive("REGISTER");
  ASSERT_TRUE(retried);
  second.Respond(retried, "200 OK");
  ASSERT_TRUE(host.PumpUntil([] {
    uint32_t state = SIP_E_REG_STATE_NONE;
    return SIP_GetLineRegState(0, &state, nullptr) == SIP_E_OK && state == SIP_E_REG_STATE_REGISTERED;
  }));

  const SipCallParam param = CallThroughServer();
  ASSERT_EQ(SIP_StartCall(SetUpCall().id, &param), SIP_E_OK);
  EXPECT_TRUE(second.Receive("INVITE"));
  EXPECT_TRUE(peer.Received("INVITE").empty());
}

TEST_F(WholeLibrary, ListsTheAddressesOfALinesServerWhileItsNameIsCached) {
  const DnsServer dns = TwoSrvTargets();
  CopyText(config->astAccount[0].astServer[0].szDomain, "example.test");
  Start();
  ASSERT_TRUE(RegisterLine(*this));
  SipcAddr addresses[3] = {};
  for (const auto& [capacity, written] : {std::pair(1U, 1U), {3, 2}}) {
    uint32_t count = capacity;
    ASSERT_EQ(SIP_GetIpAddrsByLineId(0, addresses, &count), SIP_E_OK);
    EXPECT_EQ(count, written);
    EXPECT_EQ(addresses[0].usPort, peer.Port());
    EXPECT_EQ(addresses[1].usPort, written > 1 ? second.Port() : 0);
  }
  uint32_t count = 0;
  EXPECT_EQ(SIP_GetIpAddrsByLineId(0, addresses, &count), 1U);
  SIP_Clear3263Cache();
  count = 3;
  EXPECT_EQ(SIP_GetIpAddrsByLineId(0, addresses, &count), 1U);
}

// Silent peers that fill the table of incoming links give way to a new one, but a call's link stays.
TEST_F(WholeLibrary, SilentPeersMakeRoomButACallKeepsItsLink) {
  Start();
  const std::string target =
      "sip:" + std::string(config->astAccount[0].aszNumber) + "@127.0.0.1:" + std::to_string(port);
  const int caller = peer.Connect(port);
  peer.SendTcp(caller, SipText("INVITE " + target + " SIP/2.0",
                               {"Via: SIP/2.0/TCP " + peer.HostPort() + ";branch=z9hG4bK-tcp", "Max-Forwards: 70",
                                "From: <sip:bob@127.0.0.1>;tag=peer", "To: <" + target + ">", "Call-ID: tcp-call",
                                "CSeq: 1 INVITE", "Contact: <sip:bob@" + peer.HostPort() + ";transport=tcp>",
                                "Content-Type: application/sdp"},
                               PeerSdp()));
  ASSERT_TRUE(host.PumpUntil([&] { return std::ranges::count(events, "incoming") == 1; }));

  constexpr int kSilentPeers = 45;
  for (int count = 0; count < kSilentPeers; ++count) peer.Connect(port);
  Settle();
  ScriptedPeer newcomer([this] { host.Pump(); });
  const int connection = newcomer.Connect(port);
  newcomer.SendTcp(connection, SipText("OPTIONS " + target + " SIP/2.0",
                                       {"Via: SIP/2.0/TCP " + newcomer.HostPort() + ";branch=z9hG4bK-new",
                                        "Max-Forwards: 70", "From: <sip:carol@127.0.0.1>;tag=new",
                                        "To: <" + target + ">", "Call-ID: new", "CSeq: 1 OPTIONS"}));
  const PeerMessage answer = newcomer.Receive();
  EXPECT_GE(answer.Status(), 200);
  EXPECT_EQ(answer.connection, connection);
  clock.Advance(32s);
  EXPECT_TRUE(peer.IsOpen(caller));
  const auto [appId, id] = *connectionIds.rbegin();
  ASSERT_EQ(SIP_AlertConnection(id, appId, SIP_E_ALERTING_RINGING, nullptr), SIP_E_OK);
  EXPECT_EQ(peer.Receive("180").connection, caller);
}

// An out-of-dialog exchange that is over holds no incoming link, however long its peer keeps it open.
TEST_F(WholeLibrary, PeersWhoseOptionsWereAnsweredMakeRoomForNewOnes) {
  Start();
  const std::string target =
      "sip:" + std::string(config->astAccount[0].aszNumber) + "@127.0.0.1:" + std::to_string(port);
  const auto options = [&](const ScriptedPeer& from, int count) {
    const std::string id = "talk-" + std::to_string(count);
    return SipText("OPTIONS " + target + " SIP/2.0", {"Via: SIP/2.0/TCP " + from.HostPort() + ";branch=z9hG4bK-" + id,
                                                      "Max-Forwards: 70", "From: <sip:carol@127.0.0.1>;tag=" + id,
                                                      "To: <" + target + ">", "Call-ID: " + id, "CSeq: 1 OPTIONS"});
  };
  constexpr int kTalkativePeers = 45;
  for (int count = 0; count < kTalkativePeers; ++count) {
    const int connection = peer.Connect(port);
    peer.SendTcp(connection, options(peer, count));
    ASSERT_GE(peer.Receive().Status(), 200) << count;
  }
  constexpr int kNewPeers = 5;
  for (int count = 0; count < kNewPeers; ++count) {
    ScriptedPeer newcomer([this] { host.Pump(); });
    const int connection = newcomer.Connect(port);
    newcomer.SendTcp(connection, options(newcomer, kTalkativePeers + count));
    const PeerMessage answer = newcomer.Receive();
    EXPECT_GE(answer.Status(), 200) << count;
    EXPECT_EQ(answer.connection, connection) << count;
  }
}

TEST_F(WholeLibrary, AStartWithoutMemoryForSocketsCanBeRepeated) {
  OsSetAllocationGate([](size_t, const char* file, int) { return !ContainsText(file, "socket_component"); });
  Start();
  OsSetAllocationGate(nullptr);
  host.Pump();
  EXPECT_TRUE(host.log.Contains("ZANT_Init: ZantInitAlloc fail"));
  EXPECT_FALSE(host.log.Contains("ZantTickTaskAdapter enter"));
  Stop();
  ASSERT_EQ(Start(), SIP_E_OK);
  EXPECT_TRUE(RegisterLine(*this));
}

}  // namespace

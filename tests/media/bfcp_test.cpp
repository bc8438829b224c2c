/*
 * Exercises floor control for the auxiliary video: what the m=application line and the aux video
 * become in offers and answers, which calls the stack makes to a BFCP module, and what the host
 * hears. A test module loaded as a shared library records those calls and keeps the callback
 * through which the tests raise events. Such an event is queued and reaches the host when
 * host.Pump runs, where the fixture turns it into a line in events.
 */
#include <thread>

#include "../bfcp_module/state.h"
#include "media/bfcp/floor.h"
#include "media/bfcp/module.h"
#include "media/bfcp/service.h"
#include "media_test.h"
#include "platform/module/module.h"

namespace {

// Label 4 is what mstrm:4 in OfferWith refers to; it ties floor 1 to this video.
const std::string kAuxLines =
    "m=video 5004 RTP/AVP 103\na=rtpmap:103 H264/90000\na=fmtp:103 profile-level-id=42e01f\n"
    "a=content:slides\na=label:4\n";

// attributes must end its own lines. It goes before kAuxLines so that it belongs to the
// m=application section.
std::string OfferWith(const std::string& transport, const std::string& attributes) {
  return Sdp(kPcmaLine + kH264Lines + "m=application 5070 " + transport +
             " *\na=confid:9\na=userid:8\na=floorid:1 mstrm:4\na=connection:new\n" + attributes + kAuxLines);
}

// The peer is the floor server and waits for the connection, so this side answers as the client
// and connects. It must stay below kAuxLines, which OfferWith reads: such objects in one file are
// initialised in the order of their definition.
const std::string kServerOffer = OfferWith("TCP/BFCP", "a=floorctrl:s-only\na=setup:passive\n");

class Floor : public MediaTest {
 protected:
  Floor() {
    caps.Pcma().H264().AuxH264();
    mediaCfg.bBfcpEnable = true;
    mediaCfg.ulBfcpTransType = SIP_E_BFCP_TCP;
    host.On<&SipCallFnS::pfnFloorRequestResult>([this](uint32_t user, uint32_t result, uint32_t, uint32_t) {
      EXPECT_EQ(user, kUserId);
      events.push_back("result " + std::to_string(result));
    });
    host.On<&SipCallFnS::pfnFloorState>([this](uint32_t, uint32_t inUse, uint32_t reason, uint32_t asks) {
      events.push_back(asks ? "asked" : inUse ? "in use" : "released " + std::to_string(reason));
    });
    host.On<&SipCallFnS::pfnBfcpConfCtrlMsg>(
        [this](uint32_t, const char* text, uint32_t length) { events.emplace_back(text, length); });
  }

  HostCaps caps;
  SipBfcpCfg cfg = {.ulFloorCtrl = SIP_E_BFCP_ROLE_BOTH, .ulSetup = SIP_E_SETUP_ACTPASS, .ulBfcpTcpPort = 5080};
};

// Loading the module fails, yet the configuration is accepted. Offers then have no m=application
// line, and an answer declines that line and the aux video with port 0 while audio and main video
// go on.
TEST_F(Floor, WithoutAWholeModuleOnlyTheAuxVideoIsLost) {
  EXPECT_EQ(SipLoadBFCPLib("test_bfcp_incomplete.so"), SIP_E_FAILED);
  EXPECT_EQ(SIP_SetBfcpCfg(&cfg), SIP_E_OK);
  EXPECT_EQ(SipChanStartBFCPService(), SIP_E_ERR_BFCP);
  EXPECT_THAT(LinesOf(MediaCall(1).Offer(caps), "m=application"), IsEmpty());
  EXPECT_THAT(LinesOf(Accept(kServerOffer, caps), "m="),
              ElementsAre("m=audio 4000 RTP/AVP 8", "m=video 4002 RTP/AVP 102", "m=application 0 TCP/BFCP *",
                          "m=video 0 RTP/AVP 103"));
  TakeEvents();
  EXPECT_EQ(SipChanRequestAuxToken(call->id), SIP_E_ERR_BFCP);
  EXPECT_EQ(SipChanReleaseAuxToken(call->id), SIP_E_ERR_BFCP);
  EXPECT_EQ(SipChanSendAuxTokenRsp(call->id, true), SIP_E_ERR_BFCP);
  EXPECT_EQ(SipChanSendBfcpConfCtrlMsg(call->id, "x", 1), SIP_E_ERR_BFCP);
  host.Pump();
  // Of the four failed calls just the token request also tells the host, with result 5, once the
  // queue is pumped.
  EXPECT_THAT(TakeEvents(), ElementsAre("result 5"));
}

class Bfcp : public Floor {
 protected:
  void SetUp() override {
    ASSERT_EQ(SipLoadBFCPLib("test_bfcp.so"), SIP_E_OK);
    TestBfcp* (*stateOf)() = nullptr;
    // Opening the same shared object again yields the image that the stack has loaded, so the
    // state found here is the one that its calls write to.
    ASSERT_TRUE(library_.LoadBesideLibrary("test_bfcp.so") && library_.Find("TestBfcpState", stateOf));
    module = stateOf();
    *module = {};
    // The state is cleared beforehand, so the record begins with the calls that this configuration
    // causes.
    ASSERT_EQ(SIP_SetBfcpCfg(&cfg), SIP_E_OK);
  }

  std::string TakeCalls() {
    const std::string calls = module->calls;
    module->calls[0] = '\0';
    return calls;
  }

  // The host's calls that an event from the module's own thread leads to.
  Lines Raise(uint32_t event, uint32_t param = 0, const void* data = nullptr) {
    TakeEvents();
    // The thread is joined before the check below, so an empty events means that the event was
    // queued, not that it has yet to come.
    std::thread([&] { module->event(call->id, event, param, data); }).join();
    EXPECT_THAT(events, IsEmpty());
    host.Pump();
    return TakeEvents();
  }

  TestBfcp* module = nullptr;

 private:
  OsModule library_;
};

TEST_F(Bfcp, RunsTheServiceAndOneSessionForACall) {
  EXPECT_EQ(TakeCalls(), "SetLog Init SetLocalAddr SetCallback");
  EXPECT_EQ(std::tuple(module->service.stIpv4.aucAddr[0], module->service.ulTcpPort, module->service.ulTlsPort),
            std::tuple(127, 5080, 5071));
  const std::string offer = call->Offer(caps);
  const std::string line = offer.substr(offer.find("m=application"));
  EXPECT_THAT(LinesOf(line.substr(0, line.find("m=video"))),
              ElementsAre("m=application 5100 TCP/BFCP *", "a=confid:2", "a=userid:7", "a=floorid:2 mstrm:12",
                          "a=floorctrl:c-s", "a=setup:actpass", "a=connection:new"));

  uint32_t info = 0;
  host.On<&SipCallFnS::pfnBfcpUpdated>([&](uint32_t, uint32_t word) { info = word; });
  module->updateInfo = 3;
  ASSERT_EQ(call->ReceiveAnswer(kServerOffer), SIP_E_OK);
  SipChanOpenLogicChannel(call->id);
  const KivBfcpSession& session = module->updated;
  // Address, port and ids are the peer's; the setup is active because the peer is passive.
  EXPECT_EQ(std::tuple(session.stAddr.aucAddr[3], session.ulPort, session.ulConfId, session.ulUserId, session.enSetup),
            std::tuple(2, 5070, 9, 8, SIP_E_SETUP_ACTIVE));
  EXPECT_EQ(info, 3u);
  // The call goes first, so that its session is closed before Stop takes the service down.
  call.reset();
  Stop();
  EXPECT_EQ(TakeCalls(), "Open Update Close Uninit");
}

TEST_F(Bfcp, NegotiatesRoleSetupAndTransport) {
  const SipBfcpTlsParams tls{};
  ASSERT_EQ(SIP_SetBfcpTlsParams(&tls), SIP_E_OK);
  const std::string passiveServer = "a=floorctrl:s-only\na=setup:passive\n";
  std::string longPrint = "a=fingerprint:sha-512 AB";
  // One octet and 63 more make the 64 of a SHA-512 digest, 191 characters; the last row expects
  // this fingerprint to be declined.
  for (int i = 1; i < 64; ++i) longPrint += ":AB";
  // As client this side answers with the peer's confid 9, as server with its own 2. With TLS the
  // fingerprint goes by who connects: AA:01 when this side does, BB:02 when it waits. Without one
  // from the peer both the m=application line and the aux video are declined.
  const struct {
    const char* transport;
    std::string attributes;
    Lines inAnswer;
  } cases[] = {
      {"TCP/BFCP", passiveServer, {"a=floorctrl:c-only", "a=setup:active", "a=confid:9", "m=video 4004 RTP/AVP 103"}},
      {"TCP/BFCP",
       "a=floorctrl:c-only s-only\na=setup:actpass\n",
       {"a=floorctrl:s-only", "a=setup:passive", "a=confid:2"}},
      {"UDP/BFCP", "a=floorctrl:c-only\n", {"m=application 5100 UDP/BFCP *", "a=floorctrl:s-only"}},
      {"UDP/TLS/BFCP", passiveServer, {"m=application 0 UDP/TLS/BFCP *", "m=video 0 RTP/AVP 103"}},
      {"TCP/TLS/BFCP", passiveServer + "a=fingerprint:sha-1 CC:03\n", {"a=fingerprint:sha-1 AA:01"}},
      {"TCP/TLS/BFCP", "a=setup:active\na=fingerprint:sha-1 CC:03\n", {"a=fingerprint:sha-1 BB:02"}},
      {"TCP/TLS/BFCP", passiveServer, {"m=application 0 TCP/TLS/BFCP *", "m=video 0 RTP/AVP 103"}},
      {"TCP/TLS/BFCP", passiveServer + longPrint + "\n", {"m=application 0 TCP/TLS/BFCP *"}},
  };
  for (const auto& c : cases) {
    // emplace ends the previous call, so each row starts with a new session.
    const std::string answer = call.emplace(kUserId).Answer(OfferWith(c.transport, c.attributes), caps);
    EXPECT_THAT(LinesOf(answer), testing::IsSupersetOf(c.inAnswer)) << c.transport << c.attributes;
  }
}

TEST_F(Bfcp, ATlsClientConnectsOnlyOnceTheChannelsOpen) {
  const std::string offer =
      OfferWith("TCP/TLS/BFCP", "a=floorctrl:s-only\na=setup:passive\na=fingerprint:sha-1 CC:03\n");
  const SipBfcpTlsParams tls{};
  module->oneFingerprint = true;
  SIP_SetBfcpTlsParams(&tls);
  EXPECT_THAT(LinesOf(call->Answer(offer, caps)), Contains("m=application 0 TCP/TLS/BFCP *"));

  module->oneFingerprint = false;
  SIP_SetBfcpTlsParams(&tls);
  TakeCalls();
  call->Answer(offer, caps);
  // Answering makes no call to the module; Update, which carries the peer's fingerprint, waits for
  // SipChanOpenLogicChannel.
  EXPECT_EQ(TakeCalls(), "");
  SipChanOpenLogicChannel(call->id);
  EXPECT_EQ(TakeCalls(), "Update");
  EXPECT_STREQ(module->updated.aszFingerprint, "CC:03");
}

TEST_F(Bfcp, TheAuxChannelFollowsTheFloor) {
  Accept(kServerOffer, caps);
  EXPECT_THAT(Raise(KIV_BFCP_EVENT_REMOTE_REQUEST), ElementsAre("asked"));
  ASSERT_EQ(SipChanSendAuxTokenRsp(call->id, true), SIP_E_OK);
  EXPECT_THAT(TakeEvents(), ElementsAre("open aux rx", "open aux tx"));
  // While the peer has the floor the transmit channel is a virtual one; below, with the floor won,
  // SipChanOpenAuxTxChan opens a real one to the peer's port 5004.
  EXPECT_TRUE(Opened(SIP_E_MEDIA_AUX, SIP_E_CHAN_DIR_TX).bIsVirtualChan);
  EXPECT_THAT(Raise(KIV_BFCP_EVENT_REMOTE_REQUEST), IsEmpty());

  ASSERT_EQ(SipChanRequestAuxToken(call->id), SIP_E_OK);
  // A refusal, 2, leaves the channels alone. Result 0 grants the floor and closes both before the
  // host is told.
  EXPECT_THAT(Raise(KIV_BFCP_EVENT_REQUEST_RESULT, 2), ElementsAre("result 2"));
  EXPECT_THAT(Raise(KIV_BFCP_EVENT_REQUEST_RESULT), ElementsAre("close aux tx", "close aux rx", "result 0"));
  ASSERT_EQ(SipChanOpenAuxTxChan(call->id, 512), SIP_E_OK);
  const SipChanParam& tx = Opened(SIP_E_MEDIA_AUX, SIP_E_CHAN_DIR_TX);
  EXPECT_EQ(std::tuple(tx.bIsVirtualChan, tx.ulBandWidth, tx.u.stVideo.stRemoteAddr.usRtpPort),
            std::tuple(0, 512, 5004));
  EXPECT_THAT(Raise(KIV_BFCP_EVENT_RELEASED, 4), ElementsAre("released 4"));
  SipChanCloseAuxChan(call->id, SIP_E_CHAN_DIR_RX);
  EXPECT_THAT(TakeEvents(), IsEmpty());
  SipChanCloseAuxChan(call->id, SIP_E_CHAN_DIR_TX);
  EXPECT_THAT(TakeEvents(), ElementsAre("close aux tx", "close aux rx"));

  EXPECT_THAT(Raise(KIV_BFCP_EVENT_FLOOR_STATUS), ElementsAre("in use"));
  // param is the length of the text, so 4 characters of it are passed on.
  EXPECT_THAT(Raise(KIV_BFCP_EVENT_CONF_CTRL, 4, "mute all"), ElementsAre("mute"));
  EXPECT_EQ(SipChanGetIdrStreamType(call->id, 4), SIPCHAN_E_IDR_AUX);
}

TEST_F(Bfcp, ALateEventDoesNotReachTheNextCallOfTheChannel) {
  Accept(kServerOffer, caps);
  const uint32_t channel = call->id;
  // Still queued when its call ends. The next call gets the same channel number, so the number
  // alone cannot tell their events apart: result 0 must be dropped and in use must arrive.
  module->event(channel, KIV_BFCP_EVENT_REQUEST_RESULT, 0, nullptr);
  ASSERT_EQ(call.emplace(kUserId).id, channel);
  Accept(kServerOffer, caps);
  module->event(channel, KIV_BFCP_EVENT_FLOOR_STATUS, 0, nullptr);
  const MediaCall other(1);
  TakeEvents();
  host.Pump();
  EXPECT_THAT(TakeEvents(), ElementsAre("in use"));
}

TEST_F(Bfcp, AFailedRequestIsReportedLikeARefusedOne) {
  Accept(kServerOffer, caps);
  TakeEvents();
  // The module's own code 17 is returned to the caller, while the host hears result 5, as it does
  // without a module.
  module->floorResult = 17;
  EXPECT_EQ(SipChanRequestAuxToken(call->id), 17u);
  EXPECT_EQ(SipChanSendAuxTokenRsp(call->id, true), SIP_E_ERR_BFCP);
  host.Pump();
  EXPECT_THAT(TakeEvents(), ElementsAre("result 5"));
}

}  // namespace

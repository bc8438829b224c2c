// The exports for aux video and its floor, in a call that has agreed on BFCP.

#include <ucsip/ucsip.h>

#include "../../bfcp_module/state.h"
#include "call_flow.h"
#include "media/bfcp/module.h"
#include "platform/module/module.h"

namespace {

// Offers audio, main video, a BFCP stream and slides. The floor is tied to the slides by number:
// mstrm:4 points to the line with label:4. The peer is floor server only (s-only) and waits for
// the connection (passive), which leaves the library to be the client and to connect.
constexpr char kOffer[] =
    "v=0\r\no=bob 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
    "m=audio 5000 RTP/AVP 8\r\n"
    "m=video 5002 RTP/AVP 102\r\na=rtpmap:102 H264/90000\r\na=fmtp:102 profile-level-id=42e01f\r\n"
    "m=application 5070 TCP/BFCP *\r\na=confid:9\r\na=userid:8\r\na=floorid:1 mstrm:4\r\na=connection:new\r\n"
    "a=floorctrl:s-only\r\na=setup:passive\r\n"
    "m=video 5004 RTP/AVP 103\r\na=rtpmap:103 H264/90000\r\na=fmtp:103 profile-level-id=42e01f\r\n"
    "a=content:slides\r\na=label:4\r\n";

using CallFloor = CallFlow;

TEST_F(CallFloor, IsAskedForUsedAndGivenBack) {
  host.On<&SipCallFnS::pfnGetMediaConfig>([](SipMediaCfg* media) {
    media->stMediaAddr.enVersion = SIP_E_MEDIA_IP_NONE;
    media->bBfcpEnable = true;
    media->ulBfcpTransType = SIP_E_BFCP_TCP;
  });
  ASSERT_EQ(SipLoadBFCPLib("test_bfcp.so"), SIP_E_OK);
  OsModule library;
  TestBfcp* (*stateOf)() = nullptr;
  // Opens the test module beside the library to reach the state that its TestBfcpState function
  // returns.
  ASSERT_TRUE(library.LoadBesideLibrary("test_bfcp.so") && library.Find("TestBfcpState", stateOf));
  // Assigns an empty state to the module's own object, then binds the reference to that object, so
  // later calls show up in module.calls.
  TestBfcp& module = *stateOf() = {};
  const SipBfcpCfg cfg = {.ulFloorCtrl = SIP_E_BFCP_ROLE_BOTH, .ulSetup = SIP_E_SETUP_ACTPASS, .ulBfcpTcpPort = 5080};
  ASSERT_EQ(SIP_SetBfcpCfg(&cfg), SIP_E_OK);
  caps.H264().AuxH264();
  TestCall call = PeerInvites({}, kOffer);
  Accept(call);

  std::vector<std::pair<uint32_t, uint32_t>> sent;  // The medium and bandwidth of each sending channel.
  std::vector<uint32_t> closed;
  // Set after the call was accepted, so channels opened during its setup are not recorded.
  // Receiving channels are left out as well.
  host.On<&SipCallFnS::pfnOpenChannel>([&](uint32_t, const SipChanParam* channel) {
    if (channel->enDir == SIP_E_CHAN_DIR_TX) sent.emplace_back(channel->enMedia, channel->ulBandWidth);
  });
  host.On<&SipCallFnS::pfnCloseChannel>([&](uint32_t, uint32_t medium, uint32_t) { closed.push_back(medium); });
  // Empties the record of calls made while the call was set up.
  module.calls[0] = '\0';

  EXPECT_EQ(SIP_RequsetAuxToken(call.id), SIP_E_OK);
  EXPECT_EQ(SIP_OpenAuxChan(call.id, 512), SIP_E_OK);
  EXPECT_THAT(sent, ElementsAre(testing::Pair(SIP_E_MEDIA_AUX, 512)));
  EXPECT_EQ(SIP_CloseAuxChan(call.id), SIP_E_OK);
  EXPECT_THAT(closed, testing::Contains(SIP_E_MEDIA_AUX));
  EXPECT_EQ(SIP_ReleaseAuxToken(call.id), SIP_E_OK);
  EXPECT_EQ(SIP_SendAuxVideoTokenRsp(call.id, 0), SIP_E_OK);
  EXPECT_EQ(SIP_SendBfcpConfCtrlMsg(call.id, "mute", 4), SIP_E_OK);
  // The four floor and conference exports each leave one word, in the order they were called.
  // Opening and closing the aux channel adds none.
  EXPECT_STREQ(module.calls, "Start Stop Response ConfCtrl");
  // The handlers write to the local vectors, so the library is stopped while these still exist.
  Stop();
}

}  // namespace

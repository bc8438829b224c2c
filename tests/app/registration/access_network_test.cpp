#include "platform/os/address.h"
#include "platform/util/text.h"
#include "support/call_rig.h"
#include "support/registered_line.h"

namespace {

using AccessNetwork = RegisteredLineTest;

TEST_F(AccessNetwork, AnInviteGivesTheLocationThatTheHostSet) {
  CallRig calls(*this);
  config->stLocalAddrCfg.ulIpv4Gateway = ZELM_InetAddr("127.1.2.3");
  config->stLocalAddrCfg.ulIpv4Mask = ZELM_InetAddr("255.255.0.0");
  CopyText(config->stLbsCfg.aszLocation, "floor2");
  Register();
  const std::string us = R"(";"ue-ip=127.0.0.1";"ue-port=)" + std::to_string(port) + "\"";
  const struct {
    bool takeLocation;
    const char* domain;
    SipCallAim aim;
    std::string header;
  } cases[] = {
      {false, "a", SIP_E_CALLAIM_NORMAL, ""},
      {true, "a", SIP_E_CALLAIM_NORMAL, "IEEE-802.11;\"Access-domain=a,b" + us},
      {true, "a\"", SIP_E_CALLAIM_NORMAL, R"(IEEE-802.11;"Access-domain=a\",b)" + us},
      {true, "0", SIP_E_CALLAIM_NORMAL, "IEEE-802.11;\"Access-domain=127.1.0.0" + us},
      {false, "a", SIP_E_CALLAIM_EMERGENCY, "emergency_call;access-domain=floor2"},
  };
  for (const auto& [takeLocation, domain, aim, header] : cases) {
    SIP_SetLBSCfg(takeLocation, domain, "b", nullptr);
    EXPECT_EQ(calls.Dial({.enAim = aim, .aszRemoteNum = "112"}).invite.Header("P-Access-Network-Info"), header);
  }
}

}  // namespace

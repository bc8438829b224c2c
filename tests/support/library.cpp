#include "support/library.h"

#include <ucsip/library.h>

#include "platform/os/address.h"
#include "platform/os/memory.h"
#include "platform/util/text.h"

LibraryRig::LibraryRig() {
  SipLocalAddrCfg& local = config->stLocalAddrCfg;
  local.bIpv4Enabled = 1;
  local.ulIpv4Addr = ZELM_InetAddr("127.0.0.1");
  local.bTcpEnabled = 1;
  local.ausPort[SIP_E_TRANSPORT_UDP] = port;
  local.ausPort[SIP_E_TRANSPORT_TCP] = port;
  for (SipSgnInfo& line : config->astSgnInfo) {
    line.ulFeatures = SIP_D_SUPPORT_100REL | SIP_D_ALLOW_ALL;
    CopyText(line.aszUserAgent, "ucsip-test");
  }
}

LibraryRig::~LibraryRig() { Stop(); }

uint32_t LibraryRig::Start() { return SIP_Init(config.get()); }

void LibraryRig::Stop() { SIP_DeInit(); }

void LibraryRig::Settle() {
  host.Pump();
  peer.Poll();
}

LibraryTest::LibraryTest() : blocksAtStart_(OsLiveBlockCount()) {}

LibraryTest::~LibraryTest() {
  Stop();
  EXPECT_EQ(OsLiveBlockCount(), blocksAtStart_) << "blocks were left behind";
}

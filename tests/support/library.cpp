#include "support/library.h"

#include <ucsip/library.h>

#include <algorithm>

#include "platform/os/address.h"
#include "platform/os/memory.h"
#include "platform/util/text.h"
#include "transport/dispatcher/link_access.h"
#include "transport/dispatcher/registry.h"
#include "transport/dispatcher/thread.h"

namespace {

std::vector<ZantLinkIdInfo> LinksIn(zant::LinkState state) {
  constexpr uint32_t kMaxLinks = 256;
  std::vector<ZantLinkIdInfo> links(kMaxLinks);
  uint32_t count = kMaxLinks;
  links.resize(ZantGetLinkInfoFromState(tptd::SocketUser(), state, &count, links.data()) == zant::kSuccess ? count : 0);
  return links;
}

bool HasUnreadInput(const ZantLinkIdInfo& link) {
  net::Readiness ready;
  net::Select(ZantApiGetSocketIdFromZantLinkID(link.ulSocketId), {.bReadable = true}, 0, ready);
  // The tick holds a link's lock from its read until it has passed the data on.
  tptd::RunsTls({link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime});
  return ready.bReadable;
}

// No connect is under way, and the tick has taken in all that has arrived.
bool SocketsAreQuiet() {
  if (!tptd::TakesTraffic()) return true;
  return LinksIn(zant::LinkState::Connecting).empty() &&
         std::ranges::none_of(LinksIn(zant::LinkState::Listening), HasUnreadInput) &&
         std::ranges::none_of(LinksIn(zant::LinkState::Connected), HasUnreadInput);
}

}  // namespace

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
  do {
    peer.Poll();
    WaitUntil(SocketsAreQuiet);
    tptd::AwaitQueuedWork();
  } while (host.Pump() != 0);
  peer.Poll();
}

LibraryTest::LibraryTest() : blocksAtStart_(OsLiveBlockCount()) {}

LibraryTest::~LibraryTest() {
  Stop();
  EXPECT_EQ(OsLiveBlockCount(), blocksAtStart_) << "blocks were left behind";
}

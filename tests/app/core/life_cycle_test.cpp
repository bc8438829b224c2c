/*
 * Starts and stops the library in awkward moments: twice in a row, inside a callback, and while
 * its dispatcher is held up. Whether it runs is judged from outside, by its open ports and by the
 * threads and descriptors of the process. The remaining tests cover what a run keeps or retries,
 * such as a port that is taken or a cipher list, and the order in which the local addresses are
 * listed.
 */
#include <ucsip/ucsip.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/bringup/local_servers.h"
#include "host/post.h"
#include "platform/os/address.h"
#include "platform/util/format.h"
#include "platform/util/number.h"
#include "support/child_process.h"
#include "support/library.h"
#include "support/registered_line.h"
#include "transport/dispatcher/thread.h"
#include "transport/dispatcher/tls_settings.h"

namespace {

// Long enough for a stop that does not wait to have dropped the queue before the dispatcher gets its turn.
constexpr auto kBusySpan = std::chrono::milliseconds(100);

// Reading /proc/self/fd opens a descriptor that is listed too. It is in every count alike, so two
// counts can still be compared.
size_t EntriesOf(const char* folder) { return std::distance(std::filesystem::directory_iterator(folder), {}); }

using LifeCycle = LibraryTest;

TEST_F(LifeCycle, RefusesNullAndASecondStartAndStopsOnlyOnce) {
  EXPECT_EQ(SIP_Init(nullptr), SIP_E_ERR_PARAM);
  EXPECT_EQ(SIP_Shutdown(0), SIP_E_ERR_PARAM);
  ASSERT_EQ(Start(), 0U);
  EXPECT_EQ(Start(), 1U);
  EXPECT_TRUE(IsUdpPortOpen(port) && IsTcpPortOpen(port));
  EXPECT_EQ(SIP_Shutdown(0), 0U);
  EXPECT_EQ(SIP_Shutdown(SIP_D_MAX_LINE), SIP_E_ERR_PARAM);
  // The second stop finds nothing to do and returns 0 as well.
  EXPECT_EQ(SIP_DeInit() + SIP_DeInit(), 0U);
  EXPECT_FALSE(IsUdpPortOpen(port) || IsTcpPortOpen(port));
}

TEST_F(LifeCycle, RestartsLeaveNoThreadOrDescriptor) {
  ASSERT_EQ(Start(), 0U);  // A sanitizer may start a thread of its own along with the first one.
  Stop();
  const size_t threads = EntriesOf("/proc/self/task");
  const size_t descriptors = EntriesOf("/proc/self/fd");
  for (int round = 0; round < 5; ++round) {
    ASSERT_EQ(Start(), 0U);
    // Gives the library a message just before the stop, so that a round does not end with an idle
    // transport.
    peer.SendUdp(port, "OPTIONS sip:127.0.0.1 SIP/2.0\r\n\r\n");
    Stop();
  }
  // A thread's entry may go a little after the stop returns, so this count is waited for. The
  // descriptors must be back at once.
  EXPECT_TRUE(WaitUntil([&] { return EntriesOf("/proc/self/task") <= threads; }));
  EXPECT_EQ(EntriesOf("/proc/self/fd"), descriptors);
}

TEST_F(LifeCycle, StopInsideACallbackWaitsForTheOutermostCall) {
  ASSERT_EQ(Start(), 0U);
  HostPostWork(HostMsgId::DeferredCall, 0, [&] {
    // The stop is accepted but put off: the port stays open until the callback has returned to
    // Pump, while other calls are already refused.
    EXPECT_EQ(SIP_DeInit(), 0U);
    EXPECT_EQ(SIP_Shutdown(0), SIP_E_ERR_PARAM);
    EXPECT_TRUE(IsUdpPortOpen(port));
  });
  host.Pump();
  EXPECT_FALSE(IsUdpPortOpen(port));
  EXPECT_EQ(Start(), 0U);
}

// What the host sent before it stopped the library leaves before the stop, even while the dispatcher is kept busy: from
// inside a callback, and in a call of its own.
TEST_F(LifeCycle, WhatWasSentBeforeAStopStillLeaves) {
  SetUpLine(*this);
  for (const bool insideACallback : {true, false}) {
    SCOPED_TRACE(insideACallback ? "inside a callback" : "in a call of its own");
    ASSERT_EQ(Start(), 0U);
    std::atomic<bool> busy = false;
    std::thread keepsBusy([&busy] {
      const auto held = tptd::LockDispatcher();
      // Set only once the lock is held. The wait below thus makes sure that the REGISTER is sent
      // while the dispatcher cannot run.
      busy = true;
      std::this_thread::sleep_for(kBusySpan);
    });
    ASSERT_TRUE(WaitUntil([&busy] { return busy.load(); }));
    const auto registerAndStop = [] {
      EXPECT_EQ(SIP_Register(0), SIP_E_OK);
      EXPECT_EQ(SIP_DeInit(), 0U);
    };
    if (insideACallback) {
      HostPostWork(HostMsgId::DeferredCall, 0, registerAndStop);
      host.Pump();
    } else {
      registerAndStop();
    }
    keepsBusy.join();
    EXPECT_FALSE(IsUdpPortOpen(port));
    EXPECT_TRUE(peer.Receive("REGISTER"));
  }
}

TEST_F(LifeCycle, BusyPortIsTriedAgainEachSecond) {
  ASSERT_EQ(Start(), 0U);
  auto squatter = std::make_unique<ScriptedPeer>();
  const uint16_t wanted = squatter->Port();
  SipLocalAddrCfg moved = config->stLocalAddrCfg;
  moved.ausPort[SIP_E_TRANSPORT_UDP] = wanted;
  EXPECT_EQ(SIP_CheckPortCanBind(&moved), 0U);
  // The address is accepted although its port is still taken, and binding it is left to the
  // retries.
  EXPECT_EQ(SIP_SetLocalAddr(&moved, 0), 0U);

  clock.Advance(2s);
  squatter.reset();
  // Freeing the port does not open it by itself. The attempts follow the manual clock, so the next
  // one comes with the third second.
  EXPECT_FALSE(IsUdpPortOpen(wanted));
  clock.Advance(1s);
  EXPECT_TRUE(IsUdpPortOpen(wanted));
}

TEST_F(LifeCycle, ACipherListEndsWithItsRun) {
  const auto canMakeTlsContext = [] {
    TlsContext* context = nullptr;
    TptDCreateTlsCtx(TptDTlsMode::AnonymousClient, context);
    TptDFreeTlsCtx(context);
    return context != nullptr;
  };
  constexpr uint32_t kUnknownCipher = 0x0300FEFE;
  ASSERT_EQ(Start(), 0U);
  // The list is accepted without a check of its entries, and the unknown cipher shows only when a
  // context is made from it.
  ASSERT_EQ(SIP_setSipCipherList(&kUnknownCipher, 1), 0U);
  EXPECT_FALSE(canMakeTlsContext());
  Stop();
  ASSERT_EQ(Start(), 0U);
  EXPECT_TRUE(canMakeTlsContext());
}

// A server as "family first-byte port protocol".
std::string Server(SipHostType family, uint8_t firstByte, int32_t port, SipTransportType protocol) {
  return FormatText("%u %u %d %u", Number(family), firstByte, port, Number(protocol));
}

std::vector<std::string> ServersOf(const SipLocalAddrCfg& local) {
  const SipTptDOptCfg servers = sipcfgGetTptdSrvList(local);
  std::vector<std::string> lines;
  // The second list holds the TLS addresses along with the TCP ones, so both orders can be checked
  // in one sequence.
  for (const auto* list : {&servers.pstUdpSrvAddr, &servers.pstTcpSrvAddr}) {
    for (const TptAddr& one : *list)
      lines.push_back(Server(one.enAddressType, one.aucIpAddr[0], one.iPort, one.enProtocol));
  }
  return lines;
}

TEST(LocalServers, ComeIpv4FirstAndTcpBeforeTls) {
  // The ports are indexed by transport: UDP 5060, TCP 5062 and TLS 5061. The address ::1 begins
  // with a 0 byte, so IPv6 rows show 0 where IPv4 ones show 127.
  SipLocalAddrCfg local = {.bIpv4Enabled = 1,
                           .bIpv6Enabled = 1,
                           .ulIpv4Addr = ZELM_InetAddr("127.0.0.1"),
                           .aucIpv6Addr = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                           .ausPort = {5060, 5062, 0, 5061},
                           .bTlsEnabled = 1,
                           .bTcpEnabled = 1};
  using enum SipTransportType;
  constexpr auto kV4 = SipHostType::Ipv4;
  constexpr auto kV6 = SipHostType::Ipv6;
  EXPECT_THAT(ServersOf(local),
              testing::ElementsAre(Server(kV4, 127, 5060, Udp), Server(kV6, 0, 5060, Udp), Server(kV4, 127, 5062, Tcp),
                                   Server(kV4, 127, 5061, Tls), Server(kV6, 0, 5062, Tcp), Server(kV6, 0, 5061, Tls)));
  // With any address, one IPv4 entry for each transport remains, its first byte 0, although IPv6
  // is still enabled.
  local.bAnyAddr = 1;
  EXPECT_THAT(ServersOf(local),
              testing::ElementsAre(Server(kV4, 0, 5060, Udp), Server(kV4, 0, 5062, Tcp), Server(kV4, 0, 5061, Tls)));
}

}  // namespace

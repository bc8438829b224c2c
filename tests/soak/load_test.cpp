// Many calls, many lines, lost messages and more than the pools hold.

#include <thread>

#include "platform/os/memory.h"
#include "platform/util/text.h"
#include "soak.h"
#include "support/phone.h"
#include "support/process_figures.h"

namespace {

using testing::IsEmpty;

// For the whole stretch after the warm-up, not for each call. In the full form that is 1800 calls,
// so a loss of 1 KB a call would come to 1800 KB and fail.
constexpr long kAllowedGrowthKb = 1024;
// Has to be a multiple of the calls in a round of AHundredCallsAreHeldAtOnce, or the reading there
// is not taken and stays 0.
constexpr size_t kWarmUpCalls = 200;

// Each call is held for a while before SIPp hangs up, so that at 10 a second about a hundred are up at once.
TEST(SippLoad, NoCallFailsAndMemoryStaysLevel) {
  const size_t count = SoakSize(20, 2000);
  // The short form holds about ten calls at once: 10 a second for one second each.
  const size_t holdMs = SoakSize(1000, 10000);
  Phone phone({.user = "service", .more = {"--auto-answer"}});
  Sipp sipp = Sipp::Caller(phone.port, false, static_cast<int>(count), {"-r", "10", "-d", std::to_string(holdMs)});
  long warmKb = 0;
  for (size_t call = 1; call <= count; ++call) {
    ASSERT_TRUE(phone.Says("connected")) << "call " << call << "\n" << sipp.Output();
    // Reads the phone's process, not the test's own. The short form ends at call 20 and does not
    // get here, so the growth is judged in the full form only.
    if (call == kWarmUpCalls) warmKb = ResidentKb(phone.Id());
  }
  // SIPp exits with 0 only if all its calls succeeded.
  EXPECT_EQ(sipp.AwaitExit(), 0) << sipp.Output();
  FIGURE("%zu calls from SIPp over UDP at 10 a second, each held for %zu ms", count, holdMs);
  if (IsFullSoak()) {
    const long endKb = ResidentKb(phone.Id());
    FIGURE("resident: %ld KB after %zu calls, %ld KB at the end", warmKb, kWarmUpCalls, endKb);
    EXPECT_LE(endKb - warmKb, kAllowedGrowthKb);
  }
  EXPECT_EQ(phone.Quit(), 0) << phone.Output();
}

using Load = SoakTest;

TEST_F(Load, AHundredCallsAreHeldAtOnce) {
  constexpr size_t kCalls = 100;
  ASSERT_EQ(StartBriskly(), SIP_E_OK);
  const size_t rounds = SoakSize(1, 20);
  long warmKb = 0;
  for (size_t round = 1; round <= rounds; ++round) {
    // The counts below are for this round alone.
    local.calls.clear();
    for (size_t call = 0; call < kCalls; ++call) {
      // Half of the calls come from each side.
      call % 2 == 0 ? remote.Dial() : local.Dial();
      remote.Converse();
    }
    // Time passes with all the calls up, so one that dropped by itself would show in the counts
    // below.
    remote.ConverseFor(kAftermath);
    ASSERT_EQ(local.ConnectedCount(), kCalls);
    ASSERT_EQ(local.OpenCount(), kCalls);
    remote.HangUpAll();
    ASSERT_THAT(PoolsAfterwards(), IsEmpty());
    ASSERT_EQ(local.OpenCount(), 0U);
    // Taken after round 2, as 2 * 100 is 200, and with every call ended, like the reading at the
    // end.
    if (round * kCalls == kWarmUpCalls) warmKb = ResidentKb();
  }
  FIGURE("%zu calls held at once, %zu times; every pool is empty afterwards", kCalls, rounds);
  if (IsFullSoak()) {
    FIGURE("resident: %ld KB after %zu calls, %ld KB at the end", warmKb, kWarmUpCalls, ResidentKb());
    EXPECT_LE(ResidentKb() - warmKb, kAllowedGrowthKb);
  }
}

TEST_F(Load, AllLinesRegisterAndRefreshTogether) {
  // The peer is expected to see a refresh every 30 seconds, half of this.
  account.ulRegExpires = 60;
  for (uint32_t line = 1; line < SIP_D_MAX_LINE; ++line) {
    config->astAccount[line] = account;
    CopyText(config->astAccount[line].aszNumber, std::to_string(2000 + line));
  }
  std::vector<uint32_t> results;
  host.On<&SipCallFnS::pfnRegisterResult>([&](uint32_t, uint32_t result, const char*) { results.push_back(result); });
  ASSERT_EQ(StartBriskly(), SIP_E_OK);
  for (uint32_t line = 0; line < SIP_D_MAX_LINE; ++line) ASSERT_EQ(SIP_Register(line), SIP_E_OK);

  const size_t refreshes = SoakSize(3, 100);
  remote.ConverseFor(refreshes * 30s);
  // One result for each line: the refreshes are not reported to the host.
  EXPECT_EQ(results, std::vector<uint32_t>(SIP_D_MAX_LINE, SIP_E_REG_RESULT_OK));
  // With 3 refreshes each line sends 4 requests, the first registration included.
  EXPECT_EQ(remote.requestCounts["REGISTER"], (1 + refreshes) * SIP_D_MAX_LINE);
  for (uint32_t line = 0; line < SIP_D_MAX_LINE; ++line) EXPECT_EQ(SIP_Shutdown(line), SIP_E_OK);
  EXPECT_THAT(PoolsAfterwards(), IsEmpty());
  FIGURE("%d lines, each refreshed %zu times", SIP_D_MAX_LINE, refreshes);
}

// At the higher rate, calls also time out in every state.
TEST_F(Load, NoCallHangsWhenMessagesAreLost) {
  constexpr size_t kCallsInARound = 20;
  ASSERT_EQ(StartBriskly(), SIP_E_OK);
  for (const double rate : {0.1, 0.7}) {
    // Calls and losses start afresh, so that the figure below speaks of one rate.
    local.calls.clear();
    remote.lostCount = 0;
    remote.lossRate = rate;
    for (size_t round = 0; round < SoakSize(2, 25); ++round) {
      // Calls of earlier rounds stay in the list. Only those from here on are new.
      const size_t first = local.calls.size();
      // All are dialled before any message is exchanged, so that they overlap.
      for (size_t call = 0; call < kCallsInARound; ++call) call % 2 == 0 ? remote.Dial() : local.Dial();
      remote.ConverseFor(kAftermath);
      for (size_t call = first; call < local.calls.size(); ++call) {
        ASSERT_TRUE(local.calls[call].connected || local.calls[call].over) << "call " << call << " hangs";
      }
      // In even rounds the peer hangs up first, and the host ends only what is left. In odd rounds
      // the host ends every call still open.
      if (round % 2 == 0) {
        remote.HangUpAll();
        remote.ConverseFor(kAftermath);
      }
      for (AutomaticHost::Call& call : local.calls) {
        if (!call.over) local.HangUp(call);
      }
      ASSERT_THAT(PoolsAfterwards(), IsEmpty()) << "round " << round << " at " << rate;
    }
    FIGURE("%.0f%% lost (%zu messages): %zu calls connected, %zu reported as ended, none hangs", 100 * rate,
           remote.lostCount, local.ConnectedCount(), local.calls.size() - local.ConnectedCount());
  }
}

TEST_F(Load, PastTheLimitOfCallsThePeerIsRefusedAndServiceComesBack) {
  constexpr size_t kCalls = 300;
  ASSERT_EQ(StartBriskly(), SIP_E_OK);
  for (size_t call = 0; call < kCalls; ++call) {
    remote.Dial();
    remote.Converse();
  }
  size_t answered = 0;
  for (const auto& [status, count] : remote.inviteOutcomes) {
    FIGURE("%zu of %zu calls at once were answered %d", count, kCalls, status);
    answered += count;
  }
  // Each INVITE has exactly one outcome, so a call that got no answer would show as a shortfall.
  EXPECT_EQ(answered, kCalls);
  EXPECT_LT(remote.inviteOutcomes[200], kCalls);
  local.Dial();
  remote.Converse();
  // The host's own call is refused as well, and it is told so at once.
  EXPECT_TRUE(local.calls.back().over);

  remote.HangUpAll();
  EXPECT_THAT(PoolsAfterwards(), IsEmpty());
  EXPECT_EQ(local.OpenCount(), 0U);
  EXPECT_TRUE(TakesACall());
}

// With the clock standing, no transaction is given back.
TEST_F(Load, PastTheLimitOfTransactionsThePeerIsRefusedAndServiceComesBack) {
  // Ends the loop below should the limit not be met.
  constexpr size_t kMostCalls = 1000;
  ASSERT_EQ(StartBriskly(), SIP_E_OK);
  size_t taken = 0;
  while (taken < kMostCalls && TakesACall()) ++taken;
  ASSERT_LT(taken, kMostCalls);
  for (int attempt = 0; attempt < 3; ++attempt) EXPECT_FALSE(TakesACall());
  size_t answered = 0;
  for (const auto& [status, count] : remote.inviteOutcomes) {
    FIGURE("%zu calls in one instant were answered %d", count, status);
    answered += count;
  }
  // The one that ended the loop and the three after it were answered too: with 50 taken, 54
  // answers.
  EXPECT_EQ(answered, taken + 4);

  // Now time moves on and the transactions are given back, which the hanging up below relies on.
  remote.ConverseFor(kAftermath);
  for (AutomaticHost::Call& call : local.calls) {
    if (!call.over) local.HangUp(call);  // Its BYE was refused too.
  }
  EXPECT_THAT(PoolsAfterwards(), IsEmpty());
  EXPECT_TRUE(TakesACall());
}

TEST_F(Load, AHundredRestartsUnderTrafficLeaveNothingBehind) {
  constexpr size_t kRounds = 100;
  ASSERT_EQ(Start(), SIP_E_OK);  // A sanitizer may start a thread of its own along with the first one.
  Stop();
  const size_t blocks = OsLiveBlockCount();
  const size_t threads = ThreadCount();
  const size_t descriptors = DescriptorCount();
  for (size_t round = 0; round < kRounds; ++round) {
    // The peer dials while the library is stopped, so the start itself meets traffic.
    remote.Dial();
    ASSERT_EQ(StartBriskly(), SIP_E_OK);
    const int link = peer.Connect(port);
    // Breaks off inside the Via header, so that the library holds an unfinished message when it
    // stops.
    peer.SendTcp(link, "OPTIONS sip:1000@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/TCP ");
    SIP_Register(0);
    local.Dial();
    for (int call = 0; call < 5; ++call) remote.Dial();
    // Each round stops at another point of the exchanges. What is still queued comes back in the next.
    for (size_t step = 0; step < round % 20; ++step) {
      host.Pump();
      remote.React();
      std::this_thread::sleep_for(1ms);
    }
    Stop();
    peer.Close(link);
    ASSERT_EQ(OsLiveBlockCount(), blocks) << "round " << round;
  }
  // Threads may take a moment to go, hence the wait. The comma lets the peer do its work before
  // each count.
  EXPECT_TRUE(WaitUntil([&] { return peer.Poll(), ThreadCount() <= threads; }));
  EXPECT_EQ(DescriptorCount(), descriptors);
  FIGURE("%zu rounds, %zu calls connected in them; no block, thread or descriptor is left", kRounds,
         local.ConnectedCount());
}

}  // namespace

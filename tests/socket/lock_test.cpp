/*
 * Checks the recursive, owner-bound locks on links and on the global data, and the way out of a
 * deadlock between threads. The tests take locks by hand or through LinkLock and GlobalLock and
 * look at the holder, depth and name in LockState. Latches make the threads meet while each holds
 * a lock, so that a cycle is certain and not a matter of luck. The last test runs real traffic
 * from several threads beside a ticking one.
 */
#include "socket/core/lock.h"

#include <atomic>
#include <latch>
#include <thread>

#include "platform/util/scope_guard.h"
#include "socket_fixture.h"
#include "support/wait.h"

namespace {

using namespace zant;
using testing::HasSubstr;

class Locks : public SocketTest {
  void SetUp() override { Start(); }
};

TEST_F(Locks, OnlyTheHoldersLastUnlockFreesALink) {
  const std::string name(60, 'n');
  ZantLinkLock(5, name.c_str());
  ZantLinkLock(5, "inner");
  std::thread(ZantLinkUnlock, 5, "stranger").join();
  // The stranger's unlock changes nothing. The name stays that of the first lock, cut from 60 to
  // 47 characters; the names given to unlock need not match it.
  EXPECT_EQ(LockState(5).ulLkCount, 2u);
  EXPECT_EQ(LockState(5).acLkFuncName, name.substr(0, 47));
  ZantLinkUnlock(5, "inner");
  EXPECT_TRUE(LockState(5).ucLockFlg);
  ZantLinkUnlock(5, "outer");
  EXPECT_FALSE(LockState(5).ucLockFlg);
}

// The hook reads the link, so it runs only in an unlock by the lock's holder, while the lock is still held.
TEST_F(Locks, OnlyTheHoldersUnlockRunsTheHook) {
  static std::atomic<uint32_t> calls;
  static std::atomic<bool> heldInHook;
  // The statics outlive one run of the test, so they are set again for a repeated run.
  calls = 0;
  heldInHook = true;
  ZantSetUnlockHook([](uint32_t socketId, uint32_t) {
    ++calls;
    heldInHook = heldInHook && LockState(socketId).ucLockFlg;
  });
  const ScopeGuard removeHook([] { ZantSetUnlockHook(nullptr); });
  ZantLinkLock(5, "outer");
  std::thread(ZantLinkUnlock, 5, "stranger").join();
  EXPECT_EQ(calls, 0u);
  ZantLinkUnlock(5, "outer");
  EXPECT_EQ(calls, 1u);
  ZantLinkUnlock(5, "no longer held");
  EXPECT_EQ(calls, 1u);
  EXPECT_TRUE(heldInHook);
}

TEST_F(Locks, ACycleIsBrokenAndEveryThreadGetsItsLocksBack) {
  for (const uint32_t threadNum : {2u, 3u}) {
    std::latch allHoldOne(threadNum);
    int passes[3] = {};  // Guarded by the link locks alone.
    std::vector<std::thread> threads;
    for (uint32_t first = 0; first < threadNum; ++first) {
      threads.emplace_back([&, first] {
        const uint32_t second = (first + 1) % threadNum;
        const LinkLock outer(first);
        // Each thread holds its first link twice, so breaking the cycle must give back the full
        // depth of 2 and not merely the lock.
        const LinkLock again(first);
        allHoldOne.arrive_and_wait();
        const LinkLock inner(second);
        EXPECT_EQ(LockState(first).ulLkCount, 2u);
        EXPECT_EQ(LockState(first).ulLkThdIdx, LockState(second).ulLkThdIdx);
        ++passes[first];
        ++passes[second];
      });
    }
    for (std::thread& thread : threads) thread.join();
    // Each link is locked by two threads, once as first and once as second, which gives 2 passes.
    // A lower number would mean that two threads were inside together.
    EXPECT_THAT(std::span(passes, threadNum), testing::Each(2));
    EXPECT_THAT(std::exchange(log, ""), HasSubstr("Try for Link Lock! Deadly embrace occure!"));
  }
}

TEST_F(Locks, ACycleThroughTheGlobalLockIsBrokenToo) {
  std::latch bothHoldOne(2);
  std::thread other([&] {
    const GlobalLock global;
    bothHoldOne.arrive_and_wait();
    const LinkLock link(1);
  });
  {
    const LinkLock link(1);
    bothHoldOne.arrive_and_wait();
    const GlobalLock global;
  }
  other.join();
  EXPECT_THAT(log, HasSubstr("Deadly embrace occure!"));
}

TEST_F(Locks, ThreadsThatHaveFinishedUseUpNoEntries) {
  for (int i = 0; i < 300; ++i) {
    std::thread([] {
      const LinkLock lock(1);
      EXPECT_TRUE(LockState(1).ucLockFlg);
    }).join();
  }
}

TEST_F(Locks, LinksComeAndGoBesideARunningTick) {
  SetUser(UserRequest::ListenBacklog, 64u);
  const ZantSockAddr server = Loopback(FreePort());
  const Link listener = Listen(server);
  onEvent = [](const Link& link, LinkEvent event) {
    if (event == LinkEvent::Unestablish && link.ulAppConnectId >= kFirstAcceptedName) Delete(link);
  };
  onData = [this](const Link& link) {
    // Only the accepted side answers; if the client side did too, the echoes would go back and
    // forth without end.
    if (link.ulAppConnectId >= kFirstAcceptedName) Send(link, Framed("echo"));
    return kSuccess;
  };
  std::atomic<bool> running = true;
  std::thread tick([&] {
    while (running) Tick();
  });

  constexpr int kUserThreads = 3;
  constexpr int kRounds = 25;
  const auto echoes = [this](const Link& link) {
    const std::lock_guard lock(mutex);
    // Erasing matters because socket ids are used again: an echo left behind could satisfy the
    // wait of a later link with the same id.
    return std::erase_if(messages, [&](const Message& m) { return m.linkId == link.ulSocketId && m.text == "echo"; });
  };
  std::vector<std::thread> users;
  for (int i = 0; i < kUserThreads; ++i) {
    users.emplace_back([&] {
      for (int round = 0; round < kRounds; ++round) {
        const Link link = Connect(server);
        EXPECT_LE(Send(link, Framed("hello")), kSendQueued);
        // Every other link is deleted under the tick's feet.
        if (round % 2 == 0) {
          EXPECT_TRUE(WaitUntil([&] { return echoes(link) != 0; }));
        }
        EXPECT_EQ(Delete(link), kSuccess);
      }
    });
  }
  for (std::thread& thread : users) thread.join();
  // The listener stays in use until the tick has seen the last clients go and deleted their
  // accepted links, so the deletion is tried until it succeeds.
  EXPECT_TRUE(WaitUntil([&] { return Delete(listener) == kSuccess; }));
  running = false;
  tick.join();
  EXPECT_EQ(gsZantDbSocketGlobal.ulAllocSocketNum, 0u);
}

}  // namespace

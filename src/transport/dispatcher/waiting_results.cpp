#include "transport/dispatcher/waiting_results.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/util/immortal.h"
#include "platform/util/out_of_memory.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Waiting {
  std::mutex stMutex;
  std::vector<TptDSendSuccMsg> astResults;  // Under the mutex, as are the rest.
  std::atomic<bool> bAny{false};            // Read without the lock by the host, which looks at every step.
  Clock::time_point tOldest;                // When the oldest came.
  bool bHostCalled = false;
  uint32_t ulPosted = 0;             // Results that went up as messages, and that the host has not handled yet.
  std::atomic<uint64_t> ullKept{0};  // Results kept so far, over all runs; read without the lock by any thread.
  uint64_t ullGone = 0;              // Of those, the ones taken or dropped: the number of the oldest that waits.
};

// The dispatcher's thread may outlive the static destructors.
Immortal<Waiting> gWaiting;

void Empty(Waiting& waiting) {
  waiting.astResults.clear();
  waiting.bAny = false;
  waiting.bHostCalled = false;
  waiting.ullGone = waiting.ullKept;
}

}  // namespace

namespace tptd {

void ResultPosted() {
  Waiting& waiting = *gWaiting;
  const std::lock_guard lock(waiting.stMutex);
  ++waiting.ulPosted;
}

// A message that a host hands back twice finds none.
void PostedResultGone() {
  Waiting& waiting = *gWaiting;
  const std::lock_guard lock(waiting.stMutex);
  if (waiting.ulPosted != 0) --waiting.ulPosted;
}

KeptResult KeepSendResult(const TptDSendSuccMsg& result) {
  Waiting& waiting = *gWaiting;
  const std::lock_guard lock(waiting.stMutex);
  std::vector<TptDSendSuccMsg>& results = waiting.astResults;
  const bool kept = waiting.ulPosted == 0 && RunsWithinMemory([&results, &result] {
                      // The list grows beyond it when it must, and keeps its room.
                      if (results.capacity() == 0) results.reserve(kResultsAtOnce);
                      results.push_back(result);
                    });
  if (!kept) return KeptResult::Refused;
  ++waiting.ullKept;
  if (results.size() == kResultsAtOnce) return KeptResult::Enough;
  if (results.size() != 1) return KeptResult::WithOthers;
  waiting.tOldest = Clock::now();
  waiting.bAny = true;
  return KeptResult::Alone;
}

std::optional<Clock::time_point> WaitingResultsDue() {
  Waiting& waiting = *gWaiting;
  if (!waiting.bAny) return std::nullopt;
  const std::lock_guard lock(waiting.stMutex);
  if (waiting.astResults.empty() || waiting.bHostCalled) return std::nullopt;
  return waiting.tOldest + kResultsPatience;
}

bool CallingHostForResults() {
  Waiting& waiting = *gWaiting;
  const std::lock_guard lock(waiting.stMutex);
  if (waiting.astResults.empty() || waiting.bHostCalled) return false;
  waiting.bHostCalled = true;
  return true;
}

void HostMissedCallForResults() {
  Waiting& waiting = *gWaiting;
  const std::lock_guard lock(waiting.stMutex);
  waiting.bHostCalled = false;
  waiting.tOldest = Clock::now();
}

uint64_t ResultsMark() { return gWaiting->ullKept; }

bool TakeWaitingResults(std::vector<TptDSendSuccMsg>& into, uint64_t mark) {
  Waiting& waiting = *gWaiting;
  if (!waiting.bAny) return false;
  const std::lock_guard lock(waiting.stMutex);
  std::vector<TptDSendSuccMsg>& results = waiting.astResults;
  const uint64_t before = std::min<uint64_t>(mark - std::min(mark, waiting.ullGone), results.size());
  const auto end = results.begin() + static_cast<std::ptrdiff_t>(before);
  // Those left keep the oldest's time, so the dispatcher calls for them no later than for it.
  if (before < results.size() && RunsWithinMemory([&] { into.assign(results.begin(), end); })) {
    results.erase(results.begin(), end);
    waiting.ullGone += before;
    return true;
  }
  std::swap(results, into);
  Empty(waiting);
  return false;
}

void HostAnsweredCallForResults() {
  Waiting& waiting = *gWaiting;
  const std::lock_guard lock(waiting.stMutex);
  waiting.bHostCalled = false;
}

void DropWaitingResults() {
  Waiting& waiting = *gWaiting;
  const std::lock_guard lock(waiting.stMutex);
  Empty(waiting);
  waiting.ulPosted = 0;
}

}  // namespace tptd

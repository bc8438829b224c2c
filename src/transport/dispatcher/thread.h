// The dispatcher's thread and its queue.
#pragma once

#include <cstdint>
#include <mutex>

#include "transport/dispatcher/messages.h"

uint32_t TptDThreadInit();

// From any thread. A send waits up to 200 ms for one of 40 places; a datagram that finds the dispatcher idle is sent
// before the call returns. A link event never waits and is never refused for
// want of room; one that repeats a queued event is merged into it.
uint32_t TptDSendMsg(TptDQueMsg request);
uint32_t TptDSendMsg(TptDLinkEventMsg event);

namespace tptd {

// Joins the thread. What is queued is dropped, and what comes later refused.
void StopThread();
void DestroyThread();

bool IsDispatcherThread();
// Returns once everything that was queued before has been handled. Not for the dispatcher's own thread.
void AwaitQueuedWork();

// Keeps the dispatcher from handling a message, on its thread or at once on the holder's. It comes before every other
// lock, so the socket component's callbacks must not take it. The guard holds nothing when there is no dispatcher.
class DispatcherHold {
 public:
  DispatcherHold() = default;
  explicit DispatcherHold(std::recursive_mutex& mutex);
  DispatcherHold(const DispatcherHold&) = delete;
  DispatcherHold& operator=(const DispatcherHold&) = delete;
  ~DispatcherHold();

  explicit operator bool() const { return lock_.owns_lock(); }

 private:
  std::unique_lock<std::recursive_mutex> lock_;
};

DispatcherHold LockDispatcher();

}  // namespace tptd

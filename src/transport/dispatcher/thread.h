// The dispatcher's thread and its queue.
#pragma once

#include <cstdint>
#include <mutex>

#include "transport/dispatcher/messages.h"

uint32_t TptDThreadInit();

// From any thread. A send waits up to 200 ms for one of 40 places. A link event never waits and is never refused for
// want of room; one that repeats a queued event is merged into it.
uint32_t TptDSendMsg(TptDQueMsg request);
uint32_t TptDSendMsg(TptDLinkEventMsg event);

namespace tptd {

// Joins the thread. What is queued is dropped, and what comes later refused.
void StopThread();
void DestroyThread();

bool IsDispatcherThread();

// While one is open on the host's thread, its first send leaves at once, as a 100 Trying must (RFC 3261 section
// 17.2.1), and the later ones wait on that thread until the outermost batch ends: then one wake-up of the dispatcher
// serves them all, and every result comes back as before. It is opened for the step of work on one received message.
class [[nodiscard]] SendBatch {
 public:
  SendBatch();
  ~SendBatch();
  SendBatch(const SendBatch&) = delete;
  SendBatch& operator=(const SendBatch&) = delete;
};

// Returns once everything that was queued before has been handled, and the host called for the results that wait.
// Not for the dispatcher's own thread.
void AwaitQueuedWork();

// From another thread: the thread's wait for work, which may have no end while the host was being called, ends and
// is set anew from when the waiting results are due.
void WakeForResults();

// Keeps the thread from handling a message. It comes before every other lock, so the socket component's callbacks must
// not take it. The guard holds nothing when there is no dispatcher.
std::unique_lock<std::recursive_mutex> LockDispatcher();

}  // namespace tptd

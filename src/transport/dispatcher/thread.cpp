#include "transport/dispatcher/thread.h"

#include <atomic>
#include <utility>
#include <variant>
#include <vector>

#include "platform/os/queue.h"
#include "platform/os/thread.h"
#include "platform/util/immortal.h"
#include "platform/util/out_of_memory.h"
#include "transport/dispatcher/dispatcher.h"
#include "transport/dispatcher/event_handling.h"
#include "transport/dispatcher/glue.h"
#include "transport/dispatcher/log.h"
#include "transport/dispatcher/sending.h"
#include "transport/dispatcher/waiting_results.h"

namespace {

constexpr size_t kQueueDepth = 40;
constexpr uint32_t kQueueTimeOutMs = 200;

using Marker = std::shared_ptr<OsSemaphore>;  // Posted when its turn comes.
struct LookAtResults {};                      // Wakes the thread to see anew when the waiting results are due.
using Message = std::variant<TptDQueMsg, TptDLinkEventMsg, Marker, LookAtResults>;

struct TptDThreadCb {
  OsRecursiveMutex stMutex;
  OsQueue<Message> stQueue{kQueueDepth};
  std::atomic<bool> bRunning{true};
  OsThread stThread;
};

// Set before the socket component knows our callbacks, and cleared after its thread has ended.
Immortal<std::unique_ptr<TptDThreadCb>> gThreadCb;
thread_local bool tIsDispatcherThread;

void Handle(Message& message) {
  if (const auto* request = std::get_if<TptDQueMsg>(&message)) {
    SipStackTptToTptDProc(*request);
  } else if (auto* event = std::get_if<TptDLinkEventMsg>(&message)) {
    TptDOnConnectEventInd(event->stEvent);
    if (event->pstDone) event->pstDone->Post();
  } else if (const auto* marker = std::get_if<Marker>(&message)) {
    (*marker)->Post();
  }
}

// While success results wait for the host, the wait for work is bounded by their patience; when that runs out, the
// host is called for them once.
std::optional<Message> ReadOrCallHost(OsQueue<Message>& queue) {
  for (;;) {
    const auto due = tptd::WaitingResultsDue();
    if (!due) return queue.Read();
    if (std::optional<Message> message = queue.ReadUntil(*due)) return message;
    if (queue.Closed()) return std::nullopt;
    tptd::CallHostForResults();
  }
}

void TptDMsgSendThread(TptDThreadCb& cb) {
  TPTD_LOG_INFO("TPTD thread begin: %p", static_cast<void*>(&cb));
  tIsDispatcherThread = true;
  while (std::optional<Message> message = ReadOrCallHost(cb.stQueue)) {
    const std::lock_guard lock(cb.stMutex);
    if (cb.bRunning) RunsWithinMemory([&message] { Handle(*message); });
  }
  tptd::CallHostForResults();  // Nobody is left to do it later.
  TPTD_LOG_INFO("TPTD thread exit");
}

template <typename Write>
uint32_t WriteQueue(Write write) {
  if (*gThreadCb == nullptr) {
    HOST_LOG_AS(kTptDLogModule, SIP_E_LOG_ERROR, "TptDSendMsg", "TptdThread not initialed");
    return kSipFailure;
  }
  const uint32_t result = write((*gThreadCb)->stQueue);
  if (result != kSipOk) {
    HOST_LOG_AS(kTptDLogModule, SIP_E_LOG_ERROR, "TptDSendMsg", "KIV_QueueWrite fail: %u, %s", result,
                result == kOsQueueFull     ? "queue full"
                : result == kOsQueueClosed ? "queue closed"
                                           : "no memory");
  }
  return result;
}

uint32_t WriteSend(TptDQueMsg&& request) {
  return WriteQueue([&](OsQueue<Message>& queue) { return queue.Write(std::move(request), kQueueTimeOutMs); });
}

// The sends of the host's thread that wait for its batch to end, in their order. No more wait than the queue holds.
struct HeldSends {
  uint32_t ulDepth = 0;
  bool bFirstGone = false;
  std::vector<TptDQueMsg> astSends;  // Its room is taken once, so that holding a send never allocates.
};
thread_local HeldSends tHeld;

// A send that cannot be queued fails as it would have failed at once. The report of that goes to the host, which may
// bring this thread back in here: the list is taken out meanwhile, and nothing is held until it is back.
void FlushHeld() {
  if (tHeld.astSends.empty()) return;
  std::vector<TptDQueMsg> sends;
  std::swap(sends, tHeld.astSends);
  for (TptDQueMsg& request : sends) {
    const TptDSendTicket ticket = request.stTicket;
    if (WriteSend(std::move(request)) != kSipOk) TptDSendFailResult(ticket, kTptFailSend, TptDFailClass::Datagram);
  }
  sends.clear();
  if (tHeld.astSends.capacity() == 0) std::swap(sends, tHeld.astSends);
}

// Only a send whose result is reported may wait: a failure to queue any other reaches its sender only at once, so
// it leaves now, after those held before it.
bool Hold(TptDQueMsg& request) {
  HeldSends& held = tHeld;
  if (held.ulDepth == 0 || *gThreadCb == nullptr || held.astSends.capacity() == 0) return false;
  if (!request.stTicket.WantsResult()) {
    FlushHeld();
    return false;
  }
  if (!std::exchange(held.bFirstGone, true)) return false;
  if (held.astSends.size() == held.astSends.capacity()) FlushHeld();
  held.astSends.push_back(std::move(request));
  return true;
}

}  // namespace

uint32_t TptDThreadInit() {
  if (*gThreadCb != nullptr) {
    TPTD_LOG_WARNING("warn:DeInit tptd first!");
    return kSipFailure;
  }
  TptDThreadCb& cb = *(*gThreadCb = std::make_unique<TptDThreadCb>());
  const uint32_t result = ZELM_PthreadCreate(cb.stThread, "sip-dispatcher", [&cb] { TptDMsgSendThread(cb); });
  if (result == kSipOk) return kSipOk;
  TPTD_LOG_ERROR("TPTD create thread failed ERROR=0x%x", result);
  gThreadCb->reset();
  return kTptDThreadFailed;
}

uint32_t TptDSendMsg(TptDQueMsg request) { return Hold(request) ? kSipOk : WriteSend(std::move(request)); }

uint32_t TptDSendMsg(TptDLinkEventMsg event) {
  const auto repeats = [fresh = event.stEvent, awaited = event.pstDone != nullptr](const Message& message) {
    const auto* queued = std::get_if<TptDLinkEventMsg>(&message);
    return !awaited && queued != nullptr && queued->stEvent.stLink.IsSameLink(fresh.stLink) &&
           queued->stEvent.ucEvent == fresh.ucEvent;
  };
  FlushHeld();  // Nothing of this thread's overtakes its sends.
  return WriteQueue([&](OsQueue<Message>& queue) { return queue.WriteBeyondLimit(std::move(event), repeats); });
}

namespace tptd {

void StopThread() {
  tHeld.astSends.clear();
  if (*gThreadCb == nullptr) return;
  TptDThreadCb& cb = **gThreadCb;
  cb.bRunning = false;
  cb.stQueue.Close();
  cb.stThread.Join();
}

void DestroyThread() {
  StopThread();
  gThreadCb->reset();
}

bool IsDispatcherThread() { return tIsDispatcherThread; }

SendBatch::SendBatch() {
  if (tHeld.ulDepth++ != 0) return;
  tHeld.bFirstGone = false;
  if (tHeld.astSends.capacity() == 0) RunsWithinMemory([] { tHeld.astSends.reserve(kQueueDepth); });
}

SendBatch::~SendBatch() {
  if (--tHeld.ulDepth == 0) FlushHeld();
}

void AwaitQueuedWork() {
  FlushHeld();
  if (*gThreadCb == nullptr) return;
  // Without room for its marker the wait is left out, as when the queue cannot take it: the stop that follows drops
  // what is queued, which beats ending the program on its way out.
  const Marker marker = OrOutOfMemory(Marker(), [] { return std::make_shared<OsSemaphore>(); });
  if (marker == nullptr) return;
  if ((*gThreadCb)->stQueue.WriteBeyondLimit(marker, [](const Message&) { return false; }) == kSipOk) marker->Wait();
  tptd::CallHostForResults();  // The results of that work reach the host as they did when each went up at once.
}

void WakeForResults() {
  if (*gThreadCb == nullptr) return;
  (*gThreadCb)->stQueue.WriteBeyondLimit(LookAtResults{}, [](const Message& queued) {
    return std::holds_alternative<LookAtResults>(queued);
  });
}

std::unique_lock<std::recursive_mutex> LockDispatcher() {
  if (*gThreadCb == nullptr) return {};
  return std::unique_lock((*gThreadCb)->stMutex);
}

}  // namespace tptd

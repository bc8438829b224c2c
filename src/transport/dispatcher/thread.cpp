#include "transport/dispatcher/thread.h"

#include <atomic>
#include <utility>
#include <variant>

#include "platform/os/queue.h"
#include "platform/os/thread.h"
#include "platform/util/immortal.h"
#include "platform/util/out_of_memory.h"
#include "platform/util/scope_guard.h"
#include "transport/dispatcher/dispatcher.h"
#include "transport/dispatcher/event_handling.h"
#include "transport/dispatcher/log.h"
#include "transport/dispatcher/sending.h"
#include "transport/dispatcher/traversal.h"

namespace {

constexpr size_t kQueueDepth = 40;
constexpr uint32_t kQueueTimeOutMs = 200;

using Marker = std::shared_ptr<OsSemaphore>;  // Posted when its turn comes.
using Message = std::variant<TptDQueMsg, TptDLinkEventMsg, Marker>;

struct TptDThreadCb {
  OsRecursiveMutex stMutex;
  OsQueue<Message> stQueue{kQueueDepth};
  std::atomic<bool> bRunning{true};
  OsThread stThread;
};

// Set before the socket component knows our callbacks, and cleared after its thread has ended.
Immortal<std::unique_ptr<TptDThreadCb>> gThreadCb;
thread_local bool tIsDispatcherThread;
thread_local uint32_t tHolds;  // Of the dispatcher's lock, taken through a DispatcherHold.

void Handle(Message& message) {
  if (const auto* request = std::get_if<TptDQueMsg>(&message)) {
    SipStackTptToTptDProc(*request);
  } else if (auto* event = std::get_if<TptDLinkEventMsg>(&message)) {
    TptDOnConnectEventInd(event->stEvent);
    if (event->pstDone) event->pstDone->Post();
  } else {
    std::get<Marker>(message)->Post();
  }
}

void TptDMsgSendThread(TptDThreadCb& cb) {
  TPTD_LOG_INFO("TPTD thread begin: %p", static_cast<void*>(&cb));
  tIsDispatcherThread = true;
  while (std::optional<Message> message = cb.stQueue.Read()) {
    const std::lock_guard lock(cb.stMutex);
    if (cb.bRunning) RunsWithinMemory([&message] { Handle(*message); });
    cb.stQueue.Done();
  }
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

// A datagram that finds the dispatcher idle goes out on the sender's own thread: waking the dispatcher only to send it
// costs a switch to it and back. It keeps its place, since nothing is queued or in hand before it, and nothing written
// later is handled before the lock is given up. The sender stands in for the dispatcher meanwhile, so that nothing it
// does waits for the dispatcher's thread.
bool SentAtOnce(const TptDQueMsg& request) {
  const bool isPlainDatagram =
      request.stNwInfo.stSrcAddr.enProtocol == SipTransportType::Udp && !SipTransferIsFirewallMode();
  if (*gThreadCb == nullptr || !isPlainDatagram || tHolds > 0) return false;
  TptDThreadCb& cb = **gThreadCb;
  const std::unique_lock lock(cb.stMutex, std::try_to_lock);
  if (!lock || !cb.bRunning || !cb.stQueue.IsIdle()) return false;
  ++tHolds;  // What the send itself sends waits its turn.
  const bool wasDispatcher = std::exchange(tIsDispatcherThread, true);
  const ScopeGuard restore([wasDispatcher] {
    tIsDispatcherThread = wasDispatcher;
    --tHolds;
  });
  RunsWithinMemory([&request] { SipStackTptToTptDProc(request); });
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

uint32_t TptDSendMsg(TptDQueMsg request) {
  if (SentAtOnce(request)) return kSipOk;
  return WriteQueue([&](OsQueue<Message>& queue) { return queue.Write(std::move(request), kQueueTimeOutMs); });
}

uint32_t TptDSendMsg(TptDLinkEventMsg event) {
  const auto repeats = [fresh = event.stEvent, awaited = event.pstDone != nullptr](const Message& message) {
    const auto* queued = std::get_if<TptDLinkEventMsg>(&message);
    return !awaited && queued != nullptr && queued->stEvent.stLink.IsSameLink(fresh.stLink) &&
           queued->stEvent.ucEvent == fresh.ucEvent;
  };
  return WriteQueue([&](OsQueue<Message>& queue) { return queue.WriteBeyondLimit(std::move(event), repeats); });
}

namespace tptd {

void StopThread() {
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

void AwaitQueuedWork() {
  if (*gThreadCb == nullptr) return;
  const Marker marker = std::make_shared<OsSemaphore>();
  if ((*gThreadCb)->stQueue.WriteBeyondLimit(marker, [](const Message&) { return false; }) == kSipOk) marker->Wait();
}

DispatcherHold::DispatcherHold(std::recursive_mutex& mutex) : lock_(mutex) { ++tHolds; }

DispatcherHold::~DispatcherHold() {
  if (lock_) --tHolds;
}

DispatcherHold LockDispatcher() {
  if (*gThreadCb == nullptr) return {};
  return DispatcherHold((*gThreadCb)->stMutex);
}

}  // namespace tptd

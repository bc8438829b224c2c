#include "transport/dispatcher/thread.h"

#include <atomic>
#include <variant>

#include "platform/os/queue.h"
#include "platform/os/thread.h"
#include "platform/util/immortal.h"
#include "platform/util/out_of_memory.h"
#include "transport/dispatcher/dispatcher.h"
#include "transport/dispatcher/event_handling.h"
#include "transport/dispatcher/log.h"
#include "transport/dispatcher/sending.h"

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

std::unique_lock<std::recursive_mutex> LockDispatcher() {
  if (*gThreadCb == nullptr) return {};
  return std::unique_lock((*gThreadCb)->stMutex);
}

}  // namespace tptd

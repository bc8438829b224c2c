#include "socket/link/tick_wait.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "platform/net/epoll.h"
#include "platform/util/immortal.h"
#include "socket/core/link_access.h"
#include "socket/core/lock.h"
#include "socket/core/log.h"
#include "socket/io/link_buffers.h"
#include "socket/io/read_ahead.h"
#include "socket/io/send_store.h"
#include "socket/link/transitions.h"
#include "socket/table/live_links.h"
#include "socket/tli/event_readiness.h"
#include "socket/tli/tli.h"
#include "socket/tls/adapter.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantSendRecv";

constexpr size_t kEventRoom = 64;  // Every ready link is served by the steps that follow; the room only counts them.

// What the tick thread has registered for one link: its socket, and the incarnation of the link that it belongs to.
// Other threads read them to learn whether a link of theirs is watched yet.
struct Watch {
  Atomic<uint32_t> ulSocket = kNone;
  Atomic<uint64_t> ullGeneration = 0;
};

struct Waiting {
  int32_t iEpollFd = -1;    // The tick thread's own.
  std::mutex stWakerMutex;  // Keeps the waker open while another thread raises it.
  int32_t iWakerFd = -1;
  // Kept from one start of the component to the next, so that another thread may read it at any time. An entry of an
  // earlier start names a generation that no link has any more.
  std::vector<Watch> astWatches;
  Atomic<uint32_t> ulTickThread = kNone;
  Atomic<bool> bAsleep = false;       // The thread waits without a step's limit, so a call that needs it wakes it.
  Atomic<bool> bWakePending = false;  // The waker is raised already.
  bool bLastWakeReady = false;        // The last wake-up was for a socket that the steps serve.
  uint32_t ulTakenAtWake = 0;
  bool bCounting = false;  // A link has work counted in ticks, as the last walk found.
  // Read by tests.
  Atomic<uint32_t> ulServedWakeUps = 0;
  Atomic<uint32_t> ulCountedStepMs = 0;
  Atomic<bool> bSleepsLong = false;
  Atomic<uint32_t> ulWakerWakeUps = 0;
};

// The tick thread may outlive the static destructors.
Immortal<Waiting> gWaiting;

// The waker's own name in the events, beyond every link id.
uint32_t WakerId() { return kNone; }

uint32_t CurrentThread() { return gsZantDbSocketGlobal.sOsFunc.pfGetCurrentTaskId(); }

// The socket that the steps serve, for the states in which they look at it. A link that is down keeps its socket
// until its user deletes it, and nothing reads it meanwhile.
uint32_t WantedSocket(const ZantSocketInfo& link) {
  if (!IsTickCandidate(link)) return kNone;
  const LinkState state = link.ulState;
  const bool served = (state == LinkState::Listening && link.ucListenFlag) || state == LinkState::Connecting ||
                      state == LinkState::Connected;
  return served ? link.ulShrAssocId : kNone;
}

bool HasDecryptedBytes(const ZantSocketInfo& link) {
  uint32_t count = 0;
  return link.sTlsTcb.pstSsl != nullptr && ZantTliSslPending(link.sTlsTcb.pstSsl, count) == kSuccess && count != 0;
}

// Under the link's lock.
bool CountsTicks(const ZantSocketInfo& link) {
  if (!IsInUse(link) || link.ucBralSockMode == SocketMode::Asynchronous) return false;
  const ZantTlsTcb& tls = link.sTlsTcb;
  const bool tlsBusy = tls.ucTlsFlag && tls.ucTlsState != TlsState::Established;
  const bool sending = link.ucInSendListFlag || (IsSendBuffered(link) && QueuedMessageNum(link) != 0);
  const bool holding = (link.psRecvBuff != nullptr && link.psRecvBuff->ulMsgLen != 0) || HasDecryptedBytes(link) ||
                       ZantHoldsReadAhead(link);
  return link.ulState == LinkState::Connecting || tlsBusy || sending || holding ||
         link.ucTcpShutdownFlag == TcpShutdown::Requested;
}

bool IsWatchedAsWanted(const ZantSocketInfo& link, const Watch& watch) {
  return watch.ulSocket == WantedSocket(link) && watch.ullGeneration == link.ullGeneration;
}

uint32_t Control(net::EpollRequest request, uint32_t socket, uint32_t id) {
  return ZantTliEpollCtl(gWaiting->iEpollFd, request, socket, {net::kEpollReadable, id});
}

// A socket that was closed has left the descriptor by itself, and its number may be another link's by now; only a
// socket that this same link still holds is taken out. Returns false when the system would not watch the socket (it
// may lack the memory): the link is then tried again at the next walk, and the steps keep their pace meanwhile, for
// nothing else would wake the thread for it.
bool Rewatch(const ZantSocketInfo& link, Watch& watch) {
  const uint32_t wanted = WantedSocket(link);
  const uint64_t generation = link.ullGeneration;
  const bool sameLink = watch.ullGeneration == generation;
  if (sameLink && watch.ulSocket != kNone && watch.ulSocket == link.ulShrAssocId) {
    Control(net::EpollRequest::Delete, watch.ulSocket, IdOf(link));
  }
  const bool watched = wanted == kNone || Control(net::EpollRequest::Add, wanted, IdOf(link)) == kSuccess ||
                       Control(net::EpollRequest::Modify, wanted, IdOf(link)) == kSuccess;
  watch.ulSocket = watched ? wanted : kNone;
  watch.ullGeneration = generation;
  return watched;
}

// Runs in the unlock of every thread but the tick's, while the lock is still held.
void NoteUnlock(uint32_t id, uint32_t taskId) {
  if (!gWaiting->bAsleep || !IsInitialised() || taskId == gWaiting->ulTickThread || id >= gWaiting->astWatches.size()) {
    return;
  }
  const ZantSocketInfo& link = LinkAt(id);
  if (CountsTicks(link) || (IsInUse(link) && !IsWatchedAsWanted(link, gWaiting->astWatches[id]))) ZantTickWakeUp();
}

void CloseDescriptor(int32_t& descriptor) {
  if (descriptor >= 0) net::Close(static_cast<net::Socket>(descriptor));
  descriptor = -1;
}

uint32_t OpenWaker() {
  const std::lock_guard lock(gWaiting->stWakerMutex);
  gWaiting->bWakePending = false;
  if (net::WakerCreate(gWaiting->iWakerFd) != 0) return kFailure;
  return ZantTliEpollCtl(gWaiting->iEpollFd, net::EpollRequest::Add, static_cast<uint32_t>(gWaiting->iWakerFd),
                         {net::kEpollReadable, WakerId()});
}

void Pace(uint32_t paceMs) {
  if (gWaiting->bCounting) gWaiting->ulCountedStepMs = paceMs;
  gsZantDbSocketGlobal.sOsFunc.pfTaskDelay(paceMs);
  gWaiting->bLastWakeReady = false;
}

}  // namespace

uint32_t ZantTickWaitOpen() {
  Waiting& waiting = *gWaiting;
  if (waiting.astWatches.size() != MaxSocketNum()) waiting.astWatches = std::vector<Watch>(MaxSocketNum());
  waiting.ulTickThread = CurrentThread();
  waiting.bLastWakeReady = false;
  if (ZantTliEpollCreate(waiting.iEpollFd) != kSuccess || OpenWaker() != kSuccess) {
    ZantTickWaitClose();
    return ZANT_FAIL(Error::CallFailed, "The tick cannot wait in epoll.");
  }
  ZantSetUnlockHook(NoteUnlock);
  return kSuccess;
}

void ZantTickWaitClose() {
  ZantSetUnlockHook(nullptr);
  gWaiting->bAsleep = false;
  {
    const std::lock_guard lock(gWaiting->stWakerMutex);
    CloseDescriptor(gWaiting->iWakerFd);
  }
  CloseDescriptor(gWaiting->iEpollFd);
}

bool ZantTickWatchLinks() {
  // Set before the walk: a link that changes after the walk has passed it wakes the thread. A walk that is cut short
  // leaves the steps' pace, as its caller keeps it.
  gWaiting->bAsleep = true;
  gWaiting->bCounting = true;
  bool counting = false;
  ForEachLiveLink([&counting](uint32_t id) {
    if (id >= gWaiting->astWatches.size()) return;
    const LinkLock lock(id);
    const ZantSocketInfo& link = LinkAt(id);
    Watch& watch = gWaiting->astWatches[id];
    const bool watched = IsWatchedAsWanted(link, watch) || Rewatch(link, watch);
    counting = counting || !watched || CountsTicks(link);
  });
  if (counting) gWaiting->bAsleep = false;
  gWaiting->bCounting = counting;
  return counting;
}

void ZantTickWaitForLinks(uint32_t ulMaxMs, uint32_t ulPaceMs) {
  Waiting& waiting = *gWaiting;
  // A socket that stayed ready, though the steps after the last wake-up took nothing from it, is for a step that
  // comes at its own time, or for a user who has not pulled yet: until then the thread keeps the steps' pace.
  const bool tookAtWake = waiting.bLastWakeReady && ZantTliTakeCount() != waiting.ulTakenAtWake;
  if (tookAtWake) waiting.ulServedWakeUps.fetch_add(1);
  if (waiting.iEpollFd < 0 || (waiting.bLastWakeReady && !tookAtWake)) {
    waiting.bAsleep = false;
    Pace(std::min(ulMaxMs, ulPaceMs));
    return;
  }
  std::array<net::EpollEvent, kEventRoom> events;
  uint32_t count = 0;
  if (waiting.bCounting) waiting.ulCountedStepMs = ulMaxMs;
  waiting.bSleepsLong = !waiting.bCounting;
  const bool unlimited = ulMaxMs == kZantTickWaitUnlimited;
  const int32_t limitMs = unlimited ? net::kEpollNoLimit : static_cast<int32_t>(ulMaxMs);
  // A signal that ends an unlimited wait brings the steps nothing, so the thread goes back to sleep.
  while (ZantTliEpollWait(waiting.iEpollFd, events, limitMs, count) == kSuccess && count == 0 && unlimited) {
  }
  waiting.bSleepsLong = false;
  waiting.bAsleep = false;
  const auto ready = std::span(events).first(count);
  const bool raised =
      std::ranges::any_of(ready, [](const net::EpollEvent& event) { return event.ulLinkId == WakerId(); });
  if (raised) {
    waiting.ulWakerWakeUps.fetch_add(1);
    const std::lock_guard lock(waiting.stWakerMutex);
    waiting.bWakePending = false;
    net::WakerLower(waiting.iWakerFd);
  }
  waiting.bLastWakeReady = count > (raised ? 1U : 0U);
  waiting.ulTakenAtWake = ZantTliTakeCount();
}

// The descriptor is the tick thread's own, so it is read only once the caller is known to be that thread.
bool ZantTickWaitReportsWhatIsLeft() { return CurrentThread() == gWaiting->ulTickThread && gWaiting->iEpollFd >= 0; }

void ZantTickWakeUp() {
  if (gWaiting->bWakePending.exchange(true)) return;
  const std::lock_guard lock(gWaiting->stWakerMutex);
  if (gWaiting->iWakerFd >= 0) net::WakerRaise(gWaiting->iWakerFd);
}

uint32_t ZantTickServedWakeUps() { return gWaiting->ulServedWakeUps.load(); }

uint32_t ZantTickCountedStepMs() { return gWaiting->ulCountedStepMs.load(); }

bool ZantTickSleepsLong() { return gWaiting->bSleepsLong.load(); }

uint32_t ZantTickWakerWakeUps() { return gWaiting->ulWakerWakeUps.load(); }

void ZantTickSkip(uint32_t ulTicks) { gsZantDbSocketGlobal.ulTimeCount += ulTicks; }

#include "socket/epoll/tick.h"

#include <optional>

#include "platform/util/scope_guard.h"
#include "socket/core/link_access.h"
#include "socket/epoll/registration.h"
#include "socket/info/statistics.h"
#include "socket/link/accept.h"
#include "socket/link/transitions.h"
#include "socket/table/address_hash.h"
#include "socket/table/link_list.h"

using namespace zant;

int32_t gListenEpollFd = -1;
net::EpollEvent* gpsZantEpollEvent;
uint32_t gulZantEpollEventNum;

namespace {

constexpr char kLogSource[] = "ZantSendRecv";
constexpr char kTickName[] = "ZantEpollCheckSocketTickTask";

enum class Tick { GoesOn, Ends };

void LeaveConnectingList(const ZantSocketInfo& link) {
  ZantDeleteFromLinkList(gsZantDbSndRcvGlobal.stConnectingList, IdOf(link));
}

uint32_t WatchForReadingOnly(const ZantSocketInfo& link) {
  return ZantModifyInEpollFd(IdOf(link), link.ulShrAssocId, net::kEpollReadable);
}

// The event bits of the one socket that a descriptor watches, or nothing when the poll fails.
std::optional<uint32_t> PollAlone(int32_t epollFd) {
  uint32_t count = 0;
  net::EpollEvent event{};
  if (const uint32_t result = ZantPollEpollFds(epollFd, count, event); result != kSuccess) {
    ZANT_ERROR(Error::CallFailed, "Call ZantPollEpollFds Fail! ulRetVal = %u", result);
    return std::nullopt;
  }
  return count != 0 ? event.ulEvents : 0;
}

Tick AcceptConnections(ZantSocketInfo& listener) {
  const uint32_t id = IdOf(listener);
  const uint32_t socket = listener.ulShrAssocId;
  if (ZantSetSocketInEpollFd(gListenEpollFd, id, socket, net::kEpollReadable) != kSuccess) {
    ZANT_ERROR(Error::CallFailed,
               "Call ZantSetSocketInEpollFd Fail!gListenEpollFd(%d);ulSocketId(%u);psSock->ulShrAssocId(%u).",
               gListenEpollFd, id, socket);
    return Tick::Ends;
  }
  const LinkWatch watch(listener);
  // The tick's own event has found the listener readable; each later attempt goes by the poll before it.
  std::optional<uint32_t> events = net::kEpollReadable;
  for (uint32_t attempt = 0; attempt < Options().ulAcceptMaxTimes && events; ++attempt) {
    if ((*events & net::kEpollReadable) != 0) {
      if (ZantTliConnectPending(listener.ulTlProtocolType, socket, id) != kSuccess || !watch.IsAlive()) break;
    }
    events = PollAlone(gListenEpollFd);
  }
  // A deleted listener's socket has left the descriptor by being closed.
  if (watch.IsAlive()) ZantDelSocketFromEpollFd(gListenEpollFd, socket);
  return Tick::GoesOn;
}

Tick CheckConnect(ZantSocketInfo& link, uint32_t events) {
  if ((events & (net::kEpollReadable | net::kEpollError | net::kEpollHangUp)) != 0) {
    int32_t error = 0;
    if (const bool read = ReadPendingError(link, error); !read || error != 0) {
      WatchForReadingOnly(link);
      ZANT_ERROR(Error::BadSocket, "Call ZantTliGetsockopt. ulRetCode(%u),iErrNo(%d)", read ? kSuccess : kFailure,
                 error);
      LeaveConnectingList(link);
      FailConnect(link);
      return Tick::GoesOn;
    }
  }
  if ((events & net::kEpollWritable) == 0) return Tick::GoesOn;

  LeaveConnectingList(link);
  if (const uint32_t result = WatchForReadingOnly(link); result != kSuccess) {
    link.ulLinkEstCount = 0;
    ZANT_ERROR(Error::CallFailed, "Call ZantModifyInEpollFd Fail!ulRetVal %u", result);
    FailConnect(link);
    return Tick::Ends;
  }
  CompleteConnect(link);
  return Tick::GoesOn;
}

// A server-connect link may have taken a new connection since the wait, so its socket is asked again.
bool IsStillHungUp(const ZantSocketInfo& link) {
  int32_t epollFd = -1;
  if (ZantTliEpollCreate(epollFd) != kSuccess) {
    ZANT_ERROR(Error::CallFailed, "Call ZantTliEpollCreate Fail!");
    ZantStatGlobalInfoInc(GlobalStat::TlApiTcbFailNum);
    return false;
  }
  const ScopeGuard close([&] { net::Close(static_cast<net::Socket>(epollFd)); });
  if (ZantSetSocketInEpollFd(epollFd, IdOf(link), link.ulShrAssocId, net::kEpollReadable) != kSuccess) {
    ZANT_ERROR(Error::CallFailed, "Call ZantSetSocketInEpollFd Fail!psSock->ulShrAssocId(%u);ulSocketId(%u).",
               link.ulShrAssocId, IdOf(link));
    ZantStatGlobalInfoInc(GlobalStat::TlApiTcbFailNum);
    return false;
  }
  return (PollAlone(epollFd).value_or(0) & net::kEpollHangUp) != 0;
}

void CheckHealth(ZantSocketInfo& link, uint32_t events) {
  const bool serverConnect = link.ucConnectType == ConnectType::ServerConnect;
  const bool readable = (events & net::kEpollReadable) != 0;
  int32_t error = 0;
  bool down = false;
  if ((events & net::kEpollHangUp) == 0) {
    down = (events & net::kEpollError) != 0 || (readable && (!ReadPendingError(link, error) || error != 0));
  } else if (serverConnect) {
    down = IsStillHungUp(link);
  } else if (readable) {
    ZantDbHashDelIdx(IdOf(link));  // The receive task delivers what is left, and then finds the close.
  } else {
    down = true;
  }
  if (!down) return;
  if (serverConnect) {
    ZantDelFromEpollFd(link.ulShrAssocId);
    LeaveConnectingList(link);
  }
  TakeLinkDown(link);
}

Tick Serve(net::EpollEvent event) {
  if (event.ulLinkId >= MaxSocketNum()) return Tick::GoesOn;
  ZantSocketInfo& link = LinkAt(event.ulLinkId);
  const LinkLock lock(event.ulLinkId, kTickName);
  if (!IsTickCandidate(link)) return Tick::GoesOn;

  if (link.ulState == LinkState::Listening && link.ucListenFlag && (event.ulEvents & net::kEpollReadable) != 0) {
    return AcceptConnections(link);
  }
  if (link.ulState == LinkState::Connecting && link.ucConnectType == ConnectType::Client) {
    return CheckConnect(link, event.ulEvents);
  }
  if (link.ulState == LinkState::Connected && link.ulTlProtocolType == Protocol::Tcp) CheckHealth(link, event.ulEvents);
  return Tick::GoesOn;
}

void CountConnectTime(uint32_t id) {
  ZantSocketInfo& link = LinkAt(id);
  const LinkLock lock(id, kTickName);
  const bool connecting =
      IsTickCandidate(link) && link.ulTlProtocolType == Protocol::Tcp && link.ulState == LinkState::Connecting;
  if (!connecting || ++link.ulLinkEstCount < Options().ulConnectMaxTryTimes) return;
  link.ulLinkEstCount = 0;
  WatchForReadingOnly(link);
  LeaveConnectingList(link);
  FailConnect(link);
}

}  // namespace

void ZantEpollCheckSocketTickTask() {
  if (!IsInitialised()) return;
  gulZantEpollEventNum = 0;
  if (const uint32_t result = ZantEpollWait(gulZantEpollEventNum, gpsZantEpollEvent); result != kSuccess) {
    return ZANT_ERROR(Error::CallFailed, "Call ZantEpollWait Fail! ulRetVal = %u", result);
  }
  for (const net::EpollEvent event : std::span(gpsZantEpollEvent, gulZantEpollEventNum)) {
    if (Serve(event) == Tick::Ends) return;
  }
  for (const uint32_t id : ListedLinks(gsZantDbSndRcvGlobal.stConnectingList)) CountConnectTime(id);
}

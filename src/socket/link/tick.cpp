/*
 * Drives links by polling. The socket tick finishes connects, looks for broken TCP connections and
 * accepts on listeners; the data tick passes connected links to the receive and send tasks.
 * ZantTickTask runs both in a fixed order with the TLS tick between them, while
 * ZantCheckSendRecvEventTask does the data work for links named by epoll events or by the pending
 * send list. Tests made without a link's lock are only a filter and are repeated under it.
 */
#include "socket/link/tick.h"

#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/io/receive.h"
#include "socket/io/send_task.h"
#include "socket/link/accept.h"
#include "socket/link/transitions.h"
#include "socket/table/link_list.h"
#include "socket/table/live_links.h"
#include "socket/tli/tli.h"
#include "socket/tls/tick.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSendRecv";

net::Readiness Poll(const ZantSocketInfo& link, net::Readiness wanted) {
  net::Readiness ready;
  ZantTliSelect(link.ulShrAssocId, wanted, ready);
  return ready;
}

bool HasConnectFailed(const ZantSocketInfo& link) {
  int32_t error = 0;
  // An error that cannot be read counts as a failed connect.
  if (!ReadPendingError(link, error)) {
    ZANT_ERROR(Error::BadSocket, "ZantTliGetsockopt failure!");
    return true;
  }
  if (error != 0) ZANT_ERROR(Error::BadSocket, "iErrNo %d", error);
  return error != 0;
}

// A refused connect is writable too, so its error is looked at first.
void CheckConnect(ZantSocketInfo& link) {
  const net::Readiness ready = Poll(link, {.bReadable = true, .bWritable = true, .bException = true});
  // A readable socket without a pending error is no failure; it falls through to the writable
  // test.
  if ((ready.bReadable || ready.bException) && HasConnectFailed(link)) {
    FailConnect(link);
  } else if (ready.bWritable) {
    CompleteConnect(link);
  } else if (++link.ulLinkEstCount >= Options().ulConnectMaxTryTimes) {
    // Ticks without an outcome are counted. With a limit of 3, two of them leave the count at 2,
    // and the third resets it and fails the connect.
    link.ulLinkEstCount = 0;
    FailConnect(link);
  }
}

// Data and an orderly close are left to the receive task.
void CheckHealth(ZantSocketInfo& link) {
  const net::Readiness ready = Poll(link, {.bReadable = true, .bException = true});
  int32_t error = 0;
  // An exception is enough by itself. A merely readable socket is taken down only if its pending
  // error is not 0 or cannot be read.
  if (ready.bException || (ready.bReadable && (!ReadPendingError(link, error) || error != 0))) TakeLinkDown(link);
}

bool IsPolledListener(const ZantSocketInfo& link) {
  return IsTickCandidate(link) && link.ulState == LinkState::Listening && link.ucListenFlag;
}

void AcceptConnections(ZantSocketInfo& listener) {
  // Taking up a connection may delete the listener, so the watch is asked before each round
  // touches it again.
  const LinkWatch watch(listener);
  for (uint32_t i = 0; i < Options().ulAcceptMaxTimes && watch.IsAlive(); ++i) {
    // Polled before every accept, so that none is tried with nothing waiting. Connections beyond
    // ulAcceptMaxTimes wait for the next tick.
    if (!Poll(listener, {.bReadable = true}).bReadable) return;
    if (ZantTliConnectPending(listener.ulTlProtocolType, listener.ulShrAssocId, listener.ulSocketId) != kSuccess) {
      return;
    }
  }
}

// What the socket tick looks at on a link. Most links, such as a datagram socket, need nothing of it, and are not
// locked for it: this is asked without the link's lock first, and again under it.
enum class TickCheck : uint8_t { None, Accept, Connect, Health };

TickCheck CheckOf(const ZantSocketInfo& link) {
  if (!IsTickCandidate(link)) return TickCheck::None;
  if (IsPolledListener(link)) return TickCheck::Accept;
  if (link.ulState == LinkState::Connecting && link.ucConnectType == ConnectType::Client) return TickCheck::Connect;
  // Other connected links, SCTP ones included, get no health check here.
  if (link.ulState == LinkState::Connected && link.ulTlProtocolType == Protocol::Tcp) return TickCheck::Health;
  return TickCheck::None;
}

// Asked without the link's lock. The tasks lock the link and test it again.
bool CarriesData(uint32_t id) {
  const ZantSocketInfo& link = LinkAt(id);
  return link.ucIsValid && link.ulState == LinkState::Connected && link.ucBralSockMode != SocketMode::Asynchronous;
}

}  // namespace

void ZantCheckSocketTickTask() {
  if (!IsInitialised()) return;
  ++gsZantDbSocketGlobal.ulTimeCount;

  // Listeners are only collected during the walk. Accepting creates links and may delete the
  // listener, which would change the live links while they are being walked.
  uint32_t listenerNum = 0;
  ForEachLiveLink([&listenerNum](uint32_t id) {
    ZantSocketInfo& link = LinkAt(id);
    if (CheckOf(link) == TickCheck::None) return;
    const LinkLock lock(id);
    switch (CheckOf(link)) {
      case TickCheck::Accept: gpsZantDbListenSocket[listenerNum++] = id; break;
      case TickCheck::Connect: CheckConnect(link); break;
      case TickCheck::Health: CheckHealth(link); break;
      case TickCheck::None: break;
    }
  });

  for (const uint32_t id : std::span(gpsZantDbListenSocket, listenerNum)) {
    const LinkLock lock(id);
    // The lock was free since the listener was collected, so it may have been closed or changed
    // meanwhile.
    if (IsPolledListener(LinkAt(id))) AcceptConnections(LinkAt(id));
  }
}

void ZantCheckSendRecvTickTask() {
  if (!IsInitialised()) return;
  ForEachLiveLink([](uint32_t id) {
    if (CarriesData(id)) ZantRecvTask(id, 0);
    // Asked anew, because the receive task may have ended the connection.
    if (CarriesData(id)) ZantSendTask(id, 0);
  });
}

void ZantCheckSendRecvEventTask(std::span<const net::EpollEvent> events) {
  if (!IsInitialised()) return;
  for (const auto [bits, id] : events) {
    // The id is checked against the table size before it is used as an index. Events without the
    // readable bit are skipped.
    if ((bits & net::kEpollReadable) == 0 || id >= MaxSocketNum()) continue;
    if (CarriesData(id) && IsTcpOrUdp(LinkAt(id).ulTlProtocolType)) ZantRecvTask(id, 0);
  }
  if (Options().ucCreateConnectedSocketList) ZantRecvTaskFrmTLS();

  ZantLinkList& pending = gsZantDbSndRcvGlobal.stPendingSendList;
  for (const uint32_t id : ListedLinks(pending)) {
    if (!CarriesData(id)) continue;
    ZantSendTask(id, 0);
    // A link whose flag is still set after the send task stays listed for a later call. Links
    // leave the list during the walk, so ListedLinks must allow the current one to be removed.
    if (!LinkAt(id).ucInSendListFlag) ZantDeleteFromLinkList(pending, id);
  }
}

// The socket tick comes before the data tick, so a link that gets connected in this round can
// already carry data in it.
void ZantTickTask() {
  ZantAsySocketTask();
  ZantCheckSocketTickTask();
  if (Options().ucCreateConnectedSocketList) {
    ZantCheckTlsTickTaskForConnctedSocket();
  } else {
    ZantCheckTlsTickTask();
  }
  ZantCheckSendRecvTickTask();
}

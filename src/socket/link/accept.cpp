#include "socket/link/accept.h"

#include "socket/core/events.h"
#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/io/link_buffers.h"
#include "socket/link/socket_layer.h"
#include "socket/link/transitions.h"
#include "socket/table/server_links.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSocket";

// What the user is told about the listener. It is read beforehand, since a callback may delete the listener.
struct Listener {
  explicit Listener(const ZantSocketInfo& link)
      : watch(link),
        name{link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime},
        local(link.sLocalAddr),
        recvMode(link.ucRecvRepMode),
        sendMode(link.ucSendMode) {}

  LinkWatch watch;
  ZantLinkIdInfo name;
  ZantSockAddr local;
  RecvMode recvMode;
  SendMode sendMode;
};

uint32_t CheckListener(Protocol protocol, uint32_t assocId, uint32_t listenId) {
  const ZantSocketInfo& link = LinkAt(listenId);
  if (!IsInUse(link) || link.ulTlProtocolType != protocol) {
    return ZANT_FAIL(Error::Transport,
                     "Invalid LinkId,OR DB abnormity!psListen->ucIsValid(%d) ulListenId(%u), psListen->ulSocketId(%u),"
                     "psListen->ulTlProtocolType(%u),ulTlProtocolType(%u)",
                     link.ucIsValid, listenId, link.ulSocketId, link.ulTlProtocolType, protocol);
  }
  if (protocol == Protocol::Sctp && assocId != link.ulAssocId) {
    return ZANT_FAIL(Error::Transport, "ulListenId(%u) is sctp,ulAssocId(%u) != psListen->ulAssocId(%u)", listenId,
                     assocId, link.ulAssocId);
  }
  if (protocol != Protocol::Sctp && assocId != link.ulShrAssocId) {
    return ZANT_FAIL(Error::Transport, "ulListenId(%u) NON sctp,ulAssocId(%u) != psListen->ulShrAssocId(%u)", listenId,
                     assocId, link.ulShrAssocId);
  }
  return kSuccess;
}

// Asks the user about a connection that no link was waiting for, and gives it buffers if the user takes it.
uint32_t OfferToUser(const Listener& listener, ZantSocketInfo& link, const ZantSockAddr& peer) {
  const uint32_t id = link.ulSocketId;
  const uint32_t userId = link.ulSuApplicationId;
  link.ucRecvRepMode = listener.recvMode;
  link.ucSendMode = listener.sendMode;

  const LinkWatch watch(link);
  uint32_t appConnectId = kNone;
  const uint32_t answer = UserOf(link).sCallBack.pfZantNewConnectPendingCallBackFunc(
      listener.name.ulAppConnectId, listener.name.ulSocketId, listener.name.ulLinkEstTime, link.ulTlProtocolType, id,
      link.ulLinkEstTime, &listener.local, &peer, &appConnectId, nullptr);
  if (answer != kSuccess) {
    if (watch.IsAlive()) ZantClose(id);
    ZantStatGlobalInfoInc(GlobalStat::CallBackFailNum);
    return ZANT_FAIL(Error::BadInput,
                     "Call ZantNewConnectPending Fail!ulRetVal=%d! ulNewAppConnectId=%u;ulNewSocketId=%u.", answer,
                     appConnectId, id);
  }
  if (!watch.IsAlive()) return kSuccess;

  link.ulAppConnectId = appConnectId;
  link.ucUserAssignAppConnectId = appConnectId != kNone;
  if (ZantAllocMemForNewSocket(userId, id) == kSuccess) return kSuccess;
  ZantClose(id);
  return ZANT_FAIL(Error::CallFailed, "Call ZantAllocMemForNewSocket Fail! ulSuAppId(%u), ulSocketId(%u).", userId, id);
}

}  // namespace

uint32_t ZantTliConnectPending(Protocol ulTlProtocolType, uint32_t ulAssocId, uint32_t ulListenId) {
  ZANT_TRACE(Socket, "Entry ZantTliConnectPending.ulTlProtocolType=%u, ulAssocId=%u, ulListenId=%u.", ulTlProtocolType,
             ulAssocId, ulListenId);
  SIP_TRY(CheckListener(ulTlProtocolType, ulAssocId, ulListenId));
  const Listener listener(LinkAt(ulListenId));

  ZantSockAddr peer;
  uint32_t id = kNone;
  const uint32_t accepted = ZantAccept(ulListenId, peer, id);
  if (accepted == kAcceptedLinkDeleted) return kSuccess;
  if (accepted != kSuccess) {
    return ZANT_FAIL(Error::CallFailed, "Call ZantAccept Fail!ulListenId(%u);ulNewSocketId(%u).", ulListenId, id);
  }

  const LinkLock lock(id);
  ZantSocketInfo& link = LinkAt(id);
  if (!IsInUse(link)) {
    return ZANT_FAIL(Error::CallFailed, "Invalid SocketId! ulNewSocketId(%u) ulListenId(%u).", id, ulListenId);
  }
  const LinkWatch watch(link);
  if (link.ucConnectType != ConnectType::ServerConnect) SIP_TRY(OfferToUser(listener, link, peer));
  if (!watch.IsAlive()) return kSuccess;

  if (listener.watch.IsAlive()) {
    CountOnListener(link);
  } else {
    link.ulListenId = kNone;
  }
  HoldForTls(link);
  // What an earlier connection left behind goes now, before the user can queue anything for this one.
  ZantInitLinkSndRcvBuffer(id);
  if (watch.IsAlive() && ReportEvent(link, LinkEvent::EstablishSucc, PassVrf::No)) HoldForTls(link);
  return kSuccess;
}

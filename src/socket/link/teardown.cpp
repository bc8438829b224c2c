/*
 * Takes links down at different depths: deleting a link, shutting only its sending direction, or
 * dropping its connection while the record stays. The entry points check the id they are given
 * through a CheckedLink with a rule table of their own, and touch the link only while that object
 * lives. A deletion has two steps, first the link and then the use it held of a listener, because
 * the two locks must not be taken in that order together. ZantSuCloseAcceptSocket adds conditions
 * in front of ZantCloseSocket, which closes the transport and then resets the link.
 */
#include "socket/link/teardown.h"

#include "socket/core/events.h"
#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/io/link_buffers.h"
#include "socket/io/send_store.h"
#include "socket/io/send_task.h"
#include "socket/link/socket_layer.h"
#include "socket/link/transitions.h"
#include "socket/table/association_list.h"
#include "socket/table/server_links.h"
#include "socket/tli/sctp_adapter.h"
#include "socket/tli/tli.h"
#include "socket/tls/object.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSui";

constexpr RefusalText kInvalidRecord = {"psSock->ucIsValid:%u;psSock->ulSocketId:%u;ulSocketId:%u.",
                                        {Shown::IsValid, Shown::RecordId, Shown::Id}};

constexpr IdentityRules kDeleteRules = {};
constexpr IdentityRules kShutdownRules = {
    .stRange = {"ulLinkId (%u) should be less than TZantInitCfgParameter->ulMaxSocketNum (%u)",
                {Shown::Id, Shown::TableSize}},
};
constexpr IdentityRules kDropRules = {
    .enRangeCode = Error::SocketIdTooLarge,
    .stRange = {"ulSocketId >= ZANT_MAX_SOCKET_NUM.ulSocketId:%u;ZANT_MAX_SOCKET_NUM:%u.",
                {Shown::Id, Shown::TableSize}},
    .enInUseCode = Error::InvalidRecord,
    .stInUse = kInvalidRecord,
};
// Same codes as kDropRules, but with bCountNotInUse off. ZantCloseSocket names the link by its
// socket id alone, so the other two parts of the name keep their defaults.
constexpr IdentityRules kCloseRules = {
    .enRangeCode = Error::SocketIdTooLarge,
    .stRange = {"ulSocketId >= ZANT_MAX_SOCKET_NUM!ulSocketId:%u;ZANT_MAX_SOCKET_NUM:%u.",
                {Shown::Id, Shown::TableSize}},
    .enInUseCode = Error::InvalidRecord,
    .stInUse = kInvalidRecord,
    .stAppConnectId = {},
    .stEstTime = {},
    .bCountNotInUse = false,
};
// An id out of range and a record not in use share one error code here; only the logged text tells
// them apart.
constexpr IdentityRules kPeerCloseRules = {
    .enRangeCode = Error::SocketIdTooLarge,
    .stRange = {"Too large socket num!ulSocketId(%u).", {Shown::Id}},
    .enInUseCode = Error::SocketIdTooLarge,
    .stInUse = {"ZANT link(%u) is invalid!", {Shown::Id}},
    .stAppConnectId = {},
    .stEstTime = {},
    .bCountNotInUse = false,
};

// `listenerId` is set when the link has held a use of a listener, which the caller gives back.
uint32_t DeleteLink(const LogSite& site, const ZantLinkIdInfo& name, uint32_t& listenerId) {
  const CheckedLink link(site, name, kDeleteRules);
  if (!link) return kFailure;
  // One use is the listener's own, so a single accepted link makes ulServerNum 2 and the deletion
  // is refused; at 1 it goes ahead.
  if (link->ucListenFlag && link->ulServerNum > 1) {
    return ZANT_FAIL(Error::BadInput, "Del Listen Socekt Failure! ulListenId = %u.It has more connect!",
                     name.ulSocketId);
  }

  // TLS is ended before the socket is closed, as it still needs the connection. A link that is
  // already closing gets this only once the remote side has shut down. The deletion goes on
  // whatever comes of it.
  const ZantTlsTcb& tls = link->sTlsTcb;
  if (tls.ucTlsState == TlsState::Established || (tls.ucTlsState == TlsState::Closing && tls.ucTlsRemoteShut)) {
    ZantTlsShutDown(name.ulSocketId, tls.pstSsl);
  }
  link->ucUserCloseFlag = 1;

  // A server-connect link holds one use for itself, and a second while it has a connection.
  const bool serverConnect = !link->ucListenFlag && link->ucConnectType == ConnectType::ServerConnect;
  // This gives back the use for the connection; the use for the link itself is left to
  // ReleaseListener. With a listener at 3 (its own and two for a connected link), the count goes
  // to 2 here and to 1 there, which closes the listener.
  if (serverConnect) UncountOnListener(*link);
  // Read before the close, because the record may be released by it.
  const uint32_t usedListener = serverConnect || link->ucCountedOnListener ? link->ulListenId.load() : kNone;

  // The listener's use is handed to the caller only if the record is really gone. A link that
  // survives a failed close keeps its use.
  const LinkWatch watch(*link);
  const uint32_t result = ZantSuCloseSocket(name.ulSocketId);
  if (!watch.IsAlive()) listenerId = usedListener;
  return result;
}

// Whether queued data must leave before the sending direction is shut.
uint32_t MustDrainFirst(const ZantSocketInfo& link, bool& drainFirst) {
  drainFirst = false;
  if (!IsSendBuffered(link)) return kSuccess;
  // A store that fails its check ends the shutdown here, before the message count is read from it.
  SIP_TRY(CheckSendStore(link));
  drainFirst = QueuedMessageNum(link) != 0;
  return kSuccess;
}

// A link without an association counts as closed, so ZantCloseSocket still goes on to reset the
// rest of it.
uint32_t CloseTransport(const ZantSocketInfo& link) {
  if (link.ulAssocId == kNone) return kSuccess;
  return link.ulTlProtocolType == Protocol::Sctp ? Sctp().ZantTliSctpClose(link.ulAssocId)
                                                 : ZantTliClose(link.ulAssocId);
}

}  // namespace

// Locks the listener itself, so the caller must hold no lock of a link accepted on it. A failed
// count-down is passed over as success. When 3 uses drop to 2 the listener stays open; when 2 drop
// to 1 only its own is left, and it is closed if it is a ServerConnect one.
uint32_t zant::ReleaseListener(uint32_t listenerId) {
  const LinkLock lock(listenerId);
  uint32_t remaining = 0;
  if (ZantDbDecreaseServerIdUsed(listenerId, &remaining) != kSuccess || remaining > 1) return kSuccess;
  return LinkAt(listenerId).ucConnectType == ConnectType::ServerConnect ? ZantSuCloseSocket(listenerId) : kSuccess;
}

// A failure does not prove that the link still exists: it may be deleted while only the close of
// its listener failed. The last argument is ignored.
uint32_t ZantDeleteConnect(uint32_t ulAppConnectId, uint32_t ulSocketId, uint32_t ulLinkEstTime, void*) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "del connect %u", ulSocketId);
  uint32_t listenerId = kNone;
  const uint32_t result = DeleteLink(ZANT_SITE, {ulAppConnectId, ulSocketId, ulLinkEstTime}, listenerId);
  // The link's lock is free again by now, so this does not cross an accept, which locks the listener first.
  if (listenerId != kNone && ReleaseListener(listenerId) != kSuccess) return kFailure;
  return result;
}

uint32_t ZantShutdownConnect(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime, int32_t iHow) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "shutdown connect id %u", ulLinkId);
  const CheckedLink link(ZANT_SITE, {ulAppConnectId, ulLinkId, ulLinkEstTime}, kShutdownRules);
  if (!link) return kFailure;
  if (iHow != kShutdownSend) {
    return ZANT_FAIL(Error::BadParameter, "iHow (%d) != SD_SEND,which is only support by zant shutdown.ulLinkId=%u",
                     iHow, ulLinkId);
  }
  if (link->ulTlProtocolType != Protocol::Tcp) {
    return ZANT_FAIL(Error::BadProtocol, "ProtocolType %u is NOT TCP! ulSocketId %u ", link->ulTlProtocolType,
                     ulLinkId);
  }
  if (link->ulState != LinkState::Connected) {
    return ZANT_FAIL(Error::LinkNotSetUp, "ulLinkId %u: ulState %u not set up! ucConnectType %u ulAssocId %u", ulLinkId,
                     link->ulState, link->ucConnectType, link->ulAssocId);
  }
  bool drainFirst = false;
  // Comes before the flag is set, so a failed check leaves the link without a shutdown request.
  SIP_TRY(MustDrainFirst(*link, drainFirst));
  // With messages still queued, the call returns success having only left this request; the
  // sending direction is not shut yet.
  link->ucTcpShutdownFlag = TcpShutdown::Requested;
  return drainFirst ? kSuccess : CompleteShutdown(*link);
}

uint32_t ZantSuCloseAcceptSocket(uint32_t ulAppConnectId, uint32_t ulSocketId, uint32_t ulLinkEstTime) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "close connect %u", ulSocketId);
  const CheckedLink link(ZANT_SITE, {ulAppConnectId, ulSocketId, ulLinkEstTime}, kDropRules);
  if (!link) return kFailure;
  // Only a connected server-connect link has a peer to drop and a listener to wait on afterwards;
  // other links are refused and counted as a failed verification.
  if (link->ucConnectType != ConnectType::ServerConnect || link->ulState != LinkState::Connected) {
    ZantStatGlobalInfoInc(GlobalStat::VerifyFailNum);
    return ZANT_FAIL(Error::InvalidRecord, "ulSocketId:%u,ucConnectType:%d,ulState:%d.", ulSocketId,
                     link->ucConnectType, link->ulState);
  }
  // The id is checked again inside while the outer CheckedLink still holds the link, so one thread
  // must be able to lock a link twice.
  return ZantCloseSocket(ulSocketId);
}

uint32_t ZantCloseSocket(uint32_t ulSocketId) {
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulSocketId}, kCloseRules);
  if (!link) return kFailure;
  if (!IsKnown(link->ulTlProtocolType)) {
    return ZANT_FAIL(Error::BadProtocol, "psSock->ulTlProtocolType:%u.", link->ulTlProtocolType);
  }

  // The flag stands only during the transport close, and only for a link that was connected. It is
  // cleared before the result is tested, so a failed close does not leave it set.
  link->ucUserCloseFlag = link->ulState == LinkState::Connected;
  const uint32_t result = CloseTransport(*link);
  link->ucUserCloseFlag = 0;
  // On failure the association id is kept and the steps below are skipped, so the link still knows
  // what it has to close.
  if (result != kSuccess) {
    return ZANT_FAIL(Error::BadInput,
                     "ZantCloseSocket return  failure! ulRetVal %u, ulSocketId %u, ulAssocId %u, ulTlProtocolType %u",
                     result, ulSocketId, link->ulAssocId, link->ulTlProtocolType);
  }
  DropTls(*link);
  // The list entry is found by the association id, so it must go before the id is set to kNone.
  ZantDbDelAssocList(link->ulTlProtocolType, link->ulAssocId, ulSocketId);
  link->ulAssocId = kNone;
  link->ulShrAssocId = kNone;
  EndConnection(*link);
  ZantInitLinkSndRcvBuffer(ulSocketId);
  return kSuccess;
}

void ZantTliPeerClose(uint32_t ulSocketId) {
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulSocketId}, kPeerCloseRules);
  if (!link) return;
  if (link->ucListenFlag) return ZANT_ERROR(Error::Transport, "(ZANT_CONNECT_TYPE_SERVER == psSock->ucConnectType )");

  // The link is marked down before the application hears of it. A refused event is only logged and
  // does not bring the link back. The log takes its values from the report, so the link is not
  // read again after the call.
  MarkLinkDown(*link);
  if (const EventReport report = CallConnectEvent(*link, LinkEvent::Unestablish, PassVrf::No); report.bRefused) {
    ZANT_ERROR(Error::CallFailed,
               "Call ZantConnectEventInd Fail!ulSuApplicationId(%u), ulAppConnectId(%u), ulSocketId(%u), "
               "ulLinkEstTime(%u), ulTlProtocolType(%u).",
               report.ulSuApplicationId, report.ulAppConnectId, ulSocketId, report.ulLinkEstTime, report.enProtocol);
  }
}

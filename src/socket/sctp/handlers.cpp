/*
 * Turns what the SCTP stack reports about an association into changes of the link that holds it.
 * An entry point looks up the link by association id; status and congestion changes then lock it,
 * check that it still holds the association, and go on to OnDown, OnUp or OnCongestion. Pending
 * data goes to the receive functions and a pending connection to the accept step, both by link id.
 * The record is changed before the user's callback runs, as the callback may delete the link.
 */
#include "socket/sctp/handlers.h"

#include "platform/util/number.h"
#include "socket/core/events.h"
#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/io/receive.h"
#include "socket/link/accept.h"
#include "socket/link/transitions.h"
#include "socket/table/association_list.h"
#include "socket/tli/sctp_adapter.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantTliSctp";

// FindLink gives the same result for an unknown association and for an id out of range, so the
// text names both causes, and the id it prints is all-ones in either case.
constexpr char kUnknownAssocText[] =
    "Call ZantDbGetSocketIdFromAssocId Fail or Too large ulScoektId!ulSocketId(%u);ZANT_MAX_SOCKET_NUM(%u).";

// The id of the association's link, or all-ones.
uint32_t FindLink(uint32_t assocId) {
  uint32_t id = kNone;
  return ZantDbGetSocketIdFromAssocId(Protocol::Sctp, assocId, id) == kSuccess && id < MaxSocketNum() ? id : kNone;
}

// The caller passes its own log site, so that the entry names the handler and not this helper. A
// replacement text must take the result first and the association id second.
void CloseOrphan(const LogSite& site, uint32_t assocId,
                 const char* failureText = "Call ZantTliSctpClose Fail!ulRetVal %u, ulAssocId(%u).") {
  const uint32_t result = Sctp().ZantTliSctpClose(assocId);
  if (result != kSuccess) FailWithText(site, Error::CallFailed, failureText, result, assocId);
}

// Another thread may have deleted the link between the search and its lock.
bool StillHolds(const ZantSocketInfo& link, uint32_t assocId) { return IsInUse(link) && link.ulAssocId == assocId; }

// Returns whether the link still exists.
bool ReportEndState(ZantSocketInfo& link, LinkEvent event, uint8_t cause) {
  // The log below reads only the report, never the link, which the callback may have deleted.
  const EventReport report = CallConnectEvent(link, event, PassVrf::No, cause);
  if (report.bRefused) {
    ZANT_ERROR(Error::CallFailed,
               "Call ZantConnectEventInd Fail! ulSuApplicationId(%u), ulAppConnectId(%u), ulSocketId(%u), "
               "ulLinkEstTime(%u), ulTlProtocolType(%u), ucCauseCode(%d)%s",
               report.ulSuApplicationId, report.ulAppConnectId, report.ulSocketId, report.ulLinkEstTime,
               report.enProtocol, cause, event == LinkEvent::Unestablish ? " " : "");
  }
  return report.bLinkAlive;
}

void GiveUpAssociation(ZantSocketInfo& link, SctpStatus status) {
  // Only Down needs a close from this side; for Closed the association is just forgotten.
  if (status == SctpStatus::Down) Sctp().ZantTliSctpClose(link.ulAssocId);
  // Needs the association id, so it comes before the id is cleared. Once it is cleared, StillHolds
  // turns away a call that found this link earlier and was waiting for its lock.
  ZantDbDelAssocList(Protocol::Sctp, link.ulAssocId, IdOf(link));
  link.ulAssocId = kNone;
  link.ulShrAssocId = kNone;

  const bool serverConnect = link.ucConnectType == ConnectType::ServerConnect;
  if (serverConnect && !link.ucUserCloseFlag) UncountOnListener(link);
  // A server-connect link goes back to waiting for its peer; any other link is finished.
  link.ulState = serverConnect ? LinkState::Connecting : LinkState::Failed;
}

void OnDown(ZantSocketInfo& link, SctpStatus status, uint8_t cause) {
  // Read before GiveUpAssociation overwrites the state. A client in Connecting becomes Failed and
  // its user gets EstablishFailure; a client in Connected also becomes Failed, but its user gets
  // Unestablish.
  const bool wasConnecting = link.ucConnectType == ConnectType::Client && link.ulState == LinkState::Connecting;
  // A listening link keeps its association and its state.
  if (!link.ucListenFlag) GiveUpAssociation(link, status);
  if (wasConnecting) {
    CallConnectEvent(link, LinkEvent::EstablishFailure, PassVrf::No, cause);
    return;
  }
  ZantStatSocketInfoUpdate(LinkStat::Establish, IdOf(link), kNone);
  // A user who is closing the link himself is not told that it went down. The statistics are
  // written first, since the link may not outlive the report.
  if (!link.ucUserCloseFlag) ReportEndState(link, LinkEvent::Unestablish, cause);
}

void OnUp(ZantSocketInfo& link, const ZantSctpStatusData* data, uint8_t cause) {
  // Without the data nothing is changed, so the link stays in the state it had.
  if (data == nullptr) return ZANT_ERROR(Error::SctpNoStatusData, "Recv NULL status data from sctp.");
  link.usActualInStreamNum = data->usNumInStreams;
  link.usActualOutStreamNum = data->usNumOutStreams;
  // The stream numbers are already stored, so a repeated Up refreshes them but neither counts nor
  // reports the link a second time.
  if (link.ulState == LinkState::Connected) return;

  if (link.ucConnectType == ConnectType::ServerConnect && link.ulState == LinkState::Connecting) {
    // Checked before the link is counted or marked up, since the listener's id goes on to the
    // server table. On failure the link stays in Connecting.
    if (link.ulListenId >= MaxSocketNum()) {
      return ZANT_ERROR(Error::SocketIdTooLarge, "Sctp Reprt UP! Find listenId failure! ulSocketId %u, ulListenId %u",
                        IdOf(link), link.ulListenId);
    }
    CountOnListener(link);
  }
  MarkLinkUp(link);
  if (ReportEndState(link, LinkEvent::EstablishSucc, cause)) CountConnectSuccess(link);
}

void OnCongestion(ZantSocketInfo& link, SctpCongestion level) {
  const bool congested = level == SctpCongestion::Begun;
  // Only a change is reported. With the flag at 0, Begun sets it to 1 and reports SctpCongestion;
  // a second Begun returns here; a level that is neither Begun nor Unchanged then sets it to 0 and
  // reports SctpCongestionCease.
  if (level == SctpCongestion::Unchanged || link.ucSctpTlCongestFlag == congested) return;
  link.ucSctpTlCongestFlag = congested;
  const LinkEvent event = congested ? LinkEvent::SctpCongestion : LinkEvent::SctpCongestionCease;
  // The level travels in the place where the other events carry their cause code.
  const EventReport report = CallConnectEvent(link, event, PassVrf::No, Number(level));
  if (!report.bRefused) return;
  ZANT_ERROR(Error::CallFailed,
             "Invoke ZantConnectEventInd Fail!ulSocketId(%u) ulSuApplicationId(%u) ulAppConnectId(%u) "
             "ulLinkEstTime(%u) ulTlProtocolType(%u) ucCongLevel(%d)",
             report.ulSocketId, report.ulSuApplicationId, report.ulAppConnectId, report.ulLinkEstTime,
             report.enProtocol, level);
}

// Shared by whole and partial data; receiveName is only for the log and must name the function
// passed as receive. A failed receive is logged and the association stays open.
void OnDataPending(const LogSite& site, uint32_t assocId, uint16_t stream, uint32_t (*receive)(uint32_t, uint16_t),
                   const char* receiveName) {
  const uint32_t id = FindLink(assocId);
  if (id == kNone) {
    ZANT_ERROR_AT(site, Error::UnknownAssoc, kUnknownAssocText, id, MaxSocketNum());
    return CloseOrphan(site, assocId);
  }
  if (receive(id, stream) != kSuccess) {
    ZANT_ERROR_AT(site, Error::CallFailed, "Call %s Fail!ulSocketId(%u),usStream(%u).", receiveName, id, stream);
  }
}

}  // namespace

void ZantTliSctpEndStateChange(uint32_t ulAssocId, uint8_t ucCauseCode, SctpStatus ucStatus,
                               const ZantSctpStatusData* psStatusData) {
  ZANT_TRACE(Socket, "Entry ZantTliSctpEndStateChange.ulAssocId=%u, ucCauseCode=%d, ucStatus=%d.", ulAssocId,
             ucCauseCode, ucStatus);
  const uint32_t id = FindLink(ulAssocId);
  if (id == kNone) {
    ZANT_ERROR(Error::UnknownAssoc, kUnknownAssocText, id, MaxSocketNum());
    // Only an association that has just come up is closed here; one reported as down or closed
    // needs nothing more than the log entry.
    if (ucStatus == SctpStatus::Up) {
      CloseOrphan(ZANT_SITE, ulAssocId, "Call ZantTliSctpClose Fail!ulRetVal %u,ulAssocId(%u).");
    }
    return;
  }
  // FindLink has checked the id against the table size, so it can be used for the lock and the
  // record. The lock is held until the handler returns, as the transition functions require.
  const LinkLock lock(id);
  ZantSocketInfo& link = LinkAt(id);
  if (!StillHolds(link, ulAssocId)) return;
  if (link.ulTlProtocolType != Protocol::Sctp) {
    return ZANT_ERROR(Error::NotSctp, "Invalid protocol type!psSock->ulTlProtocolType(%u).", link.ulTlProtocolType);
  }
  switch (ucStatus) {
    case SctpStatus::Down:
    case SctpStatus::Closed: return OnDown(link, ucStatus, ucCauseCode);
    case SctpStatus::Up: return OnUp(link, psStatusData, ucCauseCode);
    case SctpStatus::Ignored: return;
  }
  // Reached only by a number from the stack that matches no enumerator, because each case above
  // returns.
  ZANT_ERROR(Error::SctpBadStatus, "Recv invalid status:%u data from sctp.", ucStatus);
}

void ZantTliSctpCongestion(uint32_t ulAssocId, SctpCongestion ucCongLevel) {
  ZANT_TRACE(Socket, "Entry ZantTliSctpCongestion.ulAssocId=%u, ucCongLevel=%d.", ulAssocId, ucCongLevel);
  const uint32_t id = FindLink(ulAssocId);
  if (id == kNone) {
    ZANT_ERROR(Error::UnknownAssoc,
               "Can not find ulSocketId from ulAssocId(%u),or Too large ulScoektId(%u) >= ZANT_MAX_SOCKET_NUM(%u)!",
               ulAssocId, id, MaxSocketNum());
    // Unlike a status change, a congestion report closes an unknown association whatever level it
    // carries.
    return CloseOrphan(ZANT_SITE, ulAssocId);
  }
  const LinkLock lock(id);
  ZantSocketInfo& link = LinkAt(id);
  if (!StillHolds(link, ulAssocId)) return;
  if (link.ulTlProtocolType != Protocol::Sctp) {
    return ZANT_ERROR(Error::NotSctp, "Invalid protocol type!ulSocketId(%u);psSock->ulTlProtocolType(%u).", id,
                      link.ulTlProtocolType);
  }
  // OnCongestion takes any level but Begun and Unchanged for the end of congestion, so a number
  // above Begun would clear the flag and report a cease if it got through.
  if (ucCongLevel > SctpCongestion::Begun) {
    return ZANT_ERROR(Error::SctpBadCongestionLevel,
                      "Invalid sctp congestion level:ucCongLevel(%d) from ulSocketId(%u)!", ucCongLevel, id);
  }
  OnCongestion(link, ucCongLevel);
}

void ZantTliSctpDataPending(uint32_t ulAssocId, uint16_t usStream) {
  OnDataPending(ZANT_SITE, ulAssocId, usStream, ZantRecvSctpDataPending, "ZantRecvSctpDataPending");
}

void ZantTliSctpPartialDataPending(uint32_t ulAssocId, uint16_t usStream) {
  OnDataPending(ZANT_SITE, ulAssocId, usStream, ZantRecvSctpPartialDataPending, "ZantRecvSctpPartialDataPending");
}

void ZantTliSctpConnPending(uint32_t ulAssocId, uint32_t ulNewAssocId, uint16_t usNumInStreams,
                            uint16_t usNumOutStreams, const ZantSockAddr& sRemoteAddr) {
  ZANT_TRACE(
      Socket,
      "Entry ZantTliSctpConnPending.ulAssocId=%u, ulNewAssocId=%u, usNumInStreams=%u, usNumOutStreams=%u, usPort=%u.",
      ulAssocId, ulNewAssocId, usNumInStreams, usNumOutStreams, sRemoteAddr.usPort);
  // ulAssocId is the listener's association, so the link found here is the listening one, not the
  // link of the new peer.
  const uint32_t listenId = FindLink(ulAssocId);
  if (listenId == kNone) {
    return ZANT_ERROR(
        Error::Transport,
        "Can not get ulListenId from ulAssocId,Or ulListenId(%u) is to larger than ZANT_MAX_SOCKET_NUM(%u)!"
        "ulTlProtocolType (%u) ulAssocId (%u) .",
        listenId, MaxSocketNum(), Protocol::Sctp, ulAssocId);
  }
  const LinkLock lock(listenId);
  // The accept step gets only the listener's association and id, under the listener's lock; the
  // new association's id, its stream numbers and the peer's port serve the trace alone.
  if (ZantTliConnectPending(Protocol::Sctp, ulAssocId, listenId) != kSuccess) {
    ZANT_ERROR(Error::CallFailed, "Call ZantTliSctpConnPending Fail!IPPROTO_SCTP,ulListenId(%u).", listenId);
  }
}

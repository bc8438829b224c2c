/*
 * Finds links by their end points, tells whether a new link would duplicate one in use, and keeps
 * the count of links on a listener. The searches pass a predicate to FindLink, which scans the
 * table under the global lock and gives the first hit or kNone. For an association check, each
 * candidate record is viewed as a ZantAssociation, and the comparison depends on whether both play
 * the same role. The listener's count changes under the global lock too.
 */
#include "socket/table/server_links.h"

#include "socket/core/lock.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/table/end_point.h"
#include "socket/table/socket_table.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantDb";

// The id of the first link in use that matches, or all-ones.
template <typename Predicate>
uint32_t FindLink(Predicate matches) {
  // The predicate runs with the global lock held, so it must not take a link's lock:
  // ZantDbAllocSocket takes the link's lock first and the global one inside it. The lock ends with
  // the return, so the id describes the table at that moment only.
  const GlobalLock lock;
  for (const ZantSocketInfo& link : AllLinks()) {
    // The in-use test comes first because ZantDbFreeSocket does not reset the whole record, and
    // old addresses in it could match.
    if (IsInUse(link) && matches(link)) return IdOf(link);
  }
  return kNone;
}

bool IsBoundTo(const ZantSocketInfo& link, Protocol protocol, const ZantSockAddr& local) {
  return link.ulTlProtocolType == protocol && ZantDbEndPointIsSame(link.sLocalAddr, local);
}

// The end point that identifies an association first is the server's, whichever side we are.
bool CollideOnSameSide(const ZantAssociation& first, const ZantAssociation& second) {
  // Both lambdas return references, so no address is copied and the log below can print where the
  // compared object lies.
  const auto serverOf = [](const ZantAssociation& side) -> auto& { return side.bServer ? side.sLocal : side.sRemote; };
  const auto clientOf = [](const ZantAssociation& side) -> auto& { return side.bServer ? side.sRemote : side.sLocal; };
  uint8_t shared = 0;
  const Overlap servers = ZantDbCompareEndPoint(serverOf(first), serverOf(second), shared);
  if (servers == Overlap::Disjoint) return false;
  // A partial overlap of the servers collides at once, before the clients or the VRF ids are
  // looked at. Identical servers collide only if the clients overlap too and the VRF ids agree, so
  // one server may have many disjoint clients.
  if (servers == Overlap::Partial) {
    ZANT_ERROR(Error::AddressesOverlap, "Two Ip addr is not identical.");
    return true;
  }
  const Overlap clients = ZantDbCompareEndPoint(clientOf(first), clientOf(second), shared);
  if (clients == Overlap::Disjoint || first.ulVrfID != second.ulVrfID) return false;
  ZANT_ERROR(Error::CallFailed,
             "Call ZantDbCompareAssociation Fail!End point IP psClient1(%p) and psClient2(%p)are not different;"
             "ucSameIpNum(%d)ulSrvVrfID(%u), ulSockVrfID(%u)",
             &clientOf(first), &clientOf(second), shared, first.ulVrfID, second.ulVrfID);
  return true;
}

// Here one is a server and the other is not, so local is held against local and remote against
// remote. The locals must be identical, while a partial overlap of the remotes is enough.
bool CollideAcrossSides(const ZantAssociation& first, const ZantAssociation& second) {
  uint8_t shared = 0;
  if (ZantDbCompareEndPoint(first.sLocal, second.sLocal, shared) != Overlap::Identical ||
      ZantDbCompareEndPoint(first.sRemote, second.sRemote, shared) == Overlap::Disjoint ||
      first.ulVrfID != second.ulVrfID) {
    return false;
  }
  ZANT_ERROR(Error::CallFailed,
             "Call ZantDbCompareEndPoint Fail!psRemote1(%p);psRemote2(%p);ucSameIpNum(%d), ulSrvVrfID(%u),"
             "ulSockVrfID(%u)",
             &first.sRemote, &second.sRemote, shared, first.ulVrfID, second.ulVrfID);
  return true;
}

// Leaves out listeners and records without both addresses, which have no pair of end points to
// compare.
bool JoinsTwoEndPoints(const ZantSocketInfo& link) {
  return !link.ucListenFlag && link.ucLocalAddrIsValid && link.ucRemoteAddrIsValid &&
         link.ucConnectType != ConnectType::None;
}

// Each type but Client counts as the server side, which is why the search drops None beforehand.
// The result refers to the record's addresses and does not copy them.
ZantAssociation AssociationOf(const ZantSocketInfo& link) {
  return {link.ucConnectType != ConnectType::Client, link.ulTlProtocolType, link.sLocalAddr, link.sRemoteAddr,
          link.ulVrfID};
}

}  // namespace

uint32_t ZantDbGetServerIdFromAddr(Protocol ulTlProtocolType, const ZantSockAddr& sLocalAddr, uint32_t ulVrfID,
                                   uint32_t& ulServerId) {
  ulServerId = FindLink([&](const ZantSocketInfo& link) {
    return link.ucListenFlag && IsBoundTo(link, ulTlProtocolType, sLocalAddr) && link.ulVrfID == ulVrfID;
  });
  if (ulServerId != kNone) return kSuccess;
  ZANT_TRACE(Db, "Corresponding ZANT server id is not be found from Local IP.");
  return kFailure;
}

uint32_t ZantDbFindLinkIdFromIpAddr(const ZantSockAddr& sEndPoint, uint32_t& ulLinkId) {
  // Links with ucUdpConnMode set are passed over, and the VRF id plays no part.
  ulLinkId = FindLink(
      [&](const ZantSocketInfo& link) { return !link.ucUdpConnMode && IsBoundTo(link, Protocol::Udp, sEndPoint); });
  if (ulLinkId != kNone) return kSuccess;
  ZantStatGlobalInfoInc(GlobalStat::FindLinkIdFailNum);
  return ZANT_FAIL(Error::BadParameter, "Can not find corresponding linkid!");
}

bool ZantValidateClientSock(Protocol ulTlProtocol, const ZantSockAddr& sLocalAddr, const ZantSockAddr& sRemoteAddr,
                            uint32_t ulVrfID) {
  // A listener on the same local end point is no twin; protocol, both end points and VRF id must
  // all agree.
  const auto isTwin = [&](const ZantSocketInfo& link) {
    return !link.ucListenFlag && IsBoundTo(link, ulTlProtocol, sLocalAddr) &&
           ZantDbEndPointIsSame(link.sRemoteAddr, sRemoteAddr) && link.ulVrfID == ulVrfID;
  };
  return FindLink(isTwin) == kNone;
}

uint32_t ZantDbCheckUDPLinkValid(const ZantSockAddr& sLocalAddr, const ZantSockAddr* psRemoteAddr) {
  // Rewritten for each link that is tested. FindLink stops at the first match, so after a hit the
  // flag describes the rival and picks the message; after kNone it means nothing. Two connected
  // links may share a local end point if their remotes differ. If either is connectionless, the
  // local end point alone decides: a new link to R1 passes a link connected to R2, but not a
  // connectionless one.
  bool bothConnected = false;
  const uint32_t rival = FindLink([&](const ZantSocketInfo& link) {
    bothConnected = psRemoteAddr != nullptr && link.ucUdpConnMode == 1;
    return IsBoundTo(link, Protocol::Udp, sLocalAddr) &&
           (!bothConnected || ZantDbEndPointIsSame(link.sRemoteAddr, *psRemoteAddr));
  });
  if (rival == kNone) return kSuccess;
  if (bothConnected) {
    return ZANT_FAIL(Error::BadParameter, "Can not creat duplicate connection-oriented udp!,Socket:%u", rival);
  }
  return ZANT_FAIL(Error::BadParameter, "Connection-oriented or Connectionless UDP is duplicate!,Socket:%u", rival);
}

bool ZantDbCompareAssociation(const ZantAssociation& sNew, const ZantAssociation& sOld) {
  // Links of different protocols never collide, even on equal end points.
  if (sNew.ulProtocol != sOld.ulProtocol) return false;
  return sNew.bServer == sOld.bServer ? CollideOnSameSide(sNew, sOld) : CollideAcrossSides(sNew, sOld);
}

uint32_t ZantDbCheckNewAssociation(const ZantAssociation& sNew) {
  if (!ZantDbEndPointIsValid(true, sNew.sLocal)) {
    return ZANT_FAIL(Error::CallFailed, "Call ZantDbEndPointIsValid Fail!psLocalAddr(%p).", &sNew.sLocal);
  }
  if (!ZantDbEndPointIsValid(true, sNew.sRemote)) {
    return ZANT_FAIL(Error::CallFailed, "Call ZantDbEndPointIsValid Fail!psRemoteAddr(%p).", &sNew.sRemote);
  }
  // The comparison logs its own cause, so a collision is logged there and again below with both
  // associations.
  const uint32_t rivalId = FindLink([&](const ZantSocketInfo& link) {
    return JoinsTwoEndPoints(link) && ZantDbCompareAssociation(sNew, AssociationOf(link));
  });
  if (rivalId == kNone) return kSuccess;
  const ZantAssociation rival = AssociationOf(LinkAt(rivalId));
  return ZANT_FAIL(Error::CallFailed,
                   "Call ZantDbCompareAssociation Fail!ucServerFlag(%d); ulProtocol1(%u); psLocalAddr(%p); "
                   "psRemoteAddr(%p); ucServerFlag2(%d); ulProtocol2(%u); ulServerVrfID(%u); psSock->ulVrfID(%u).",
                   sNew.bServer, sNew.ulProtocol, &sNew.sLocal, &sNew.sRemote, rival.bServer, rival.ulProtocol,
                   sNew.ulVrfID, rival.ulVrfID);
}

void ZantDbIncreaseServerIdUsed(uint32_t ulSocketId) {
  if (CheckSocketId(ZANT_SITE, ulSocketId) != kSuccess) return;
  // The global lock guards ulServerNum in both functions; a plain increment could otherwise lose a
  // concurrent change.
  const GlobalLock lock;
  ++LinkAt(ulSocketId).ulServerNum;
}

uint32_t ZantDbDecreaseServerIdUsed(uint32_t ulSocketId, uint32_t* pulServerNum) {
  // Set first, so that each failure below leaves the caller with 0.
  if (pulServerNum != nullptr) *pulServerNum = 0;
  if (CheckSocketId(ZANT_SITE, ulSocketId) != kSuccess) return kFailure;
  const GlobalLock lock;
  ZantSocketInfo& listener = LinkAt(ulSocketId);
  // The zero test keeps the count from running below zero when there are more decreases than
  // increases.
  if (!IsInUse(listener) || !listener.ucListenFlag || listener.ulServerNum == 0) {
    return ZANT_FAIL(Error::InvalidRecord, "ulSocketId(%u) is not EXIST!.", ulSocketId);
  }
  // Read under the lock, so concurrent callers get different values: from 2, one gets 1 and the
  // other 0, and just one learns that it was the last.
  const uint32_t left = --listener.ulServerNum;
  if (pulServerNum != nullptr) *pulServerNum = left;
  return kSuccess;
}

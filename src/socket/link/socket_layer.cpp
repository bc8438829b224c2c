/*
 * Carries out the socket operations on a link's record: open, bind, listen, accept, connect,
 * control and close. Most public functions get the record through CheckedLink, and then pass the
 * work to the TCP and UDP layer or to the SCTP adapter, depending on the record's protocol.
 * ulAssocId is the handle by which the transport knows the link. State, addresses and connect type
 * are written after the transport has agreed, so a refused bind, listen or connect does not claim
 * success in the record. ZantSocket takes the record from the table and ZantClose gives it back.
 */
#include "socket/link/socket_layer.h"

#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/link/teardown.h"
#include "socket/link/transitions.h"
#include "socket/table/association_list.h"
#include "socket/table/end_point.h"
#include "socket/table/server_links.h"
#include "socket/table/socket_table.h"
#include "socket/tli/sctp_adapter.h"
#include "socket/tli/tli.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSocket";

// Built at compile time as a copy of kRecordRules in which one message differs, so an accept
// checks the same things as the other calls.
constexpr IdentityRules kAcceptRules = [] {
  IdentityRules rules = kRecordRules;
  rules.stInUse.pcFormat = "The socked id is invalid!psSock->ucIsValid(%d);psSock->ulSocketId(%u);ulSocketId(%u).";
  return rules;
}();

uint32_t RefuseProtocol(const LogSite& site, const ZantSocketInfo& link) {
  return ZANT_FAIL_AT(site, Error::BadProtocol, "Invalid protocol type!psSock->ulTlProtocolType(%u).",
                      link.ulTlProtocolType);
}

void CountRefusal(Protocol protocol) {
  if (protocol == Protocol::Tcp) ZantStatGlobalInfoInc(GlobalStat::TlApiTcbFailNum);
  if (protocol == Protocol::Udp) ZantStatGlobalInfoInc(GlobalStat::TlApiUdpFailNum);
}

uint32_t OpenTransport(ZantSocketInfo& link, uint32_t family, uint32_t type, Protocol protocol) {
  if (type == net::kSequencedPacket && protocol == Protocol::Sctp) {
    const uint32_t appId = gsZantDbSocketGlobal.ulSctpAppId;
    const uint32_t result = Sctp().ZantTliSctpSocket(appId, link.ulAssocId);
    if (result == kSuccess) return kSuccess;
    link.ulTlProtocolType = protocol;  // The record's release then takes back the association that was counted.
    return ZANT_FAIL(Error::CallFailed, "Call ZantTliSctpSocket Fail!ulRetVal %u, ZANT_SCTP_APP_ID(%u);ulAssocId(%u);",
                     result, appId, link.ulAssocId);
  }
  // On this path a failure leaves ulTlProtocolType unset, because ZantSocket raises the TCP and
  // UDP link counters only after a successful open and the release must not lower them.
  if (ZantTliSocket(family, type, protocol, link.ulAssocId) == kSuccess) return kSuccess;
  CountRefusal(protocol);
  return ZANT_FAIL(Error::CallFailed, "Call ZantTliSocket Fail!af(%u);type(%u);protocol(%u);ulAssocId(%u).", family,
                   type, protocol, link.ulAssocId);
}

uint32_t BindSocket(const ZantSocketInfo& link, const ZantSockAddr& local) {
  // Zero addresses are refused as well as two. The transport has not been asked yet, so this is
  // not counted by CountRefusal.
  if (local.ucIpAddrNum != 1) {
    return ZANT_FAIL(Error::TooManyAddresses, "There are beyond one IPs for TCP or UDP!pSockAddr->ucIpAddrNum(%d).",
                     local.ucIpAddrNum);
  }
  const net::SockAddr address = ZantTliEndPointToSockAddr(local);
  if (ZantTliBind(link.ulAssocId, address) == kSuccess) return kSuccess;
  CountRefusal(link.ulTlProtocolType);
  return ZANT_FAIL(Error::CallFailed, "Call ZantTliBind Fail!ulAssocId(%u);sAddr(0x%x);lAddrLen(%u).", link.ulAssocId,
                   address.aulAddress[0], address.Length());
}

uint32_t BindAssociation(const ZantSocketInfo& link, const ZantSockAddr& local) {
  const uint32_t result = Sctp().ZantTliSctpBind(link.ulAssocId, local);
  if (result == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed,
                   "Call ZantTliSctpBind Fail!ulRetVal %u, ulSocketId %u, ulAssocId(%u), "
                   "pSockAddr->usPort(%u)pSockAddr->ucIpAddrNum(%u).",
                   result, link.ulSocketId, link.ulAssocId, local.usPort, local.ucIpAddrNum);
}

// A connection that the transport has accepted and that is on no link yet.
struct Incoming {
  uint32_t ulAssocId = kNone;
  // AcceptSocket does not touch this, so a TCP connection arrives in PlaceIncoming with zero
  // streams each way.
  ZantSctpPara sStreams = {0, 0, kNone};
};

uint32_t AcceptSocket(const ZantSocketInfo& listener, ZantSockAddr& peer, Incoming& incoming) {
  if (ZantTliAccept(listener.ulAssocId, peer, incoming.ulAssocId) == kSuccess) return kSuccess;
  CountRefusal(Protocol::Tcp);
  return ZANT_FAIL(Error::CallFailed, "Call ZantTliAccept Fail!psSock->ulAssocId(%u),pstAddr(%p),ulNewAssocId(%u)",
                   listener.ulAssocId, &peer, incoming.ulAssocId);
}

uint32_t AcceptAssociation(const ZantSocketInfo& listener, ZantSockAddr& peer, Incoming& incoming) {
  // The listener's own counts go into the accept call. PlaceIncoming reads them from sStreams
  // afterwards, so the new link gets whatever the transport has left there.
  incoming.sStreams = {listener.usInStreamNum, listener.usOutStreamNum, listener.ulPayloadProtoId};
  const uint32_t result =
      Sctp().ZantTliSctpAccept(listener.ulAssocId, listener.ucBlockFlag, incoming.sStreams, peer, incoming.ulAssocId);
  if (result == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::InvalidRecord,
                   "Call ZantTliSctpAccept Fail!ulRerVal %u, ulSocketId %u,psSock->ulAssocId(%u),"
                   "psSock->ulPayloadProtoId(%u),psSock->ucBlockFlag(%d),usNumInStreams(%u),usNumOutStreams(%u), "
                   "pstAddr->usPort(%u),ulAddrNum(%u),pstAddr->sIpAddr(%p),ulNewAssocId(%u)",
                   result, listener.ulSocketId, listener.ulAssocId, listener.ulPayloadProtoId, listener.ucBlockFlag,
                   incoming.sStreams.usNumInStreams, incoming.sStreams.usNumOutStreams, peer.usPort, peer.ucIpAddrNum,
                   peer.sIpAddr, incoming.ulAssocId);
}

void CloseIncoming(Protocol protocol, uint32_t assocId) {
  if (protocol != Protocol::Sctp) {
    if (ZantTliClose(assocId) != kSuccess) {
      ZANT_ERROR(Error::CallFailed, "Call ZantTliClose Fail!ulNewAssocId(%u)", assocId);
    }
  } else if (const uint32_t result = Sctp().ZantTliSctpClose(assocId); result != kSuccess) {
    ZANT_ERROR(Error::CallFailed, "Call ZantTliSctpClose Fail!ulRetVal %u, ulNewAssocId(%u)", result, assocId);
  }
}

// Puts the connection on a link, or closes it.
uint32_t PlaceIncoming(ZantSocketInfo& listener, const ZantSockAddr& peer, const Incoming& incoming, uint32_t& id) {
  // Copied now because the listener itself may be deleted while the connection is being placed;
  // the protocol is still needed after that to choose the right close.
  const Protocol protocol = listener.ulTlProtocolType;
  const auto [inStreams, outStreams, payloadProtoId] = incoming.sStreams;
  const LinkWatch watch(listener);
  const uint32_t result = ZantDbAcceptNewAssociation(listener, peer, incoming.ulAssocId, inStreams, outStreams, id);
  // Only kFailure means that the connection has found no link and must be closed here. Other codes
  // go to the caller as they are.
  if (result != kFailure) return result;

  ZANT_ERROR(Error::CallFailed,
             "Call ZantDbAcceptNewAssociation Fail!psSock(%p),pstAddr(%p),ulNewAssocId(%u),usNumInStreams(%u),"
             "usNumOutStreams(%u),ulNewSocketId(%u)",
             &listener, &peer, incoming.ulAssocId, inStreams, outStreams, id);
  // The flag is up on the listener just for the length of the close. Whether the listener is alive
  // is asked again before it is lowered, since it may disappear during the close.
  if (watch.IsAlive()) listener.ucUserCloseFlag = 1;
  CloseIncoming(protocol, incoming.ulAssocId);
  if (watch.IsAlive()) listener.ucUserCloseFlag = 0;
  return kFailure;
}

uint32_t PrepareAcceptedLink(uint32_t id, bool blocking) {
  const LinkLock lock(id);
  ZantSocketInfo& link = LinkAt(id);
  // The link was not locked here between its creation and this point, so it may be gone already.
  // The separate code lets the caller tell that from a failed accept.
  if (!IsInUse(link)) return kAcceptedLinkDeleted;

  // A TCP socket is given the listener's mode explicitly. For SCTP the block flag travels with the
  // transport calls, so there is nothing to switch.
  if (link.ulTlProtocolType == Protocol::Tcp && SetBlocking(id, blocking) != kSuccess) {
    if (link.ucConnectType == ConnectType::ServerConnect) {
      ZantCloseSocket(id);
    } else {
      ZantSuCloseSocket(id);
    }
    return ZANT_FAIL(Error::CallFailed, "Call ZantIoctlSocket Fail!ulNewSocketId=%u, FIONBIO=%u, ulTmpPara=%u.", id,
                     net::kSetNonBlocking, !blocking);
  }
  ZantStatSocketInfoUpdate(LinkStat::Establish, id, 0);
  return kSuccess;
}

uint32_t ConnectSocket(ZantSocketInfo& link, const ZantSockAddr& peer) {
  net::SockAddr address = ZantTliEndPointToSockAddr(peer);
  if (ZantTliConnect(link.ulAssocId, address) != kSuccess) {
    CountRefusal(link.ulTlProtocolType);
    return ZANT_FAIL(Error::CallFailed, "Call ZantTliConnect Fail!psSock->ulAssocId(%u);psAddr(%p);lAddrLen(%u).",
                     link.ulAssocId, &address, address.Length());
  }
  // A socket bound to port 0 gets its port from the system, and after the connect it can be asked
  // for. If it reports 49152, that replaces the 0 in sLocalAddr; a link bound to 5060 returns here
  // without asking.
  if (link.sLocalAddr.usPort != 0) return kSuccess;

  if (ZantTliGetsockname(link.ulAssocId, address) != kSuccess) {
    return ZANT_FAIL(Error::CallFailed, "Call ZantTliGetsockname Fail!ulAssocId(%u);psAddr(%p);lAddrLen(%u).",
                     link.ulAssocId, &address, address.Length());
  }
  ZantSockAddr local;
  ZantTliSockAddrToEndPoint(address, local);
  RecordEndPoint(link.sLocalAddr, local);
  return kSuccess;
}

uint32_t ReadAssociationPort(ZantSocketInfo& link) {
  // Works on a copy, so that just the port changes and RecordEndPoint has a source that is
  // distinct from the field it clears and fills.
  ZantSockAddr local = link.sLocalAddr;
  if (const uint32_t result = Sctp().ZantTliSctpGetAssocSrcPort(link.ulAssocId, local.usPort); result != kSuccess) {
    return ZANT_FAIL(Error::CallFailed,
                     "Call ZantTliSctpGetAssocSrcPort Fail! ulRetVal %u, ulSocketId %u, ulAssocId %u\n", result,
                     link.ulSocketId, link.ulAssocId);
  }
  RecordEndPoint(link.sLocalAddr, local);
  return kSuccess;
}

// A blocking connect has ended on return, and `peer` then holds the addresses that the peer really has.
uint32_t ConnectAssociation(ZantSocketInfo& link, ZantSockAddr& peer) {
  ZantSctpPara streams = {link.usInStreamNum, link.usOutStreamNum, link.ulPayloadProtoId};
  // The transport writes into copies, and they are taken over only after a blocking connect. If 10
  // incoming streams were asked for and 5 come back, usActualInStreamNum becomes 5 while
  // usInStreamNum stays 10. After a non-blocking connect the caller's addresses stand.
  ZantSockAddr agreed = peer;
  const uint32_t result = Sctp().ZantTliSctpConnect(link.ulAssocId, link.ucBlockFlag, streams, agreed);
  if (result != kSuccess) {
    return ZANT_FAIL(Error::CallFailed,
                     "Call ZantTliSctpConnect Fail!ulRetVal %u, ulSocketId %u, psSock->ulAssocId(%u);"
                     "pstAddr->usPort(%u);psSock->ulPayloadProtoId(%u);psSock->ucBlockFlag(%d);ulAddrNum(%u);"
                     "usNumInStreams(%u);usNumOutStreams(%u).",
                     result, link.ulSocketId, link.ulAssocId, peer.usPort, link.ulPayloadProtoId, link.ucBlockFlag,
                     peer.ucIpAddrNum, streams.usNumInStreams, streams.usNumOutStreams);
  }
  link.ucListenFlag = 0;
  link.ulServerNum = 0;
  if (link.ucBlockFlag) {
    peer = agreed;
    link.usActualInStreamNum = streams.usNumInStreams;
    link.usActualOutStreamNum = streams.usNumOutStreams;
  }
  return link.sLocalAddr.usPort == 0 ? ReadAssociationPort(link) : kSuccess;
}

uint32_t CloseSocket(ZantSocketInfo& link) {
  // The link leaves the connected list and gives up its TLS state while ulAssocId still names an
  // open socket; after the close that handle means nothing.
  LeaveConnectedList(link);
  DropTls(link);
  if (ZantTliClose(link.ulAssocId) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "Call ZantTliClose Fail!ulSocketId (%u), psSock->ulAssocId(%1u).",
                   link.ulSocketId, link.ulAssocId);
}

// A server-connect link whose association cannot be closed while it waits for its peer keeps its record.
constexpr uint32_t kStillWaiting = 2;

// There are three outcomes. A closed association, or a link other than server-connect that is
// already in state Failed, gives kSuccess. A server-connect link in state Connecting gives
// kStillWaiting and keeps ucUserCloseFlag at 1. In the remaining cases the flag goes back to 0 and
// the failure is reported.
uint32_t CloseAssociation(ZantSocketInfo& link) {
  link.ucUserCloseFlag = 1;
  const uint32_t result = Sctp().ZantTliSctpClose(link.ulAssocId);
  const bool serverConnect = link.ucConnectType == ConnectType::ServerConnect;
  if (result == kSuccess || (!serverConnect && link.ulState == LinkState::Failed)) return kSuccess;
  if (serverConnect && link.ulState == LinkState::Connecting) return kStillWaiting;

  link.ucUserCloseFlag = 0;
  return ZANT_FAIL(Error::CallFailed,
                   "Call ZantTliSctpClose Fail!ulRetVal %u, ulSocketId %u, psSock->ulAssocId(%u) ucConnectType (%u) "
                   "ulState (%u).",
                   result, link.ulSocketId, link.ulAssocId, link.ucConnectType, link.ulState);
}

// Takes the user by id because the link's record has been released by now. A count of 0 is logged
// and left alone, since lowering an unsigned 0 would wrap round to a huge number of links.
void UncountOnUser(uint32_t userId, uint32_t id) {
  const GlobalLock lock;
  ZantAppUserInfo* user = ZantDbGetAppUserInfo(userId);
  if (user == nullptr) {
    ZANT_ERROR(Error::UserNotRegistered, "Call ZantDbGetAppUserInfo return NULL!ulSocketId %u, ulSuApplicationId %u",
               id, userId);
  } else if (user->ulSocketNum == 0) {
    ZANT_ERROR(Error::Failure, "There are abnormity in DB table!ulSuApplicationId=%u;ulSocketNum=%u.", userId,
               user->ulSocketNum);
  } else {
    --user->ulSocketNum;
  }
}

}  // namespace

void zant::CountByProtocol(Protocol protocol) {
  if (protocol == Protocol::Tcp) ZantStatGlobalInfoInc(GlobalStat::TcpLinkNum);
  if (protocol == Protocol::Udp) ZantStatGlobalInfoInc(GlobalStat::UdpLinkNum);
}

// The control command asks the opposite question, so the flag is turned round: blocking true sends
// 0, false sends 1.
uint32_t zant::SetBlocking(uint32_t id, bool blocking) {
  uint32_t nonBlocking = !blocking;
  return ZantIoctlSocket(id, net::kSetNonBlocking, &nonBlocking);
}

// The two arguments must be different objects, because for IPv4 the target is cleared before the
// source's word is read. The clearing keeps old bytes out of the unused words of an IPv4 address.
// Entries beyond ucIpAddrNum keep their former content, so readers must go by that count.
void zant::RecordEndPoint(ZantSockAddr& field, const ZantSockAddr& endPoint) {
  const GlobalLock lock;
  field.usPort = endPoint.usPort;
  field.ucIpAddrNum = endPoint.ucIpAddrNum;
  ZantIpAddr* recorded = field.sIpAddr;
  for (const ZantIpAddr& address : AddressesOf(endPoint)) {
    if (address.ulAddrType == kAddrTypeIpV4) {
      *recorded = {};
      recorded->ulIpV6Addr[0] = address.ulIpV6Addr[0];
    } else {
      *recorded = address;
      recorded->ulAddrType = kAddrTypeIpV6;
    }
    ++recorded;
  }
}

uint32_t ZantSocket(uint32_t ulSuAppId, uint32_t af, uint32_t type, Protocol protocol, uint32_t& ulSocketId) {
  ZANT_TRACE(Socket, "Entry ZantSocket.ulSuAppId=%u, af=%u, type=%u, protocol=%u.", ulSuAppId, af, type, protocol);
  ulSocketId = kNone;
  ZantAppUserInfo* user = ZantDbGetAppUserInfo(ulSuAppId);
  if (user == nullptr) return ZANT_FAIL(Error::CallFailed, "Call ZantDbGetAppUserInfo Fail!");

  uint32_t id = kNone;
  ZantSocketInfo* link = nullptr;
  if (ZantDbAllocSocket(id, link, protocol) != kSuccess) {
    ZANT_ERROR(Error::CallFailed, "Call ZantDbAllocSocket Fail!ulSocketId(%u);psSock(%p)", id, link);
    // Kept apart from kFailure so that a creation can tell the user, by an event, that no record
    // was free.
    return kNoFreeRecord;
  }
  const LinkLock lock(id);
  link->ulSuApplicationId = ulSuAppId;
  if (OpenTransport(*link, af, type, protocol) != kSuccess) {
    const KeepErrorCode cause;
    ZantDbFreeSocket(id);
    return kFailure;
  }

  // The record is filled in only once the transport is open. The user's settings are copied, so a
  // later change to them does not reach this link by itself.
  link->ulTlFamily = af;
  link->ulTlType = type;
  link->ulTlProtocolType = protocol;
  link->ulShrAssocId = link->ulAssocId;
  link->ucBralSockMode = user->ucBralSockMode;
  link->ucCongOnset = user->ucCongOnset;
  link->ucCongDiscard = user->ucCongDiscard;
  link->ulLsnBacklog = user->ulLsnBacklog;
  link->ulSendOverTime = user->ulDataLifeTime;
  CountByProtocol(protocol);

  // Taken inside the link's lock. It covers the user's count and the association list together,
  // and the id is handed out after both are done.
  const GlobalLock globalLock;
  ++user->ulSocketNum;
  ZantDbAddAssocList(protocol, link->ulAssocId, id);
  ulSocketId = id;
  return kSuccess;
}

uint32_t ZantBind(uint32_t ulSocketId, const ZantSockAddr& sLocal) {
  ZANT_TRACE(Socket, "Entry ZantBind.ulSocketId=%u, usPort=%u.", ulSocketId, sLocal.usPort);
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulSocketId}, kRecordRules);
  if (!link) return kFailure;
  if (!ZantDbEndPointIsValid(true, sLocal)) {
    return ZANT_FAIL(Error::CallFailed, "Call ZantDbEndPointIsValid Fail!pSockAddr(%p).", &sLocal);
  }
  if (link->ucLocalAddrIsValid) return ZANT_FAIL(Error::AlreadyBound, "Repeat to bind the same local IP!");
  if (!IsKnown(link->ulTlProtocolType)) return RefuseProtocol(ZANT_SITE, *link);
  SIP_TRY(link->ulTlProtocolType == Protocol::Sctp ? BindAssociation(*link, sLocal) : BindSocket(*link, sLocal));

  // Recorded after the transport has accepted the address, so a failed bind does not block a
  // second attempt with the AlreadyBound check above.
  RecordEndPoint(link->sLocalAddr, sLocal);
  link->ucLocalAddrIsValid = 1;
  // UDP has no handshake to wait for, so a bound socket can carry data at once and counts as
  // Connected.
  if (link->ulTlProtocolType == Protocol::Udp) {
    link->ulState = LinkState::Connected;
    JoinConnectedList(*link);
  }
  return kSuccess;
}

uint32_t ZantListen(uint32_t ulSocketId, uint32_t ulBacklog) {
  ZANT_TRACE(Socket, "Entry ZantListen.ulSocketId=%u, ulBACKLog=%u.", ulSocketId, ulBacklog);
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulSocketId}, kRecordRules);
  if (!link) return kFailure;
  // A link with a connect type is refused, so a caller must set the type after this call, as
  // StartListening does.
  if (link->ucConnectType != ConnectType::None) {
    return ZANT_FAIL(Error::Abnormal, "Invalid ucConnectType in Socket table!psSock->ucConnectType:%d.",
                     link->ucConnectType);
  }
  if (link->ulTlProtocolType != Protocol::Tcp && link->ulTlProtocolType != Protocol::Sctp) {
    return RefuseProtocol(ZANT_SITE, *link);
  }
  if (link->ucListenFlag) {
    return ZANT_FAIL(Error::AlreadyListening, "TCP:Listen had began!psSock->ucListenFlag(%d).", link->ucListenFlag);
  }
  if (ZantTliListen(link->ulAssocId, ulBacklog) != kSuccess) {
    CountRefusal(Protocol::Tcp);
    return ZANT_FAIL(Error::CallFailed, "Call ZantTliListen Fail!psSock->ulAssocId(%u);ulBACKLog(%u).", link->ulAssocId,
                     ulBacklog);
  }
  link->ucListenFlag = 1;
  link->ulState = LinkState::Listening;
  link->ulServerNum = 1;
  ZantStatSocketInfoUpdate(LinkStat::Establish, ulSocketId, 0);
  return kSuccess;
}

uint32_t ZantAccept(uint32_t ulSocketId, ZantSockAddr& sPeer, uint32_t& ulNewSocketId) {
  ZANT_TRACE(Socket, "Entry ZantAccept.ulSocketId=%u.", ulSocketId);
  ulNewSocketId = kNone;
  const CheckedLink listener(ZANT_SITE, {.ulSocketId = ulSocketId}, kAcceptRules);
  if (!listener) return kFailure;
  const Protocol protocol = listener->ulTlProtocolType;
  if (protocol != Protocol::Tcp && protocol != Protocol::Sctp) return RefuseProtocol(ZANT_SITE, *listener);

  Incoming incoming;
  SIP_TRY(protocol == Protocol::Tcp ? AcceptSocket(*listener, sPeer, incoming)
                                    : AcceptAssociation(*listener, sPeer, incoming));
  // Read before the connection is placed, because the listener may no longer exist afterwards.
  const bool blocking = listener->ucBlockFlag;
  uint32_t id = kNone;
  SIP_TRY(PlaceIncoming(*listener, sPeer, incoming, id));
  SIP_TRY(PrepareAcceptedLink(id, blocking));
  ulNewSocketId = id;
  return kSuccess;
}

// Accepts on ulShrAssocId instead of ulAssocId. It gets a record and not an id, and checks neither
// its identity nor its protocol, so the caller must pass a listener that is in use. The listener's
// blocking mode is not carried over to the new link.
uint32_t ZantAcceptShrSocket(ZantSocketInfo& listener, ZantSockAddr& sPeer, uint32_t& ulNewSocketId) {
  ulNewSocketId = kNone;
  Incoming incoming;
  if (ZantTliAccept(listener.ulShrAssocId, sPeer, incoming.ulAssocId) != kSuccess) {
    CountRefusal(listener.ulTlProtocolType);
    return ZANT_FAIL(Error::CallFailed,
                     "Call ZantTliAccept Fail!psListen->ulShrAssocId(%u);pstAddr(%p) ulNewAssocId(%u).",
                     listener.ulShrAssocId, &sPeer, incoming.ulAssocId);
  }
  uint32_t id = kNone;
  SIP_TRY(PlaceIncoming(listener, sPeer, incoming, id));
  const LinkLock lock(id);
  ZantStatSocketInfoUpdate(LinkStat::Establish, id, 0);
  ulNewSocketId = id;
  return kSuccess;
}

uint32_t ZantConnect(uint32_t ulSocketId, const ZantSockAddr& sPeer) {
  ZANT_TRACE(Socket, "Entry ZantConnect.ulSocketId=%u, usPort=%u.", ulSocketId, sPeer.usPort);
  // The address is judged here only if the id is in range; an id out of range is left to
  // CheckedLink, which then reports that error instead.
  if (ulSocketId < MaxSocketNum() && !ZantDbEndPointIsValid(true, sPeer)) {
    return ZANT_FAIL(Error::CallFailed, "Call ZantDbEndPointIsValid Fail!pstAddr(%p)", &sPeer);
  }
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulSocketId}, kRecordRules);
  if (!link) return kFailure;
  if (link->ucConnectType == ConnectType::Server || link->ucConnectType == ConnectType::ServerConnect) {
    return ZANT_FAIL(Error::Abnormal, "Try to connect in server!psSock->ucConnectType(%d) Fail!", link->ucConnectType);
  }
  if (!IsKnown(link->ulTlProtocolType)) return RefuseProtocol(ZANT_SITE, *link);
  ZantSockAddr peer = sPeer;
  SIP_TRY(link->ulTlProtocolType == Protocol::Sctp ? ConnectAssociation(*link, peer) : ConnectSocket(*link, peer));

  // Connecting a UDP socket just fixes its peer, so the link is up at once. The others go to
  // Connecting, and that includes an SCTP link whose blocking connect has already ended.
  if (link->ulTlProtocolType == Protocol::Udp) {
    link->ucUdpConnMode = 1;
    MarkLinkUp(*link);
  } else {
    link->ulState = LinkState::Connecting;
  }
  link->ucConnectType = ConnectType::Client;
  // A remote end point that the record already holds is kept.
  if (!link->ucRemoteAddrIsValid) {
    RecordEndPoint(link->sRemoteAddr, peer);
    link->ucRemoteAddrIsValid = 1;
  }
  return kSuccess;
}

uint32_t ZantIoctlSocket(uint32_t ulSocketId, uint32_t ulCmd, uint32_t* pArg) {
  ZANT_TRACE(Socket, "Entry ZantIoctlSocket.ulSocketId=%u, ulCmd=%u, pArg=%p.", ulSocketId, ulCmd, pArg);
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulSocketId}, kRecordRules);
  if (!link) return kFailure;

  if (IsTcpOrUdp(link->ulTlProtocolType)) {
    if (ZantTliIoctlSocket(link->ulAssocId, ulCmd, pArg) == kSuccess) return kSuccess;
    return ZANT_FAIL(Error::CallFailed,
                     "Call ZantTliIoctlSocket Fail!ulSocketId %u, psSock->ulAssocId(%u), ulCmd(%u), pArg(%p).",
                     ulSocketId, link->ulAssocId, ulCmd, pArg);
  }
  if (link->ulTlProtocolType != Protocol::Sctp) return RefuseProtocol(ZANT_SITE, *link);
  // SCTP takes the argument by value, so pArg must not be null on this path. The adapter's own
  // result code goes back to the caller unchanged, unlike the TCP and UDP path.
  const uint32_t result = Sctp().ZantTliSctpConfigAssocControl(link->ulAssocId, ulCmd, *pArg);
  if (result != kSuccess) {
    ZANT_ERROR(Error::CallFailed,
               "Call ZantTliSctpConfigAssocControl Fail!ulSocketId %u, ulRetVal %u, psSock->ulAssocId(%u).", ulSocketId,
               result, link->ulAssocId);
  }
  return result;
}

uint32_t ZantClose(uint32_t ulSocketId) {
  ZANT_TRACE(Socket, "Entry ZantClose.ulSocketId=%u.", ulSocketId);
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulSocketId}, kRecordRules);
  if (!link) return kFailure;
  const Protocol protocol = link->ulTlProtocolType;
  if (!IsKnown(protocol)) {
    return ZANT_FAIL(Error::BadProtocol, "Invalid protocol type!ulSocketId %u, psSock->ulTlProtocolType(%u).",
                     ulSocketId, protocol);
  }

  // Saved now, because both are still needed after the record has been released.
  const uint32_t userId = link->ulSuApplicationId;
  const uint32_t assocId = link->ulAssocId;
  uint32_t result = kSuccess;
  // A record without a transport handle goes straight to its release. With kStillWaiting the
  // caller is told kSuccess, but the record, its entry in the association list and the user's
  // count all stay.
  if (assocId != kNone) {
    result = protocol == Protocol::Sctp ? CloseAssociation(*link) : CloseSocket(*link);
    if (result == kStillWaiting) return kSuccess;
    ZantDbDelAssocList(protocol, assocId, ulSocketId);
  }

  // The user still counts the link while its queued messages are reported, and so cannot unregister under them.
  ZantDbFreeSocket(ulSocketId);
  UncountOnUser(userId, ulSocketId);
  // A transport that refuses to close does not save the link: its record has been released and the
  // user's count lowered by now, and the failure is still reported.
  if (result == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::Failure, "ulRetVal %u, ulAppId %u, ulSocketId:%u, ulAssocId %u", result, userId, ulSocketId,
                   assocId);
}

uint32_t ZantSuCloseSocket(uint32_t ulSocketId) {
  ZANT_TRACE(Socket, "close connect (%u)", ulSocketId);
  return ZantClose(ulSocketId);
}

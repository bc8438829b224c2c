// Making the links that hang on a listener: server-connect links in advance, accepted links on arrival.
#include "socket/core/events.h"
#include "socket/core/link_access.h"
#include "socket/info/statistics.h"
#include "socket/io/link_buffers.h"
#include "socket/link/socket_layer.h"
#include "socket/link/transitions.h"
#include "socket/table/address_hash.h"
#include "socket/table/association_list.h"
#include "socket/table/server_links.h"
#include "socket/table/socket_table.h"
#include "socket/tli/tli.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantDb";

// A connection that a listener has accepted.
struct Arrival {
  ZantSocketInfo& server;
  const ZantSockAddr& peer;
  uint32_t assocId;
  uint16_t inStreams;
  uint16_t outStreams;
};

void SetEndPoints(ZantSocketInfo& link, const ZantSockAddr& local, const ZantSockAddr& remote) {
  RecordEndPoint(link.sLocalAddr, local);
  RecordEndPoint(link.sRemoteAddr, remote);
  link.ucLocalAddrIsValid = 1;
  link.ucRemoteAddrIsValid = 1;
}

void TakeUserDefaults(ZantSocketInfo& link) {
  const ZantAppUserInfo& user = UserOf(link);
  link.ucBralSockMode = user.ucBralSockMode;
  link.ucCongOnset = user.ucCongOnset;
  link.ucCongDiscard = user.ucCongDiscard;
  link.ulLsnBacklog = user.ulLsnBacklog;
  link.ulSendOverTime = user.ulDataLifeTime;
}

void CountOnUser(const ZantSocketInfo& link) {
  const GlobalLock lock;
  ++UserOf(link).ulSocketNum;
}

uint32_t CheckOwnerAndServer(uint32_t userId, uint32_t serverId) {
  if (userId >= MaxUserNum() || serverId >= MaxSocketNum()) {
    return ZANT_FAIL(Error::BadUserId, "Too large User num.ulSuAppId(%u); ulServerId(%u); ZANT_MAX_APP_USER_NUM(%u)!.",
                     userId, serverId, MaxUserNum());
  }
  if (IsRegistered(userId)) return kSuccess;
  return ZANT_FAIL(Error::UserDoesNotExist,
                   "User id is not exist!psAppUser->ucIsValid(%d);psAppUser->ulSuApplicationId(%u);ulSuAppId(%u).",
                   gpsZantDbAppUser[userId].ucIsValid, gpsZantDbAppUser[userId].ulSuApplicationId, userId);
}

void InheritTls(ZantSocketInfo& link, const ZantSocketInfo& server) {
  link.ucTlsAtOnceFlag = server.ucTlsAtOnceFlag;
  HoldForTls(link);
}

// Gives the connection to the link, which is then set up.
void Attach(ZantSocketInfo& link, const Arrival& arrival) {
  link.usActualInStreamNum = arrival.inStreams;
  link.usActualOutStreamNum = arrival.outStreams;
  link.ulAssocId = arrival.assocId;
  link.ulShrAssocId = arrival.assocId;
  link.ulState = LinkState::Connected;
  JoinConnectedList(link);
  InheritTls(link, arrival.server);
  ZantDbAddAssocList(link.ulTlProtocolType, arrival.assocId, IdOf(link));
  ZantStatSocketInfoUpdate(LinkStat::SrvAcceptLink, IdOf(arrival.server), 1);
}

// The id of the link that has this connection's end points already, or all-ones.
uint32_t FindByEndPoints(const Arrival& arrival) {
  const ZantSocketInfo& server = arrival.server;
  ZantLinkIdInfo found;
  uint32_t count = 1;
  const uint32_t result =
      ZantDbHashFindSocketId(server.ulTlProtocolType, &server.sLocalAddr, &arrival.peer, server.ulVrfID, count, &found);
  return result == kSuccess && count == 1 ? found.ulSocketId : kNone;
}

// A failed link keeps its record until its user deletes it, but its end points go to the new connection.
void GiveUpEndPoints(ZantSocketInfo& link) {
  if (ZantDbHashDelIdx(IdOf(link)) != kSuccess) {
    ZANT_WARNING(Error::CallFailed, "Call ZantDbHashDelIdx Fail! ulSocketId(%u).", IdOf(link));
  }
  ZANT_WARNING(Error::UnknownAssoc,
               "The Address Number and port informationof this link [ulSocketId(%u)] is being reset.This link is "
               "already in ERROR stateIt is done intentionally so as to avoid any abnormalbehaviour in any further "
               "processing for this link.",
               IdOf(link));
  const GlobalLock lock;
  for (ZantSockAddr* endPoint : {&link.sLocalAddr, &link.sRemoteAddr}) {
    endPoint->usPort = kNoPort;
    endPoint->ucIpAddrNum = 0;
  }
}

uint32_t ConfirmAcceptedLink(ZantSocketInfo& link, const Arrival& arrival) {
  if (link.ulAssocId != arrival.assocId) {
    return ZANT_FAIL(Error::BadSocket,
                     "Accept connection before!ulSocketId (%u), psSock->ulAssocId (%u), ulNewAssocId (%u)", IdOf(link),
                     link.ulAssocId, arrival.assocId);
  }
  InheritTls(link, arrival.server);
  return kSuccess;
}

uint32_t CompleteServerConnect(ZantSocketInfo& link, const Arrival& arrival) {
  // The peer has come again before the loss of its last connection was noticed.
  if (link.ulAssocId != kNone) {
    ZantDbDelAssocList(link.ulTlProtocolType, link.ulAssocId, IdOf(link));
    if (link.ulTlProtocolType == Protocol::Tcp && link.ulAssocId != arrival.assocId) {
      DropTls(link);
      ZantTliClose(link.ulAssocId);
    }
  }
  if (link.ulState != LinkState::Connected) ZantStatGlobalInfoInc(GlobalStat::EstSrvConnNum);
  Attach(link, arrival);
  return kSuccess;
}

// There is no link to speak of, so the event carries the listener's name.
void ReportNoResource(const Arrival& arrival) {
  const ZantSocketInfo& server = arrival.server;
  const ZantLinkIdInfo name{server.ulAppConnectId, IdOf(server), server.ulLinkEstTime};
  const ZantSockAddr local = server.sLocalAddr;
  const Protocol protocol = server.ulTlProtocolType;
  const uint32_t userId = server.ulSuApplicationId;
  uint32_t vrfId = server.ulVrfID;
  ZANT_TRACE(Db,
             "call ZantConnectEventIndExt ,ulSuAppId=%u, ulAppConnectID=%u, ulSocketId=%u, ulLinkEstTime=%u, "
             "psLocalAddr=%p, psRemoteAddr=%p, ulTlProtocolType=%u, Event=%u, ",
             userId, name.ulAppConnectId, name.ulSocketId, name.ulLinkEstTime, &local, &arrival.peer, protocol,
             LinkEvent::NoResource);
  const auto report = UserOf(server).sCallBack.pfZantConnectEventIndCallBackFunc;
  if (report(name.ulAppConnectId, name.ulSocketId, name.ulLinkEstTime, &local, &arrival.peer, protocol,
             LinkEvent::NoResource, 0, &vrfId) == kSuccess) {
    return;
  }
  ZantStatGlobalInfoInc(GlobalStat::CallBackFailNum);
  ZANT_ERROR(Error::CallFailed,
             "Call ZantConnectEventIndExt Fail! ulSocketId:%u, psSock->ulAppConnectId:%u, psSock->ulLinkEstTime:%u, "
             "psSock->ulTlProtocolType:%u,ulSuAppId(%u).",
             name.ulSocketId, name.ulAppConnectId, name.ulLinkEstTime, protocol, userId);
}

uint32_t ReportOverThreshold(ZantSocketInfo& link) {
  ZANT_TRACE(Db,
             "call ZantConnectEventInd ,ulSuAppId=%u, ulAppConnectID=%u, ulSocketId=%u, ulLinkEstTime=%u, "
             "psLocalAddr=%p, psRemoteAddr=%p, ulTlProtocolType=%u, Event=%u, ",
             link.ulSuApplicationId, link.ulAppConnectId, IdOf(link), link.ulLinkEstTime, &link.sLocalAddr,
             &link.sRemoteAddr, link.ulTlProtocolType, LinkEvent::ResourceOverThreshold);
  const EventReport report = CallConnectEvent(link, LinkEvent::ResourceOverThreshold, PassVrf::Yes);
  if (report.bRefused) {
    ZANT_ERROR(Error::CallFailed,
               "Call ZantConnectEventInd Fail! ulSocketId(%u), psSock->ulAppConnectId(%u), psSock->ulLinkEstTime(%u), "
               "psSock->ulTlProtocolType(%u). ulSuApplicationId(%u)",
               report.ulSocketId, report.ulAppConnectId, report.ulLinkEstTime, report.enProtocol,
               report.ulSuApplicationId);
  }
  return report.bLinkAlive ? kSuccess : kAcceptedLinkDeleted;
}

void DescribeAcceptedLink(ZantSocketInfo& link, const Arrival& arrival) {
  const ZantSocketInfo& server = arrival.server;
  link.ulTlFamily = server.ulTlFamily;
  link.ulTlType = server.ulTlType;
  link.ucBlockFlag = server.ucBlockFlag;
  link.ucConnectType = ConnectType::Server;
  SetEndPoints(link, server.sLocalAddr, arrival.peer);
  link.ulVrfID = server.ulVrfID;
  link.usInStreamNum = server.usInStreamNum;
  link.usOutStreamNum = server.usOutStreamNum;
  link.ulPayloadProtoId = server.ulPayloadProtoId;
  link.ulAssocTaskId = server.ulAssocTaskId;
  link.ulListenId = IdOf(server);
  link.ulLinkEstTime = Now();
  TakeUserDefaults(link);
  link.ucJudgeEstTime = UserOf(link).ucJudgeEstTime;
  link.ucJudgeAppConnId = UserOf(link).ucJudgeAppConnId;
}

uint32_t MakeAcceptedLink(const Arrival& arrival, uint32_t& socketId) {
  const ZantSocketInfo& server = arrival.server;
  uint32_t id = kNone;
  ZantSocketInfo* link = nullptr;
  if (ZantDbAllocSocket(id, link, server.ulTlProtocolType) != kSuccess) {
    ZANT_ERROR(Error::CallFailed, "Call ZantDbAllocSocket Fail!ulSocketId(%u);psSock(%p).", id, link);
    ReportNoResource(arrival);
    return kFailure;
  }

  const LinkLock lock(id, "ZantDbAcceptNewAssociation");
  link->ulSuApplicationId = server.ulSuApplicationId;
  link->ulTlProtocolType = server.ulTlProtocolType;
  CountByProtocol(server.ulTlProtocolType);
  if (ZantDbHashAddIdx(server.ulTlProtocolType, id, server.sLocalAddr, &arrival.peer, server.ulVrfID) != kSuccess) {
    ZantDbFreeSocket(id);
    return ZANT_FAIL(Error::CallFailed,
                     "Call ZantDbHashAddIdx Fail!ulTlProtocolType(%u); ulSocketId(%u); psLocalAddr(%p); "
                     "psRemoteAddr(%p); ulVrfID(%u).",
                     server.ulTlProtocolType, id, &server.sLocalAddr, &arrival.peer, server.ulVrfID);
  }
  DescribeAcceptedLink(*link, arrival);
  Attach(*link, arrival);
  CountOnUser(*link);
  ZantStatGlobalInfoInc(GlobalStat::SrvAcceptNum);

  // Last, so that a user who deletes the link here finds it whole.
  const uint32_t result = IsOverLinkThreshold(UserOf(*link)) ? ReportOverThreshold(*link) : kSuccess;
  if (result == kSuccess) socketId = id;
  return result;
}

}  // namespace

uint32_t ZantDbAddServerConnect(uint32_t ulSuAppId, uint32_t lAf, uint32_t lType, Protocol lProtocol,
                                uint8_t ucBlockFlag, const ZantSockAddr& sLocalAddr, const ZantSockAddr& sRemoteAddr,
                                uint32_t ulServerId, uint32_t ulVrfID, uint32_t& ulSocketId) {
  ulSocketId = kNone;
  if (CheckOwnerAndServer(ulSuAppId, ulServerId) != kSuccess) return kFailure;
  const ZantSocketInfo& server = LinkAt(ulServerId);
  if (ZantDbCheckNewAssociation({true, lProtocol, sLocalAddr, sRemoteAddr, server.ulVrfID}) != kSuccess) {
    return ZANT_FAIL(Error::CallFailed,
                     "Call ZantDbCheckNewAssociation Fail!psLocalAddr(%p); psRemoteAddr(%p); ulVrfID(%u).", &sLocalAddr,
                     &sRemoteAddr, server.ulVrfID);
  }
  uint32_t id = kNone;
  ZantSocketInfo* link = nullptr;
  if (ZantDbAllocSocket(id, link, lProtocol) != kSuccess) {
    ZANT_ERROR(Error::CallFailed, "Call ZantDbAllocSocket Fail!ulSocketId(%u); psSock(%p).", id, link);
    return kNoFreeRecord;
  }

  const LinkLock lock(id);
  link->ucRecvRepMode = server.ucRecvRepMode;
  link->ucSendMode = server.ucSendMode;
  link->ulSuApplicationId = ulSuAppId;
  link->ulTlFamily = lAf;
  link->ulTlType = lType;
  link->ulTlProtocolType = lProtocol;
  link->ucBlockFlag = ucBlockFlag;
  link->ucConnectType = ConnectType::ServerConnect;
  CountByProtocol(lProtocol);
  ZantStatGlobalInfoInc(GlobalStat::SrvConnNum);
  SetEndPoints(*link, sLocalAddr, sRemoteAddr);
  link->ulListenId = ulServerId;
  link->ulVrfID = ulVrfID;
  link->ulState = LinkState::Connecting;
  TakeUserDefaults(*link);
  if (ZantAllocMemForNewSocket(ulSuAppId, id) != kSuccess) {
    ZantDbFreeSocket(id);
    return ZANT_FAIL(Error::CallFailed, "Call ZantAllocMemForNewSocket Fail! ulSuAppId(%u), ulSocketId(%u).", ulSuAppId,
                     id);
  }
  CountOnUser(*link);
  ulSocketId = id;
  return kSuccess;
}

uint32_t ZantDbAcceptNewAssociation(ZantSocketInfo& sServer, const ZantSockAddr& sRemoteAddr, uint32_t ulNewAssocId,
                                    uint16_t usNumInStreams, uint16_t usNumOutStreams, uint32_t& ulSocketId) {
  ulSocketId = kNone;
  if (ZantDbGetAppUserInfo(sServer.ulSuApplicationId) == nullptr) {
    return ZANT_FAIL(Error::CallFailed, "Call ZantDbGetAppUserInfo Fail!psServer->ulSuApplicationId(%u).",
                     sServer.ulSuApplicationId);
  }
  const Arrival arrival{sServer, sRemoteAddr, ulNewAssocId, usNumInStreams, usNumOutStreams};
  if (const uint32_t knownId = FindByEndPoints(arrival); knownId != kNone) {
    ZantSocketInfo& known = LinkAt(knownId);
    const LinkWatch serverWatch(sServer);
    const LinkWatch knownWatch(known);
    const LinkLock lock(knownId);
    if (!serverWatch.IsAlive()) return kFailure;
    const bool accepted = known.ucConnectType == ConnectType::Server;
    const bool hangsOnServer = accepted || known.ucConnectType == ConnectType::ServerConnect;
    if (knownWatch.IsAlive() && hangsOnServer && known.ulListenId == IdOf(sServer)) {
      if (!accepted || known.ulState != LinkState::Failed) {
        ulSocketId = knownId;
        return accepted ? ConfirmAcceptedLink(known, arrival) : CompleteServerConnect(known, arrival);
      }
      GiveUpEndPoints(known);
    }
  }
  return MakeAcceptedLink(arrival, ulSocketId);
}

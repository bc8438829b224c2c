// The links that hang on a listener, and links that would duplicate one another.
// The searches take the global lock themselves.
#pragma once

#include <cstdint>

#include "socket/core/link_record.h"
#include "socket/core/types.h"

// Fails without a code, and gives all-ones, when nothing listens there.
uint32_t ZantDbGetServerIdFromAddr(zant::Protocol ulTlProtocolType, const ZantSockAddr& sLocalAddr, uint32_t ulVrfID,
                                   uint32_t& ulServerId);

// Finds the connectionless UDP link on an end point.
uint32_t ZantDbFindLinkIdFromIpAddr(const ZantSockAddr& sEndPoint, uint32_t& ulLinkId);

// True when no link joins these end points yet. It stores no code.
bool ZantValidateClientSock(zant::Protocol ulTlProtocol, const ZantSockAddr& sLocalAddr,
                            const ZantSockAddr& sRemoteAddr, uint32_t ulVrfID);

// Succeeds when a new UDP link would collide with none. A connectionless one has no remote end point.
uint32_t ZantDbCheckUDPLinkValid(const ZantSockAddr& sLocalAddr, const ZantSockAddr* psRemoteAddr);

struct ZantAssociation {
  bool bServer;
  zant::Protocol ulProtocol;
  const ZantSockAddr& sLocal;
  const ZantSockAddr& sRemote;
  uint32_t ulVrfID;
};

// True, with the cause logged, when the two cannot both exist.
bool ZantDbCompareAssociation(const ZantAssociation& sNew, const ZantAssociation& sOld);

// Succeeds when the end points are valid and collide with no link.
uint32_t ZantDbCheckNewAssociation(const ZantAssociation& sNew);

// A listener's ulServerNum. Neither needs the listener's lock.
void ZantDbIncreaseServerIdUsed(uint32_t ulSocketId);
uint32_t ZantDbDecreaseServerIdUsed(uint32_t ulSocketId, uint32_t* pulServerNum = nullptr);

// Makes a link, with its buffers, that waits on a listener for one peer. The caller stamps it, adds it to the hash and
// counts it on the listener. It may also answer zant::kNoFreeRecord. Call it without the global lock.
uint32_t ZantDbAddServerConnect(uint32_t ulSuAppId, uint32_t lAf, uint32_t lType, zant::Protocol lProtocol,
                                uint8_t ucBlockFlag, const ZantSockAddr& sLocalAddr, const ZantSockAddr& sRemoteAddr,
                                uint32_t ulServerId, uint32_t ulVrfID, uint32_t& ulSocketId);

namespace zant {

// The user deleted the new link from its threshold event. That has closed the socket already.
inline constexpr uint32_t kAcceptedLinkDeleted = 2;

}  // namespace zant

// Places an accepted connection on the server-connect link that waits for it, or on a new link. After kFailure the
// caller closes the new socket. The caller holds the listener's lock; an event raised here may delete the listener.
uint32_t ZantDbAcceptNewAssociation(ZantSocketInfo& sServer, const ZantSockAddr& sRemoteAddr, uint32_t ulNewAssocId,
                                    uint16_t usNumInStreams, uint16_t usNumOutStreams, uint32_t& ulSocketId);

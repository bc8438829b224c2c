// The road from a link record to its socket: create, bind, listen, accept, connect, control and close.
// Except for ZantSocket, the caller holds the lock of the link that it names.
#pragma once

#include <cstdint>

#include "socket/core/link_record.h"
#include "socket/core/types.h"

namespace zant {

// The result of ZantSocket and ZantDbAddServerConnect when every link record is taken.
inline constexpr uint32_t kNoFreeRecord = 25;

// Counts a link in ulTcpLinkNum or ulUdpLinkNum. The release of its record takes it off again.
void CountByProtocol(Protocol protocol);

// Puts the link's socket into blocking or non-blocking mode. The link's ucBlockFlag is the caller's business.
uint32_t SetBlocking(uint32_t id, bool blocking);

// Copies the addresses that are in use into an end point of a link record, under the global lock.
void RecordEndPoint(ZantSockAddr& field, const ZantSockAddr& endPoint);

}  // namespace zant

// Takes a record and gives it a blocking socket.
uint32_t ZantSocket(uint32_t ulSuAppId, uint32_t af, uint32_t type, zant::Protocol protocol, uint32_t& ulSocketId);

// A UDP link is set up once it is bound.
uint32_t ZantBind(uint32_t ulSocketId, const ZantSockAddr& sLocal);
uint32_t ZantListen(uint32_t ulSocketId, uint32_t ulBacklog);

// Besides the usual results both give zant::kAcceptedLinkDeleted. The listener may be deleted afterwards.
uint32_t ZantAccept(uint32_t ulSocketId, ZantSockAddr& sPeer, uint32_t& ulNewSocketId);
// Accepts on the listener's shared socket, and leaves the new socket's blocking mode alone.
uint32_t ZantAcceptShrSocket(ZantSocketInfo& listener, ZantSockAddr& sPeer, uint32_t& ulNewSocketId);

// A connect that is under way counts as a success; the tick finds its end.
uint32_t ZantConnect(uint32_t ulSocketId, const ZantSockAddr& sPeer);

uint32_t ZantIoctlSocket(uint32_t ulSocketId, uint32_t ulCmd, uint32_t* pArg);

// Closes the socket and releases the record, also when the close is refused.
uint32_t ZantClose(uint32_t ulSocketId);
uint32_t ZantSuCloseSocket(uint32_t ulSocketId);

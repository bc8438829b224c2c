// The transport-layer interface: the component's only road to the operating system's sockets. Each call answers
// kSuccess or kFailure, and has logged and counted a failure. Commands and options are those of platform/net.
#pragma once

#include <cstdint>
#include <span>

#include "platform/net/socket.h"
#include "socket/core/types.h"

namespace zant {

// ZantTliSendto's count when the socket is full.
inline constexpr uint32_t kSendtoWouldBlock = kNone;
// ZantTliRecvFrom's count for a datagram without payload; 0 means that nothing was waiting.
inline constexpr uint32_t kEmptyDatagram = 0xF0000000;

}  // namespace zant

// This platform's sockets need no start-up, so both succeed.
uint32_t ZantTliSocketInit();
uint32_t ZantTliSocketCleanup();

// These three go through the socket hooks, whose defaults follow them.
uint32_t ZantTliSocket(uint32_t lAf, uint32_t lType, zant::Protocol lProtocol, uint32_t& ulAssocId);
uint32_t ZantTliAccept(uint32_t ulAssocId, ZantSockAddr& sEndPoint, uint32_t& ulNewAssocId);
uint32_t ZantTliClose(uint32_t ulAssocId);
uint32_t ZantTliDefaultSocket(int32_t lAf, int32_t lType, int32_t lProtocol, int32_t* piErrNo);
uint32_t ZantTliDefaultAccept(uint32_t ulAssocId, ZantSockAddr* psEndPoint, int32_t* piErrNo);
uint32_t ZantTliDefaultClose(uint32_t ulAssocId, int32_t* piErrNo);

uint32_t ZantTliBind(uint32_t ulAssocId, const net::SockAddr& sAddr);
uint32_t ZantTliListen(uint32_t ulAssocId, uint32_t ulBacklog);
// A connect that is under way is a success.
uint32_t ZantTliConnect(uint32_t ulAssocId, const net::SockAddr& sAddr);
uint32_t ZantTliShutdown(uint32_t ulAssocId, uint32_t lHow);
uint32_t ZantTliIoctlSocket(uint32_t ulAssocId, uint32_t ulCmd, uint32_t* pArg);
// A shared socket is the socket itself.
uint32_t ZantTliShrSocket(uint32_t ulAssocId, uint32_t& ulNewAssocId);

// A full socket is a success with 0 bytes.
uint32_t ZantTliSend(uint32_t ulAssocId, std::span<const uint8_t> data, uint32_t lFlags, uint32_t& ulSendLen);
uint32_t ZantTliSendto(uint32_t ulAssocId, std::span<const uint8_t> data, uint32_t lFlags, const net::SockAddr& sAddr,
                       uint32_t& ulSendLen);
// 0 bytes mean that the peer has closed, or an empty datagram. An empty socket is a failure.
uint32_t ZantTliRecv(uint32_t ulAssocId, std::span<uint8_t> buffer, uint32_t lFlags, uint32_t& ulLen);
// A datagram that does not fit is lost and fails the call, here and in ZantTliRecv.
uint32_t ZantTliRecvFrom(uint32_t ulAssocId, std::span<uint8_t> buffer, uint32_t lFlags, net::SockAddr& sAddr,
                         uint32_t& ulLen);
// The same without waiting, on a blocking socket too; 0 when nothing was waiting, or only an ICMP error.
uint32_t ZantTliRecvWaiting(uint32_t ulAssocId, std::span<uint8_t> buffer, net::SockAddr& sAddr, uint32_t& ulLen);

// Takes the oldest ICMP error of a datagram socket, with as much as `quote` holds of the datagram's bytes that it
// quotes. Fails when none waits, without counting that.
uint32_t ZantTliRecvError(uint32_t ulAssocId, std::span<uint8_t> quote, net::DatagramError& sError);

uint32_t ZantTliGetsockname(uint32_t ulAssocId, net::SockAddr& sAddr);
uint32_t ZantTliGetpeername(uint32_t ulAssocId, net::SockAddr& sAddr);
uint32_t ZantTliGetsockopt(uint32_t ulAssocId, int32_t lLevel, int32_t lOptName, void* pOptVal, uint32_t& lOptLen);
uint32_t ZantTliSetsockopt(uint32_t ulAssocId, int32_t lLevel, int32_t lOptName, const void* pOptVal, uint32_t lOptLen);

// How many reads, accepts and error reads have taken something from a socket so far; it wraps. A wait that ends for a
// ready socket is worth ending only if the steps after it take something.
uint32_t ZantTliTakeCount();
void ZantTliNoteTaken();

// Asks one socket, without waiting, which of the wanted conditions hold. None does after a failure.
uint32_t ZantTliSelect(uint32_t ulAssocId, net::Readiness wanted, net::Readiness& ready);
// The choice of ucUsePollFlag. It is not offered, and always fails.
uint32_t ZantTliPoll(uint32_t ulAssocId, net::Readiness wanted, net::Readiness& ready);

// Up to four IPv4 addresses of this machine, loopback last, with port 0.
uint32_t ZantTliGetLocalIpAddr(ZantSockAddr& sEndPoint);

// Both convert the first address only.
net::SockAddr ZantTliEndPointToSockAddr(const ZantSockAddr& sEndPoint);
void ZantTliSockAddrToEndPoint(const net::SockAddr& sAddr, ZantSockAddr& sEndPoint);

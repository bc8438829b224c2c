// Pulling the data that the receive-data callback has announced.
#pragma once

#include <cstdint>

#include "socket/core/types.h"

namespace zant {

inline constexpr uint32_t kPullDone = 0;
inline constexpr uint32_t kPullNothing = 1;
inline constexpr uint32_t kPullNotSetUp = 2;
inline constexpr uint32_t kPullRefused = 3;
inline constexpr uint32_t kPullFailed = 4;  // Also a datagram that is larger than the room.
inline constexpr uint32_t kPullTlsNotReadable = 8;
inline constexpr uint32_t kPullTlsPeerClosed = 9;
inline constexpr uint32_t kPullTlsClosed = 10;
inline constexpr uint32_t kPullTlsFault = 11;
inline constexpr uint32_t kPullEmptyDatagram = 12;

}  // namespace zant

// With RecvMode::DataIndication, `*ppucData` and `*pulLength` are the caller's buffer and its room, and `psRemoteAddr`
// becomes the sender of a connectionless datagram. With AnnounceAndPull both are set to a message in the link's receive
// buffer, which is valid until the link's next read.
uint32_t ZantRecvData(uint32_t ulAppConnectId, uint32_t ulSocketId, uint32_t ulLinkEstTime, ZantSockAddr* psLocalAddr,
                      ZantSockAddr* psRemoteAddr, zant::Protocol* pulTlProtocolType, uint32_t* pulTime,
                      uint32_t* pulLength, uint8_t** ppucData, ZantRecvDataInfo* pstRecvDataInfo = nullptr);

// Sending. Messages leave a link in the order in which they were given.
#pragma once

#include <cstdint>

#include "socket/core/types.h"

namespace zant {

// The results of ZantSendData and ZantUDPSendto.
inline constexpr uint32_t kSendDone = 0;
// No failure: the message, or its rest, is queued and exactly one send result will follow. On a link without a send
// buffer it means that only a part was written.
inline constexpr uint32_t kSendQueued = 1;
inline constexpr uint32_t kSendNotSetUp = 2;
inline constexpr uint32_t kSendWriteFailed = 4;
inline constexpr uint32_t kSendRefused = 5;
inline constexpr uint32_t kSendNotWritable = 6;
inline constexpr uint32_t kSendOverLong = 7;
inline constexpr uint32_t kSendStoreFull = 8;
inline constexpr uint32_t kSendBadPacket = 9;
inline constexpr uint32_t kSendNoLink = 10;
inline constexpr uint32_t kSendTlsClosed = 11;
inline constexpr uint32_t kSendTlsFault = 12;
inline constexpr uint32_t kSendShutDown = 13;
inline constexpr uint32_t kSendWouldBlock = 15;

inline constexpr uint32_t kMaxRetrieveNum = 100;

}  // namespace zant

// The link is named by `ulLinkId` alone. The next four values come back in the send result. With dynamic buffers,
// `pucData` and `ulLength` are the user's packet; otherwise they are bytes, which are not changed. A refused message is
// not kept. If a part of it had left already, the stream is broken and the link is taken down before this returns.
uint32_t ZantSendData(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime, uint32_t ulAppContextId,
                      uint32_t ulAppDataCbId, uint32_t ulSendTime, uint32_t ulPrior, uint32_t ulLength, void* pucData,
                      uint32_t* pulSendLen, void* pvPara = nullptr);

// Sends one datagram from the connectionless UDP link on `psLocalAddr`. It is never queued, and no send result follows.
uint32_t ZantUDPSendto(uint32_t ulAppContextId, uint32_t ulAppDataCbId, uint32_t ulSendTime, uint32_t ulPrior,
                       const ZantSockAddr* psLocalAddr, const ZantSockAddr* psRemoteAddr, uint32_t ulLength,
                       const void* pucData, void* pvPara = nullptr);

struct ZantUnSndDataInfo {
  uint32_t ulAppContextId;
  uint32_t ulAppDataCbId;
  uint32_t ulSendTime;
};

// Takes the oldest queued messages back from a link that is not set up, at most zant::kMaxRetrieveNum at a time. They
// get no send result.
uint32_t ZantRetrieveUnSndDataInfo(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime,
                                   uint32_t ulDataNum, ZantUnSndDataInfo* psContent, uint32_t* pulOutDataNum,
                                   uint32_t* pulRemainDataNum, void* pvPara = nullptr);

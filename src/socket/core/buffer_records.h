// The heads of a link's send and receive buffers. The link's lock guards them all.
#pragma once

#include <cstdint>

#include "socket/core/types.h"

// What every kind of send store remembers about a message.
struct ZantSendMsgInfo {
  uint32_t ulAppContextId = zant::kNone;
  uint32_t ulDataId = zant::kNone;
  uint32_t ulSendTime = zant::kNone;
  uint32_t ulPrior = zant::kNone;  // Stored only: messages leave in the order given.
  uint32_t ulInBufferTime = zant::kNone;
  uint32_t ulDataLen = zant::kNone;
};

// Stands before each message's bytes in the static ring. It is not aligned there, so it is copied in and out.
struct ZantSendBuffMsg {
  ZantSendMsgInfo sInfo;
  uint32_t psNext = 0;  // Where the next message starts, as an offset from psBuffStart.
};
static_assert(sizeof(ZantSendBuffMsg) == 28, "the fill that a user reads counts this header");

// The static ring. A message lies in it whole and never wraps; ulMsgNum tells a full ring from an empty one.
struct ZantSendBuffHead {
  uint32_t ulMsgNum = 0;
  uint32_t ulSendedLen = 0;  // Bytes of the oldest message that have left.
  uint8_t* psBuffStart = nullptr;
  uint8_t* psSet = nullptr;   // Just past the newest message.
  uint8_t* psGet = nullptr;   // The oldest message.
  uint8_t* psLast = nullptr;  // The newest message.
  uint32_t ulFreeLen = 0;     // Contiguous room at psSet.
  uint32_t ulAreaLen = 0;     // The user's buffer size when the link was made, plus one header.
};

// One message that is too large for the ring. Its bytes follow this header in the same block.
struct ZantHugeSendMsg {
  ZantSendMsgInfo sInfo;
  uint32_t ulSendedLen = 0;
};

struct ZantDynSendNode {
  ZantSendMsgInfo sInfo;  // ulDataLen is the packet length as the user counts it.
  ZantDynSendNode* psNext = nullptr;
  void* pucSendData = nullptr;  // The component's copy of the user's packet.
};

struct ZantDynSendBuffHead {
  uint32_t ulMsgNum = 0;
  uint32_t ulSendedLen = 0;  // Bytes of the first packet's data that have left.
  ZantDynSendNode* pFirstMsgNode = nullptr;
  ZantDynSendNode* pLastMsgNode = nullptr;
};

// A user's unused nodes. All links of the user share it, so the global lock guards it.
struct ZantDynIdleQueue {
  uint32_t ulIdleNodeNum = 0;
  ZantDynSendNode* pFirstDynIdleNode = nullptr;
  ZantDynSendNode* pLastDynIdleNode = nullptr;
};

// pucStart <= pucGet <= pucParse <= pucSet: consumed bytes, the message that waits to be pulled, unframed bytes, room.
struct ZantRecvBuffHead {
  uint8_t* pucStart = nullptr;
  uint8_t* pucGet = nullptr;
  uint8_t* pucParse = nullptr;
  uint8_t* pucSet = nullptr;
  uint32_t ulMsgLen = 0;
  uint32_t ulRecvTime = zant::kNone;
  uint32_t ulParseLen = 0;
  uint32_t ulFreeLen = 0;
  uint32_t ulExpectDataLen = 0;  // What the user needs to have piled up before it can take more.
  uint32_t ulAreaLen = 0;        // The user's buffer size when the link was made.
};

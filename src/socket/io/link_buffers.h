// Allocating, emptying and releasing the buffers of one link, whose lock the caller holds.
//
// Emptying a send store reports each message in it to the user as Emptied. The user may delete the link from that
// callback, so the caller tests the link again afterwards (zant::LinkWatch).
#pragma once

#include <cstdint>

#include "socket/core/link_record.h"

// The sizes are the user's of this moment. What was allocated before a failure stays with the link and is released with
// it.
uint32_t ZantAllocMemForNewSocket(uint32_t ulSuAppId, uint32_t ulSocketId);

uint32_t ZantInitLinkSndRcvBuffer(uint32_t ulSocketId);
uint32_t ZantInitLinkSndBuff(uint32_t ulSocketId);
uint32_t ZantInitLinkHugeSndBuff(uint32_t ulSocketId);
uint32_t ZantInitLinkRecvBuff(uint32_t ulSocketId);

// Reports what is left in a dynamic buffer; a static one is discarded.
uint32_t ZantFreeLinkSndRcvBuffer(uint32_t ulSocketId);

namespace zant {

// The messages that wait in the link's send stores, a held huge one included.
uint32_t QueuedMessageNum(const ZantSocketInfo& link);

// The bytes of the static ring between its oldest message and its write position.
uint32_t RingBytesInUse(const ZantSendBuffHead& ring);

}  // namespace zant

// The static send ring: where messages are placed, and how they leave.
#pragma once

#include <cstdint>

#include "socket/core/buffer_records.h"

namespace zant {

void ResetRing(ZantSendBuffHead& ring);

// Copies the message in. `sentLen` bytes of it have left already, which is possible only when the ring is empty.
uint32_t AppendToRing(ZantSendBuffHead& ring, const ZantSendMsgInfo& info, const void* data, uint32_t sentLen);

// The positions of a ring that empties stay where they are.
void RemoveOldestFromRing(ZantSendBuffHead& ring);

// `message` is psGet, or where another message's psNext leads.
ZantSendBuffMsg RingHeaderAt(const uint8_t* message);
inline uint8_t* RingDataAt(uint8_t* message) { return message + sizeof(ZantSendBuffMsg); }

}  // namespace zant

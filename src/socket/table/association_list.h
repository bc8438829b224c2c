// The sorted list that leads from an operating-system socket, or an SCTP association, to its link.
// Every function takes the global lock.
#pragma once

#include <cstdint>

#include "socket/core/types.h"

namespace zant {

// Set in the key of a TCP or UDP socket, so that it never meets an SCTP association with the same number.
inline constexpr uint32_t kSocketKeyBit = 0x80000000;

}  // namespace zant

// An association that is listed already passes to the new link.
void ZantDbAddAssocList(zant::Protocol ulTlProtocolType, uint32_t ulAssocId, uint32_t ulSocketId);

// Does nothing unless the entry names this link.
void ZantDbDelAssocList(zant::Protocol ulTlProtocolType, uint32_t ulAssocId, uint32_t ulSocketId);

void ZantDbModAssocList(zant::Protocol ulTlProtocolType, uint32_t ulAssocId, uint32_t ulNewSocketId);
uint32_t ZantDbGetSocketIdFromAssocId(zant::Protocol ulTlProtocolType, uint32_t ulAssocId, uint32_t& ulSocketId);

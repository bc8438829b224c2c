// The datagram that the receive task has read ahead from a datagram socket without a peer of its own, and announced,
// until its user pulls it. Reading it first spares asking the socket for the size of each datagram, before it is read
// and again after it. One slot serves every link: a user pulls what is announced to it during the announcement, and a
// link that finds the slot held by another is asked for the size of what waits instead. Each call is made under the
// link's lock.
#pragma once

#include <cstdint>
#include <span>

#include "platform/net/socket.h"
#include "socket/core/globals.h"

namespace zant {

// The largest payload that a UDP datagram carries over IPv4 or IPv6, rounded up: no datagram is cut short.
inline constexpr uint32_t kLargestDatagram = 65536;

enum class ReadAhead : uint8_t {
  Held,     // A datagram waits for the link in the slot; `length` may be kEmptyDatagram.
  Nothing,  // The socket had no datagram, or the read failed.
  Busy,     // The slot holds another link's datagram.
};

// By the receive task: the datagram that waits for this link, read now if none was.
ReadAhead ZantReadAheadDatagram(const ZantSocketInfo& link, uint32_t& length);

bool ZantHoldsReadAhead(const ZantSocketInfo& link);

// Hands the link's datagram to a pull and frees the slot. Returns false, and leaves `length` alone, when none waits;
// `fits` tells whether it did fit `room`: one that does not is lost, as the socket loses it.
bool ZantTakeReadAhead(const ZantSocketInfo& link, std::span<uint8_t> room, net::SockAddr& sender, uint32_t& length,
                       bool& fits);

// Drops the link's datagram, if it has one.
void ZantDropReadAhead(const ZantSocketInfo& link);

}  // namespace zant

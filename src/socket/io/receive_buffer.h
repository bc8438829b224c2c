// The bookkeeping of a link's receive buffer, and the framing of a TCP stream in it. The caller holds the link's lock.
#pragma once

#include <cstdint>
#include <span>

#include "socket/core/link_record.h"

namespace zant {

// A read leaves this much room, so that a user can terminate a message in place.
inline constexpr uint32_t kRecvReserve = 2;

// Whether the lengths agree with the pointers. The debug control can write the lengths.
bool IsConsistent(const ZantRecvBuffHead& buffer);

// Forgets every byte.
void ClearBytes(ZantRecvBuffHead& buffer);

// Moves the unframed bytes to the start. Everything before them is consumed.
void Compact(ZantRecvBuffHead& buffer);

// Where the next read goes.
std::span<uint8_t> RoomOf(const ZantRecvBuffHead& buffer);
void NoteBytesRead(ZantRecvBuffHead& buffer, uint32_t count);

bool CanEverHold(const ZantRecvBuffHead& buffer, uint32_t messageLen);

// Marks the next unframed bytes as a message that waits to be taken.
void FrameMessage(ZantRecvBuffHead& buffer, uint32_t length);

// Consumes the waiting message. Its bytes stay where they are until the next read.
std::span<uint8_t> TakeMessage(ZantRecvBuffHead& buffer);

enum class Framing { Message, Incomplete, ParseFailure, TooLarge, LinkGone };

// Makes sure that a message waits, asking the user's stream-convert callback if none does. The two failures are counted
// and reported to the user, who may delete the link; the caller logs them. `length` is what the user has answered.
Framing FrameNextMessage(ZantSocketInfo& link, uint32_t& length);

}  // namespace zant

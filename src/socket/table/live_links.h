// The ids of the records that are handed out, one bit each, so that the tick's walks pass over the free records of
// the table without reading them. A bit is set as its record is handed out and cleared as it comes back; a walk reads
// the bits without a lock.
#pragma once

#include <bit>
#include <cstdint>

#include "socket/core/atomic.h"
#include "socket/core/globals.h"

using ZantLiveWord = zant::Atomic<uint64_t>;

extern ZantLiveWord* gpsZantLiveLinks;  // Allocated with the socket table, MaxSocketNum() bits.

// A set bit is no promise: the walk still asks the record whether it is in use, under its lock where that counts.
void ZantMarkLinkLive(uint32_t ulSocketId);
void ZantMarkLinkFree(uint32_t ulSocketId);
void ZantForgetLiveLinks();

namespace zant {

inline constexpr uint32_t kLiveWordBits = 64;

inline uint32_t LiveWordNum() { return (MaxSocketNum() + kLiveWordBits - 1) / kLiveWordBits; }

// Visits the ids in use, lowest first. A link handed out during the walk may be left for the next one.
template <typename Visit>
void ForEachLiveLink(Visit visit) {
  for (uint32_t word = 0; gpsZantLiveLinks != nullptr && word < LiveWordNum(); ++word) {
    for (uint64_t bits = gpsZantLiveLinks[word].load(); bits != 0; bits &= bits - 1) {
      visit(word * kLiveWordBits + static_cast<uint32_t>(std::countr_zero(bits)));
    }
  }
}

}  // namespace zant

// A shorter way into a buffer memory, for code that makes very many small allocations in a row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "base/memory.h"

// The zeroed bytes that are left in a buffer memory's current page.
struct SipMmRoom {
  static constexpr size_t kAlignment = 8;

  char* pcWrite;
  size_t ulLeft;

  static constexpr size_t Aligned(size_t size) { return (size + kAlignment - 1) & ~(kAlignment - 1); }

  // `size` is not 0. When it does not fit, the control point's own function has to be asked.
  bool Fits(size_t size) const { return Aligned(size) <= ulLeft; }
  void* Take(size_t size) {
    ulLeft -= Aligned(size);
    return std::exchange(pcWrite, pcWrite + Aligned(size));
  }
};

// Any other kind of control point has a room in which nothing ever fits.
inline SipMmRoom& SipMmRoomOf(const SipMemCp* memCp) {
  static SipMmRoom none{};  // Never written.
  return memCp != nullptr && memCp->fnAlloc == SipMmBufMemAlloc ? *static_cast<SipMmRoom*>(memCp->ctrl) : none;
}

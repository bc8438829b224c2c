#include "socket/io/read_ahead.h"

#include <algorithm>
#include <array>

#include "socket/core/atomic.h"
#include "socket/tli/tli.h"

namespace zant {
namespace {

// The owner and its incarnation are atomic, since a link looks at them while another link's lock is held; the rest is
// written and read only under the owner's lock.
struct Slot {
  Atomic<uint32_t> ulLinkId = kNone;
  Atomic<uint64_t> ullGeneration = 0;
  uint32_t ulLength = 0;
  net::SockAddr sSender;
  std::array<uint8_t, kLargestDatagram> aucBytes{};
};

Slot gSlot;

bool IsOwner(const ZantSocketInfo& link) {
  return gSlot.ulLinkId == IdOf(link) && gSlot.ullGeneration == link.ullGeneration;
}

// A slot whose owner has been deleted, or whose record now holds another link, is free.
bool IsFree() {
  const uint32_t owner = gSlot.ulLinkId;
  return owner == kNone || owner >= MaxSocketNum() || LinkAt(owner).ullGeneration != gSlot.ullGeneration;
}

void Free() { gSlot.ulLinkId = kNone; }

}  // namespace

ReadAhead ZantReadAheadDatagram(const ZantSocketInfo& link, uint32_t& length) {
  if (IsOwner(link)) {
    length = gSlot.ulLength;
    return ReadAhead::Held;
  }
  if (!IsFree()) return ReadAhead::Busy;
  uint32_t count = 0;
  if (ZantTliRecvWaiting(link.ulShrAssocId, gSlot.aucBytes, gSlot.sSender, count) != kSuccess || count == 0) {
    return ReadAhead::Nothing;
  }
  gSlot.ulLength = count;
  gSlot.ullGeneration = link.ullGeneration;
  gSlot.ulLinkId = IdOf(link);
  length = count;
  return ReadAhead::Held;
}

bool ZantHoldsReadAhead(const ZantSocketInfo& link) { return IsOwner(link); }

bool ZantTakeReadAhead(const ZantSocketInfo& link, std::span<uint8_t> room, net::SockAddr& sender, uint32_t& length,
                       bool& fits) {
  if (!IsOwner(link)) return false;
  const uint32_t count = gSlot.ulLength;
  const uint32_t bytes = count == kEmptyDatagram ? 0 : count;
  fits = bytes <= room.size();
  length = fits ? count : 0;
  if (fits) {
    std::copy_n(gSlot.aucBytes.begin(), bytes, room.begin());
    sender = gSlot.sSender;
  }
  Free();
  return true;
}

void ZantDropReadAhead(const ZantSocketInfo& link) {
  if (IsOwner(link)) Free();
}

}  // namespace zant

/*
 * Keeps messages in one fixed area, each as a header followed by its bytes, with the oldest at
 * psGet and new ones placed from psSet on. A message is not split at the end of the area but goes
 * to the start instead, and psNext in each header leads to the following message wherever it lies.
 */
#include "socket/io/send_ring.h"

#include <cstring>

#include "socket/core/log.h"
#include "socket/io/link_buffers.h"

namespace zant {
namespace {

constexpr char kLogSource[] = "ZantSendRecv";

uint32_t OffsetOf(const ZantSendBuffHead& ring, const uint8_t* position) {
  return static_cast<uint32_t>(position - ring.psBuffStart);
}

// The newest messages lie at the start of the area, below the oldest.
bool IsWrapped(const ZantSendBuffHead& ring) { return ring.ulMsgNum != 0 && ring.psGet >= ring.psSet; }

void UpdateFreeLen(ZantSendBuffHead& ring) {
  ring.ulFreeLen = (IsWrapped(ring) ? OffsetOf(ring, ring.psGet) : ring.ulAreaLen) - OffsetOf(ring, ring.psSet);
}

// need has 64 bits, so a length near the 32-bit limit plus the header does not wrap and seem to
// fit. With an area of 1000, psGet at 400 and psSet at 900, a need of 300 goes to the start.
uint8_t* FindPlace(const ZantSendBuffHead& ring, uint64_t need) {
  const uint32_t end = IsWrapped(ring) ? OffsetOf(ring, ring.psGet) : ring.ulAreaLen;
  if (OffsetOf(ring, ring.psSet) + need <= end) return ring.psSet;
  return !IsWrapped(ring) && need <= OffsetOf(ring, ring.psGet) ? ring.psBuffStart : nullptr;
}

// Message lengths can leave a header unaligned, so it is copied and not accessed in place.
void WriteHeader(uint8_t* message, const ZantSendBuffMsg& header) { std::memcpy(message, &header, sizeof header); }

}  // namespace

void ResetRing(ZantSendBuffHead& ring) {
  ring.ulMsgNum = 0;
  ring.ulSendedLen = 0;
  ring.psSet = ring.psGet = ring.psLast = ring.psBuffStart;
  UpdateFreeLen(ring);
}

uint32_t AppendToRing(ZantSendBuffHead& ring, const ZantSendMsgInfo& info, const void* data, uint32_t sentLen) {
  uint8_t* const place = FindPlace(ring, uint64_t{info.ulDataLen} + sizeof(ZantSendBuffMsg));
  if (place == nullptr && IsWrapped(ring) && ring.psGet == ring.psSet) {
    return ZANT_FAIL(Error::SendRingFull, "The static send buff is used up or NULL.");
  }
  if (place == nullptr) return ZANT_FAIL(Error::SendRingFull, "The static send buff is used up.");

  uint8_t* const end = RingDataAt(place) + info.ulDataLen;
  WriteHeader(place, {info, OffsetOf(ring, end)});
  gsZantDbSocketGlobal.sOsFunc.pfMemCpy(RingDataAt(place), info.ulDataLen, data, info.ulDataLen);
  if (ring.ulMsgNum == 0) {
    ring.ulSendedLen = sentLen;
    ring.psGet = place;
  } else {
    // The new message may lie at the start and not at psSet, so the previous header is pointed at
    // its real place.
    WriteHeader(ring.psLast, {RingHeaderAt(ring.psLast).sInfo, OffsetOf(ring, place)});
  }
  ++ring.ulMsgNum;
  ring.psLast = place;
  ring.psSet = end;
  UpdateFreeLen(ring);
  return kSuccess;
}

void RemoveOldestFromRing(ZantSendBuffHead& ring) {
  ring.psGet = ring.psBuffStart + RingHeaderAt(ring.psGet).psNext;
  --ring.ulMsgNum;
  ring.ulSendedLen = 0;
  UpdateFreeLen(ring);
}

ZantSendBuffMsg RingHeaderAt(const uint8_t* message) {
  ZantSendBuffMsg header;
  std::memcpy(&header, message, sizeof header);
  return header;
}

uint32_t RingBytesInUse(const ZantSendBuffHead& ring) {
  const uint32_t get = OffsetOf(ring, ring.psGet);
  const uint32_t set = OffsetOf(ring, ring.psSet);
  // A tail left unused at the end of the area counts as in use.
  return IsWrapped(ring) ? ring.ulAreaLen - (get - set) : set - get;
}

}  // namespace zant

/*
 * Sets and clears one bit per link id with atomic operations, so that threads changing
 * neighbouring ids in the same word do not lose each other's updates.
 */
#include "socket/table/live_links.h"

#include <algorithm>

using namespace zant;

ZantLiveWord* gpsZantLiveLinks = nullptr;

namespace {

// Id 70 is bit 6 of word 1.
uint64_t BitOf(uint32_t id) { return uint64_t{1} << (id % kLiveWordBits); }

ZantLiveWord& WordOf(uint32_t id) { return gpsZantLiveLinks[id / kLiveWordBits]; }

}  // namespace

void ZantMarkLinkLive(uint32_t ulSocketId) { WordOf(ulSocketId).fetch_or(BitOf(ulSocketId)); }

void ZantMarkLinkFree(uint32_t ulSocketId) { WordOf(ulSocketId).fetch_and(~BitOf(ulSocketId)); }

void ZantForgetLiveLinks() {
  if (gpsZantLiveLinks != nullptr) std::fill_n(gpsZantLiveLinks, LiveWordNum(), ZantLiveWord{});
}

/*
 * Keeps a list as a pool-held array of item pointers, which setting an item may grow and removing
 * one closes up, without copying or freeing the items themselves.
 */
#include "sdp/core/list.h"

#include <algorithm>

namespace {

constexpr size_t kGrowthStep = 5;

uint32_t Grow(SdpPool& pool, SdpAnyList& list) {
  // Computed in size_t so that the sum cannot wrap: from 0 the capacity climbs by 5 to 65535, and
  // the next step, 65540, is refused.
  const size_t capacity = list.usCapacity + kGrowthStep;
  if (capacity > UINT16_MAX) return kSdpNoMemory;
  void* items = SdpPoolRealloc(pool, list.ppvItems, list.usCapacity * sizeof(void*), capacity * sizeof(void*));
  if (items == nullptr) return kSdpNoMemory;
  list.ppvItems = static_cast<void**>(items);
  list.usCapacity = static_cast<uint16_t>(capacity);
  return kSdpOk;
}

}  // namespace

uint32_t SdpListSetItem(SdpPool& pool, SdpAnyList& list, void* item, uint16_t* position) {
  if (item == nullptr) return kSdpBadArgument;
  if (list.Names(position)) {
    list.ppvItems[*position] = item;
    return kSdpOk;
  }
  if (list.usCount == list.usCapacity) SIP_TRY(Grow(pool, list));
  if (position != nullptr) *position = list.usCount;
  list.ppvItems[list.usCount++] = item;
  return kSdpOk;
}

uint32_t SdpListRemove(SdpAnyList& list, uint16_t index) {
  if (index >= list.usCount) return kSdpNoSuchItem;
  // With 4 items and index 1, slots 2 and 3 move to 1 and 2, so later items change index.
  std::copy(list.ppvItems + index + 1, list.ppvItems + list.usCount, list.ppvItems + index);
  list.ppvItems[--list.usCount] = nullptr;
  return kSdpOk;
}

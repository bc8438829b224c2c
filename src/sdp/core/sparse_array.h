// An array of pointers by index with empty slots between them, as the registry uses. It does not own its items.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/util/result.h"
#include "sdp/core/callbacks.h"
#include "sdp/core/result.h"

namespace sdp {

// The values behind SdpOption, with their defaults.
struct Options {
  uint16_t usMapSize = 256;
  uint16_t usFirstCapacity = 20;
  uint16_t usGrowthStep = 20;
  uint16_t usIndexLimit = 1024;
  uint16_t usInstanceSlots = 8;
  uint16_t usAppendLineEnd = 0;
  uint16_t usReserved = 0;
};

inline constinit Options gOptions;

}  // namespace sdp

template <class Item>
struct SdpArr {
  SdpCallbacks stCallbacks;
  uint16_t usCapacity = 0;
  uint16_t usCount = 0;
  Item** ppSlots = nullptr;

  Item* At(size_t index) const { return index < usCapacity ? ppSlots[index] : nullptr; }
};

template <class Item>
uint16_t SdpArrGetCount(const SdpArr<Item>& array) {
  return array.usCount;
}

template <class Item>
const SdpCallbacks& SdpArrGetAlloc(const SdpArr<Item>& array) {
  return array.stCallbacks;
}

// Keeps the old slots when there is no memory.
template <class Item>
uint32_t SdpArrRealloc(SdpArr<Item>& array, uint16_t capacity) {
  if (capacity <= array.usCapacity) return kSdpOk;
  const SdpCallbacks& callbacks = SdpArrGetAlloc(array);
  Item** slots = callbacks.NewZeroed<Item*>(capacity * sizeof(Item*));
  if (slots == nullptr) return kSdpNoMemory;
  if (array.ppSlots != nullptr) {
    callbacks.pfnCopy(slots, capacity * sizeof(Item*), array.ppSlots, array.usCapacity * sizeof(Item*));
  }
  callbacks.Release(array.ppSlots);
  array.ppSlots = slots;
  array.usCapacity = capacity;
  return kSdpOk;
}

template <class Item>
uint32_t SdpArrCreate(SdpArr<Item>& array, uint16_t capacity, const SdpCallbacks& callbacks) {
  if (capacity == 0) return kSdpBadArgument;
  array = {callbacks};
  return SdpArrRealloc(array, capacity);
}

template <class Item>
void SdpArrDestroy(SdpArr<Item>& array) {
  array.stCallbacks.Release(array.ppSlots);
  array = {};
}

template <class Item>
uint32_t SdpArrInsert(SdpArr<Item>& array, uint16_t index, Item& item) {
  if (index >= sdp::gOptions.usIndexLimit) return kSdpBadArgument;
  if (index >= array.usCapacity) {
    uint32_t capacity = array.usCapacity;
    while (capacity <= index) capacity += sdp::gOptions.usGrowthStep;
    SIP_TRY(SdpArrRealloc(array, static_cast<uint16_t>(std::min<uint32_t>(capacity, sdp::gOptions.usIndexLimit))));
  }
  if (array.ppSlots[index] != nullptr) return kSdpAlreadyPresent;
  array.ppSlots[index] = &item;
  ++array.usCount;
  return kSdpOk;
}

// `item` is null for an empty slot.
template <class Item>
uint32_t SdpArrRemove(SdpArr<Item>& array, uint16_t index, Item*& item) {
  if (index >= array.usCapacity) return kSdpBadArgument;
  if (array.usCount == 0) return kSdpFailed;
  item = array.ppSlots[index];
  array.ppSlots[index] = nullptr;
  if (item != nullptr) --array.usCount;
  return kSdpOk;
}

template <class Item>
uint32_t SdpArrFindFree(const SdpArr<Item>& array, uint16_t& index) {
  for (index = 0; index < array.usCapacity; ++index) {
    if (array.ppSlots[index] == nullptr) return kSdpOk;
  }
  index = UINT16_MAX;
  return kSdpNoSuchItem;
}

// Calls visit(item, index) and stops at the first failure.
template <class Item, class Visit>
uint32_t SdpArrForEach(const SdpArr<Item>& array, Visit visit) {
  for (uint16_t index = 0; index < array.usCapacity; ++index) {
    if (array.ppSlots[index] != nullptr) SIP_TRY(visit(*array.ppSlots[index], index));
  }
  return kSdpOk;
}

namespace sdp {

// Destroys an array whose items came from its own allocator. `empty` releases what an item holds.
template <class Item, class Empty>
void DestroyWithItems(SdpArr<Item>& array, Empty empty) {
  SdpArrForEach(array, [&](Item& item, uint16_t) {
    empty(item);
    array.stCallbacks.Release(&item);
    return kSdpOk;
  });
  SdpArrDestroy(array);
}

template <class Item>
void DestroyWithItems(SdpArr<Item>& array) {
  DestroyWithItems(array, [](Item&) {});
}

}  // namespace sdp

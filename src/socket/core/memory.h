// The socket component's memory, which comes from its user's operating-system table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "socket/core/globals.h"

namespace zant {

// `count` records with their default values, or null.
template <typename T>
T* Allocate(size_t count = 1) {
  auto* records = static_cast<T*>(gsZantDbSocketGlobal.sOsFunc.pfMemAlloc(sizeof(T) * count));
  for (size_t i = 0; records != nullptr && i < count; ++i) new (records + i) T();
  return records;
}

// Bytes that are not cleared, or null.
inline uint8_t* AllocateBytes(size_t count) {
  return static_cast<uint8_t*>(gsZantDbSocketGlobal.sOsFunc.pfMemAlloc(count));
}

// Frees the block, if there is one, and clears the pointer.
template <typename T>
void Release(T*& block) {
  if (block != nullptr) gsZantDbSocketGlobal.sOsFunc.pfMemFree(block);
  block = nullptr;
}

inline void CountAllocated(size_t bytes) { gsZantDbSocketGlobal.ulMemAllocSize += static_cast<uint32_t>(bytes); }
inline void CountReleased(size_t bytes) { gsZantDbSocketGlobal.ulMemAllocSize -= static_cast<uint32_t>(bytes); }

}  // namespace zant

// Heap memory tagged with the caller's file and line, so that a block left behind can be traced to its maker.
#pragma once

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <memory>
#include <new>

// Return null when memory has run out. A block is aligned for any type. All three are safe from any thread.
void* ZELM_MemMallocD(size_t size, const char* file = __builtin_FILE(), int line = __builtin_LINE());
void* ZELM_MemMallocSetNull(size_t size, const char* file = __builtin_FILE(), int line = __builtin_LINE());
void ZELM_MemFreeD(void* block);

struct OsDelete {
  template <typename T>
  void operator()(T* object) const {
    object->~T();
    ZELM_MemFreeD(object);
  }
};

template <typename T>
using OsPtr = std::unique_ptr<T, OsDelete>;

// A value-initialised object in tagged memory, or null.
template <typename T>
OsPtr<T> OsNew(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  void* block = ZELM_MemMallocD(sizeof(T), file, line);
  return OsPtr<T>(block != nullptr ? new (block) T() : nullptr);
}

// A default-initialised object, for one that is written whole before it is read: a plain record is left unset
// rather than cleared. Null when memory has run out.
template <typename T>
OsPtr<T> OsNewForOverwrite(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  void* block = ZELM_MemMallocD(sizeof(T), file, line);
  return OsPtr<T>(block != nullptr ? new (block) T : nullptr);
}

// Sees every request before it is served; false makes it fail.
using OsAllocationGate = bool (*)(size_t size, const char* file, int line);
void OsSetAllocationGate(OsAllocationGate gate);

// The number of blocks allocated and not yet freed.
size_t OsLiveBlockCount();

// For a store that serves blocks from memory of its own: the gate sees the request, and the block counts as live until
// it is retired, as one of ZELM_MemMallocD's does. False when the gate refuses it.
bool OsAdmitBlock(size_t size, const char* file = __builtin_FILE(), int line = __builtin_LINE());
void OsRetireBlock();

#if defined(__SANITIZE_ADDRESS__)
#define OS_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OS_ADDRESS_SANITIZED 1
#endif
#endif
// What such a store leaves unused after each block under the address sanitizer, so that a write past its end is caught.
#ifdef OS_ADDRESS_SANITIZED
constexpr size_t kOsBlockGuardSize = 2 * alignof(std::max_align_t);
#else
constexpr size_t kOsBlockGuardSize = 0;
#endif

// Under the address sanitizer a block of such a store may be touched only between showing and hiding it, as heap
// memory between its allocation and its release; elsewhere both do nothing. Showing also hides the guard behind it.
inline void OsShowBlock(void* block, size_t size) {
  ASAN_UNPOISON_MEMORY_REGION(block, size);
  ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + size, kOsBlockGuardSize);
}
inline void OsHideBlock(void* block, size_t size) { ASAN_POISON_MEMORY_REGION(block, size); }

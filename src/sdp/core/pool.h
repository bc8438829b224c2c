// The growable pool that holds everything of one SDP body. Nothing in it is freed on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "sdp/core/callbacks.h"
#include "sdp/core/text.h"

struct SdpPoolBlock;

// The head of the pool's control block; the bytes after it belong to the pool's creator.
struct SdpPool {
  uint32_t ulTag;
  uint32_t ulRefCount;
  SdpAllocFn pfnAlloc;
  SdpFreeFn pfnFree;
  SdpFillFn pfnFill;
  SdpCopyFn pfnCopy;
  uint32_t ulInitialBlockSize;
  uint32_t ulMaxBlockSize;
  uint32_t ulBlockCount;
  uint32_t aulUser[2];
  SdpPoolBlock* pstBlocks;  // Ordered by free bytes, most first.
};

uint32_t SdpPoolCreate(const SdpCallbacks& callbacks, uint32_t initialBlockSize, uint32_t maxBlockSize,
                       uint32_t controlSize, SdpPool*& pool);
uint32_t SdpPoolAddRef(SdpPool& pool);
void SdpPoolRelease(SdpPool& pool);
uint32_t SdpPoolUsed(const SdpPool& pool);

// Zero-filled. Null when memory is out or the request does not fit a block of the maximum size.
void* SdpPoolAlloc(SdpPool& pool, size_t size);
// Whether a request of `size` bytes fits a block of the maximum size, so that only a lack of memory can refuse it.
bool SdpPoolCanHold(const SdpPool& pool, size_t size);
// What a block of the pool holds before its data.
constexpr size_t kSdpPoolBlockHeader = alignof(std::max_align_t);
// What the pool holds are records of numbers and pointers, and texts: every request is rounded to this alignment.
constexpr size_t kSdpPoolAlignment = alignof(void*);

// Whether a request of `size` bytes fits a block of the initial size, which the pool's creator may keep at hand.
inline bool SdpPoolFitsInitialBlock(const SdpPool& pool, size_t size) {
  return size + alignof(void*) + kSdpPoolBlockHeader <= pool.ulInitialBlockSize;
}
void* SdpPoolRealloc(SdpPool& pool, void* old, size_t oldSize, size_t newSize);

// Creates a zero-filled record.
template <class Record>
uint32_t SdpPoolNew(SdpPool& pool, Record*& record) {
  static_assert(std::is_trivially_copyable_v<Record>);
  static_assert(alignof(Record) <= kSdpPoolAlignment, "the pool rounds every request to its alignment alone");
  record = static_cast<Record*>(SdpPoolAlloc(pool, sizeof(Record)));
  return record != nullptr ? kSdpOk : kSdpNoMemory;
}

// All three refuse an empty text. SdpPoolStrNew creates the string record when there is none.
uint32_t SdpPoolStrDup(SdpPool& pool, const char* bytes, size_t length, SdpStr& copy);
inline uint32_t SdpPoolStrCopy(SdpPool& pool, std::string_view text, SdpStr& copy) {
  return SdpPoolStrDup(pool, text.data(), text.size(), copy);
}
uint32_t SdpPoolStrNew(SdpPool& pool, std::string_view text, SdpStr*& copy);

namespace sdp {

// A record that points at text has a member OwnTexts, which replaces what it points at by copies in the pool.
template <class... Parts>
uint32_t Own(SdpPool& pool, Parts&... parts) {
  uint32_t result = kSdpOk;
  ((result = result == kSdpOk ? parts.OwnTexts(pool) : result), ...);
  return result;
}

// A deep copy. `dest` is left alone on failure.
template <class Record>
uint32_t CopyRecord(SdpPool& pool, Record& dest, Record source) {
  if constexpr (requires { source.OwnTexts(pool); }) {
    if (uint32_t result = source.OwnTexts(pool); result != kSdpOk) return result;
  }
  dest = source;
  return kSdpOk;
}

template <class Record>
uint32_t CloneRecord(SdpPool& pool, const Record& source, Record*& clone) {
  const uint32_t result = SdpPoolNew(pool, clone);
  return result == kSdpOk ? CopyRecord(pool, *clone, source) : result;
}

}  // namespace sdp

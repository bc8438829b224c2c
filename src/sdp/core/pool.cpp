/*
 * Hands out zeroed memory from a chain of blocks and gives it back only when the last reference is
 * released. The blocks stand in order of free bytes, most first, so an allocation looks at the
 * first alone and makes a new block when that is too small. The pool's control block is the first
 * thing taken from its first block. Texts are copied in with a zero byte behind them.
 */
#include "sdp/core/pool.h"

#include <new>
#include <utility>

#include "platform/util/result.h"

// The data area follows the header.
struct alignas(std::max_align_t) SdpPoolBlock {
  uint32_t ulUsable;
  uint32_t ulFree;
  SdpPoolBlock* pstNext;

  void* Take(size_t size) {
    char* memory = reinterpret_cast<char*>(this + 1) + (ulUsable - ulFree);
    ulFree -= static_cast<uint32_t>(size);
    return memory;
  }
};

static_assert(sizeof(SdpPoolBlock) == kSdpPoolBlockHeader);

namespace {

constexpr uint32_t kLiveTag = 0x4D4D4350;
constexpr uint32_t kDeadTag = 0xDEADDEAD;

constexpr size_t Aligned(size_t size) { return (size + kSdpPoolAlignment - 1) / kSdpPoolAlignment * kSdpPoolAlignment; }

// Whether an aligned request fits a block of the maximum size, with the block's header.
constexpr bool FitsABlock(uint32_t maxSize, size_t request) { return request + sizeof(SdpPoolBlock) <= maxSize; }

// Every block is sized from the initial size again, so one large request does not inflate those after it. No byte of a
// block is handed out twice, so it is cleared once, whole.
SdpPoolBlock* NewBlock(SdpAllocFn allocate, SdpFillFn fill, uint32_t initialSize, uint32_t maxSize, size_t request) {
  if (!FitsABlock(maxSize, request)) return nullptr;
  const size_t needed = request + sizeof(SdpPoolBlock);
  // SdpPoolCreate refuses an initial size of 0, with which the doubling would never end. From
  // 1024, a request of 1500 needs 1516 bytes with a 16-byte header and gets a block of 2048.
  size_t size = initialSize;
  while (size < needed) size *= 2;
  size = Aligned(size);
  void* memory = size <= UINT32_MAX ? allocate(size) : nullptr;
  if (memory == nullptr) return nullptr;
  // Clearing comes before the header is written, which it would otherwise wipe.
  fill(memory, size, 0, size);
  const auto usable = static_cast<uint32_t>(size - sizeof(SdpPoolBlock));
  return new (memory) SdpPoolBlock{usable, usable, nullptr};
}

void InsertByFreeBytes(SdpPool& pool, SdpPoolBlock& block) {
  SdpPoolBlock** link = &pool.pstBlocks;
  while (*link != nullptr && (*link)->ulFree > block.ulFree) link = &(*link)->pstNext;
  block.pstNext = std::exchange(*link, &block);
}

// Kept out of line so that the usual allocation stays a few instructions.
[[gnu::noinline]] void* AllocFromNewBlock(SdpPool& pool, size_t size) {
  SdpPoolBlock* block = NewBlock(pool.pfnAlloc, pool.pfnFill, pool.ulInitialBlockSize, pool.ulMaxBlockSize, size);
  if (block == nullptr) return nullptr;
  ++pool.ulBlockCount;
  // The bytes are taken before the block joins the chain, because its place there goes by what is
  // left.
  void* memory = block->Take(size);
  InsertByFreeBytes(pool, *block);
  return memory;
}

}  // namespace

uint32_t SdpPoolCreate(const SdpCallbacks& callbacks, uint32_t initialBlockSize, uint32_t maxBlockSize,
                       uint32_t controlSize, SdpPool*& pool) {
  const bool callable = callbacks.pfnAlloc && callbacks.pfnFree && callbacks.pfnFill && callbacks.pfnCopy;
  if (!callable || initialBlockSize == 0 || maxBlockSize <= initialBlockSize || controlSize < sizeof(SdpPool) ||
      pool != nullptr) {
    return kSdpBadArgument;
  }
  SdpPoolBlock* block =
      NewBlock(callbacks.pfnAlloc, callbacks.pfnFill, initialBlockSize, maxBlockSize, Aligned(controlSize));
  if (block == nullptr) return kSdpNoMemory;
  pool = static_cast<SdpPool*>(block->Take(Aligned(controlSize)));
  *pool = {.ulTag = kLiveTag,
           .ulRefCount = 1,
           .pfnAlloc = callbacks.pfnAlloc,
           .pfnFree = callbacks.pfnFree,
           .pfnFill = callbacks.pfnFill,
           .pfnCopy = callbacks.pfnCopy,
           .ulInitialBlockSize = initialBlockSize,
           .ulMaxBlockSize = maxBlockSize,
           .ulBlockCount = 1,
           .pstBlocks = block};
  return kSdpOk;
}

uint32_t SdpPoolAddRef(SdpPool& pool) {
  if (pool.ulTag != kLiveTag) return kSdpBadArgument;
  ++pool.ulRefCount;
  return kSdpOk;
}

void SdpPoolRelease(SdpPool& pool) {
  if (pool.ulTag != kLiveTag || --pool.ulRefCount > 0) return;
  pool.ulTag = kDeadTag;
  const SdpFreeFn release = pool.pfnFree;  // The pool itself goes with one of the blocks.
  // The next pointer is read before the block that holds it is released.
  for (SdpPoolBlock* block = pool.pstBlocks; block != nullptr;) release(std::exchange(block, block->pstNext));
}

uint32_t SdpPoolUsed(const SdpPool& pool) {
  if (pool.ulTag != kLiveTag) return 0;
  uint32_t used = 0;
  for (const SdpPoolBlock* block = pool.pstBlocks; block != nullptr; block = block->pstNext) {
    // Rounded sizes count, and so does the creator's part of the control block; only the pool's
    // head is taken off below.
    used += block->ulUsable - block->ulFree;
  }
  return used - static_cast<uint32_t>(sizeof(SdpPool));
}

bool SdpPoolCanHold(const SdpPool& pool, size_t size) {
  // The size is compared before rounding, since rounding one near the top of size_t would wrap to
  // a small number.
  return size <= pool.ulMaxBlockSize && FitsABlock(pool.ulMaxBlockSize, Aligned(size));
}

void* SdpPoolAlloc(SdpPool& pool, size_t size) {
  if (pool.ulTag != kLiveTag || size > pool.ulMaxBlockSize) return nullptr;
  size = Aligned(size);
  SdpPoolBlock& first = *pool.pstBlocks;
  // No other block has more free bytes than the first, so when it is too small, all are.
  if (first.ulFree < size) return AllocFromNewBlock(pool, size);
  void* memory = first.Take(size);
  // With 104 and 80 bytes free, taking 40 leaves 64, so the block with 80 comes to the front.
  if (first.pstNext != nullptr && first.pstNext->ulFree > first.ulFree) {
    pool.pstBlocks = first.pstNext;
    InsertByFreeBytes(pool, first);
  }
  return memory;
}

void* SdpPoolRealloc(SdpPool& pool, void* old, size_t oldSize, size_t newSize) {
  if (pool.ulTag != kLiveTag) return nullptr;
  if (newSize <= oldSize) return old;
  // The old bytes stay taken until the pool goes; the new ones past `oldSize` are zero.
  void* memory = SdpPoolAlloc(pool, newSize);
  if (memory != nullptr && old != nullptr && oldSize != 0) pool.pfnCopy(memory, newSize, old, oldSize);
  return memory;
}

uint32_t SdpPoolStrDup(SdpPool& pool, const char* bytes, size_t length, SdpStr& copy) {
  if (bytes == nullptr || length == 0) return kSdpBadArgument;
  // The extra byte is already zero and ends the text; ulLen does not count it.
  auto* text = static_cast<char*>(SdpPoolAlloc(pool, length + 1));
  if (text == nullptr || pool.pfnCopy(text, length + 1, bytes, length) != 0) {
    copy = {};
    return kSdpNoMemory;
  }
  copy = {text, static_cast<uint32_t>(length)};
  return kSdpOk;
}

uint32_t SdpPoolStrNew(SdpPool& pool, std::string_view text, SdpStr*& copy) {
  SdpStr stored{};
  // The text is stored first, so that a failed copy leaves an existing record as it was.
  SIP_TRY(SdpPoolStrCopy(pool, text, stored));
  if (copy == nullptr) SIP_TRY(SdpPoolNew(pool, copy));
  *copy = stored;
  return kSdpOk;
}

uint32_t SdpStr::OwnTexts(SdpPool& pool) {
  // SdpPoolStrDup refuses an empty text, so that case is settled below as a success, dropping a
  // pointer that may lead outside the pool.
  if (ulLen != 0) return SdpPoolStrDup(pool, pcData, ulLen, *this);
  pcData = nullptr;
  return kSdpOk;
}

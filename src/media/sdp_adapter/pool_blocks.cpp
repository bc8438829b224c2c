#include "media/sdp_adapter/pool_blocks.h"

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/os/memory.h"

namespace {

struct alignas(std::max_align_t) StoredBlock {
  std::byte abData[media::kSdpPoolInitialSize + kOsBlockGuardSize];
};

using SlotBits = uint64_t;  // A set bit is a free block.
constexpr size_t kStoredBlocks = std::numeric_limits<SlotBits>::digits;

// Blocks are taken and given back by lock-free updates of the bits, which also order the use of a block's memory
// on one thread after its use on another.
StoredBlock store[kStoredBlocks];
std::atomic<SlotBits> freeBlocks{~SlotBits{0}};

void* TakeStored() {
  SlotBits free = freeBlocks.load(std::memory_order_relaxed);
  while (free != 0) {
    if (freeBlocks.compare_exchange_weak(free, free & (free - 1), std::memory_order_acquire,
                                         std::memory_order_relaxed)) {
      return &store[std::countr_zero(free)];
    }
  }
  return nullptr;
}

void GiveBack(size_t slot) { freeBlocks.fetch_or(SlotBits{1} << slot, std::memory_order_release); }

// The slot of a block of the store, or kStoredBlocks for memory of the heap.
size_t SlotOf(const void* memory) {
  const auto address = reinterpret_cast<uintptr_t>(memory);
  const auto first = reinterpret_cast<uintptr_t>(&store[0]);
  const uintptr_t offset = address - first;
  return address >= first && offset < sizeof store ? offset / sizeof(StoredBlock) : kStoredBlocks;
}

}  // namespace

void* media::SdpMemAlloc(size_t size) {
  void* block = size == kSdpPoolInitialSize ? TakeStored() : nullptr;
  if (block == nullptr) return ZELM_MemMallocD(size);
  if (!OsAdmitBlock(size)) {
    GiveBack(SlotOf(block));
    return nullptr;
  }
  OsShowBlock(block, size);
  return block;
}

void media::SdpMemFree(void* memory) {
  const size_t slot = SlotOf(memory);
  if (slot == kStoredBlocks) return ZELM_MemFreeD(memory);
  OsHideBlock(memory, kSdpPoolInitialSize);  // Before another thread may take it.
  OsRetireBlock();
  GiveBack(slot);
}

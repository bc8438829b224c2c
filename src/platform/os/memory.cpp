/*
 * Puts an optional gate before each allocation and keeps one count of live blocks, which heap
 * blocks share with those that a store admits and retires itself.
 */
#include "platform/os/memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<OsAllocationGate> allocationGate{nullptr};
std::atomic<size_t> liveBlocks{0};

}  // namespace

bool OsAdmitBlock(size_t size, const char* file, int line) {
  // Loaded once, so that the gate tested is the gate called even if another thread replaces it
  // meanwhile. The acquire pairs with the release in OsSetAllocationGate.
  const OsAllocationGate gate = allocationGate.load(std::memory_order_acquire);
  if (gate != nullptr && !gate(size, file, line)) return false;
  liveBlocks.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void OsRetireBlock() { liveBlocks.fetch_sub(1, std::memory_order_relaxed); }

void* ZELM_MemMallocD(size_t size, const char* file, int line) {
  const OsAllocationGate gate = allocationGate.load(std::memory_order_acquire);
  if (gate != nullptr && !gate(size, file, line)) return nullptr;
  void* block = std::malloc(size);
  // Counted only once malloc has succeeded, so a failed request needs no matching free.
  if (block != nullptr) liveBlocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void* ZELM_MemMallocSetNull(size_t size, const char* file, int line) {
  void* block = ZELM_MemMallocD(size, file, line);
  return block != nullptr ? std::memset(block, 0, size) : nullptr;
}

void ZELM_MemFreeD(void* block) {
  if (block == nullptr) return;
  liveBlocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(block);
}

void OsSetAllocationGate(OsAllocationGate gate) { allocationGate.store(gate, std::memory_order_release); }

size_t OsLiveBlockCount() { return liveBlocks.load(std::memory_order_relaxed); }

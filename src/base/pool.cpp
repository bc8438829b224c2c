#include "base/pool.h"

#include <algorithm>
#include <bit>

struct SipLstmListCp {
  uint32_t ulCount;
  uint32_t ulElementSize;
  uint32_t ulFreeCount;
  char* pcElements;
  uint32_t* pulFreeRing;  // The free indexes, ulFreeCount of them from ulHead on.
  uint8_t* pucUsedBits;
  uint32_t ulHead;
  SipLstmInUseFn pfnIsInUse;
  SipMemCp* pstMemCp;
};

namespace {

constexpr uint32_t kBitsPerByte = 8;

uint32_t BitmapSize(uint32_t count) { return (count - 1) / kBitsPerByte + 1; }
uint8_t BitOf(uint32_t index) { return static_cast<uint8_t>(1U << (index % kBitsPerByte)); }
void MarkUsed(SipLstmListCp& pool, uint32_t index) { pool.pucUsedBits[index / kBitsPerByte] |= BitOf(index); }

void MarkFree(SipLstmListCp& pool, uint32_t index) {
  pool.pucUsedBits[index / kBitsPerByte] &= static_cast<uint8_t>(~BitOf(index));
  pool.pulFreeRing[(uint64_t{pool.ulHead} + pool.ulFreeCount++) % pool.ulCount] = index;
}

void Refill(SipLstmListCp& pool, SipLstmInUseFn isInUse, uint32_t context) {
  std::fill_n(pool.pucUsedBits, BitmapSize(pool.ulCount), 0);
  pool.ulHead = pool.ulFreeCount = 0;
  for (uint32_t index = 0; index < pool.ulCount; ++index) {
    if (isInUse != nullptr && isInUse(context, index)) {
      MarkUsed(pool, index);
    } else {
      MarkFree(pool, index);
    }
  }
}

// The lowest used index that is not below `from`, or kSipNullU32.
uint32_t FindUsed(const SipLstmListCp& pool, uint32_t from) {
  for (uint32_t index = from; index < pool.ulCount; index += kBitsPerByte - index % kBitsPerByte) {
    const uint32_t bits = pool.pucUsedBits[index / kBitsPerByte] >> (index % kBitsPerByte);
    if (bits != 0) return index + static_cast<uint32_t>(std::countr_zero(bits));
  }
  return kSipNullU32;
}

}  // namespace

uint32_t SipLstmInitSipListWithArray(SipMemCp* memCp, uint32_t count, uint32_t elementSize, void* elements,
                                     SipLstmInUseFn isInUse, SipLstmListCp*& out) {
  out = nullptr;
  if (memCp == nullptr || count == 0 || elementSize == 0 || elements == nullptr) return kSipFailure;
  auto* pool = SipMmNew<SipLstmListCp>(memCp);
  if (pool == nullptr) return kSipFailure;
  *pool = {};
  pool->ulCount = count;
  pool->ulElementSize = elementSize;
  pool->pcElements = static_cast<char*>(elements);
  pool->pulFreeRing = SipMmNew<uint32_t>(memCp, count);
  pool->pucUsedBits = SipMmNew<uint8_t>(memCp, BitmapSize(count));
  pool->pfnIsInUse = isInUse;
  pool->pstMemCp = memCp;
  if (pool->pulFreeRing == nullptr || pool->pucUsedBits == nullptr) {
    SipLstmFreeSipList(pool);
    return kSipFailure;
  }
  Refill(*pool, nullptr, 0);
  out = pool;
  return kSipOk;
}

void SipLstmFreeSipList(SipLstmListCp*& pool) {
  if (pool == nullptr) return;
  SipMmDelete(pool->pstMemCp, pool->pulFreeRing);
  SipMmDelete(pool->pstMemCp, pool->pucUsedBits);
  SipMmDelete(pool->pstMemCp, pool);
}

uint32_t SipLstmCreateSipList(SipMemCp* memCp, uint32_t count, uint32_t elementSize, SipLstmInUseFn isInUse,
                              SipLstmListCp*& out) {
  out = nullptr;
  const uint64_t size = uint64_t{count} * elementSize;
  if (memCp == nullptr || size == 0 || size > UINT32_MAX) return kSipFailure;
  char* elements = SipMmNew<char>(memCp, static_cast<uint32_t>(size));
  const uint32_t result = SipLstmInitSipListWithArray(memCp, count, elementSize, elements, isInUse, out);
  if (result != kSipOk) SipMmDelete(memCp, elements);
  return result;
}

void SipLstmDestroySipList(SipLstmListCp*& pool) {
  if (pool == nullptr) return;
  SipMmDelete(pool->pstMemCp, pool->pcElements);
  SipLstmFreeSipList(pool);
}

uint32_t SipLstmGetFreeElement(SipLstmListCp* pool, void*& element, uint32_t& index) {
  index = kSipNullU32;
  if (SipLstmGetFreeCount(pool) != 0) {
    index = pool->pulFreeRing[pool->ulHead];
    pool->ulHead = (pool->ulHead + 1) % pool->ulCount;
    --pool->ulFreeCount;
    MarkUsed(*pool, index);
  }
  return SipLstmGetElement(pool, index, element);
}

uint32_t SipLstmFreeElement(SipLstmListCp* pool, uint32_t index) {
  if (!SipLstmIsElementUsed(pool, index)) return kSipFailure;
  MarkFree(*pool, index);
  return kSipOk;
}

uint32_t SipLstmGetElement(const SipLstmListCp* pool, uint32_t index, void*& element) {
  element = nullptr;
  if (index >= SipLstmGetTotalCount(pool)) return kSipFailure;
  element = pool->pcElements + size_t{index} * pool->ulElementSize;
  return kSipOk;
}

uint32_t SipLstmGetFirstElement(const SipLstmListCp* pool, uint32_t& index, void*& element) {
  index = pool != nullptr ? FindUsed(*pool, 0) : kSipNullU32;
  return SipLstmGetElement(pool, index, element);
}

uint32_t SipLstmGetNextElement(const SipLstmListCp* pool, uint32_t index, uint32_t& nextIndex, void*& element) {
  const uint32_t found = index < SipLstmGetTotalCount(pool) ? FindUsed(*pool, index + 1) : kSipNullU32;
  if (found != kSipNullU32) nextIndex = found;
  return SipLstmGetElement(pool, found, element);
}

uint32_t SipLstmGetFreeCount(const SipLstmListCp* pool) { return pool != nullptr ? pool->ulFreeCount : 0; }
uint32_t SipLstmGetTotalCount(const SipLstmListCp* pool) { return pool != nullptr ? pool->ulCount : 0; }

uint32_t SipLstmGetUsedCount(const SipLstmListCp* pool) {
  return SipLstmGetTotalCount(pool) - SipLstmGetFreeCount(pool);
}

bool SipLstmIsElementUsed(const SipLstmListCp* pool, uint32_t index) {
  return index < SipLstmGetTotalCount(pool) && (pool->pucUsedBits[index / kBitsPerByte] & BitOf(index)) != 0;
}

uint32_t SipLstmRebuildSipList(uint32_t context, SipLstmListCp* pool) {
  if (pool == nullptr) return kSipFailure;
  if (pool->pfnIsInUse != nullptr) Refill(*pool, pool->pfnIsInUse, context);
  return kSipOk;
}

// Fixed pools of control blocks. A block's id is its index; a freed index is handed out again only after every
// index that was free before it. A pool has no lock and never logs.
#pragma once

#include <cstdint>
#include <new>

#include "base/memory.h"

// Tells a pool that is being rebuilt whether an element is in use.
using SipLstmInUseFn = bool (*)(uint32_t context, uint32_t index);

struct SipLstmListCp;

// The elements stay the caller's. `isInUse` may be null.
uint32_t SipLstmInitSipListWithArray(SipMemCp* memCp, uint32_t count, uint32_t elementSize, void* elements,
                                     SipLstmInUseFn isInUse, SipLstmListCp*& out);
void SipLstmFreeSipList(SipLstmListCp*& pool);
// The same pair for a pool that allocates its own, zeroed, elements.
uint32_t SipLstmCreateSipList(SipMemCp* memCp, uint32_t count, uint32_t elementSize, SipLstmInUseFn isInUse,
                              SipLstmListCp*& out);
void SipLstmDestroySipList(SipLstmListCp*& pool);

// On failure the element is null and, except for SipLstmGetNextElement, the index is kSipNullU32.
uint32_t SipLstmGetFreeElement(SipLstmListCp* pool, void*& element, uint32_t& index);
uint32_t SipLstmFreeElement(SipLstmListCp* pool, uint32_t index);
uint32_t SipLstmGetElement(const SipLstmListCp* pool, uint32_t index, void*& element);  // Used or not.
uint32_t SipLstmGetFirstElement(const SipLstmListCp* pool, uint32_t& index, void*& element);
uint32_t SipLstmGetNextElement(const SipLstmListCp* pool, uint32_t index, uint32_t& nextIndex, void*& element);

uint32_t SipLstmGetFreeCount(const SipLstmListCp* pool);
uint32_t SipLstmGetUsedCount(const SipLstmListCp* pool);
uint32_t SipLstmGetTotalCount(const SipLstmListCp* pool);
bool SipLstmIsElementUsed(const SipLstmListCp* pool, uint32_t index);
// Asks the pool's callback about every element, after they were restored from a backup.
uint32_t SipLstmRebuildSipList(uint32_t context, SipLstmListCp* pool);

// A typed pool over static memory. Its elements are constructed by Create and live until Destroy; taking and
// freeing one leaves its contents alone. Destroy is explicit because the porting table must still be there.
template <typename T>
class SipPool {
 public:
  SipPool() = default;
  SipPool(const SipPool&) = delete;
  SipPool& operator=(const SipPool&) = delete;

  uint32_t Create(uint32_t count, SipLstmInUseFn isInUse = nullptr) {
    if (SipLstmCreateSipList(&gSipSysStaticMemCp, count, sizeof(T), isInUse, list_) != kSipOk) return kSipFailure;
    for (uint32_t index = 0; index < count; ++index) new (At(index)) T{};
    return kSipOk;
  }
  void Destroy() {
    for (uint32_t index = 0; index < Count(); ++index) At(index)->~T();
    SipLstmDestroySipList(list_);
  }

  // Null when none is free.
  T* Take(uint32_t& index) {
    void* element = nullptr;
    SipLstmGetFreeElement(list_, element, index);
    return static_cast<T*>(element);
  }
  uint32_t Free(uint32_t index) { return SipLstmFreeElement(list_, index); }

  // Null for an index outside the pool; Find also for one that is free.
  T* At(uint32_t index) const {
    void* element = nullptr;
    SipLstmGetElement(list_, index, element);
    return static_cast<T*>(element);
  }
  T* Find(uint32_t index) const { return IsUsed(index) ? At(index) : nullptr; }
  uint32_t IndexOf(const T& element) const { return static_cast<uint32_t>(&element - At(0)); }

  // Calls visit(index, element) in index order. The visitor may take and free elements.
  template <typename Visitor>
  void ForEachUsed(Visitor visit) const {
    uint32_t index = 0;
    void* element = nullptr;
    for (SipLstmGetFirstElement(list_, index, element); element; SipLstmGetNextElement(list_, index, index, element)) {
      visit(index, *static_cast<T*>(element));
    }
  }

  bool IsUsed(uint32_t index) const { return SipLstmIsElementUsed(list_, index); }
  uint32_t Count() const { return SipLstmGetTotalCount(list_); }
  uint32_t UsedCount() const { return SipLstmGetUsedCount(list_); }
  uint32_t FreeCount() const { return SipLstmGetFreeCount(list_); }
  SipLstmListCp* List() const { return list_; }

 private:
  SipLstmListCp* list_ = nullptr;
};

// Memory control points: code that builds a structure allocates through the one it is given, so the same code
// builds on the heap or in a buffer memory. A buffer memory is an arena that is given back as a whole.
#pragma once

#include <cstdint>
#include <type_traits>

#include "base/handle.h"
#include "base/result.h"

struct SipMemCp {
  void* ctrl;                                       // The owner's control record; null for the system instances.
  void* (*fnAlloc)(SipMemCp* self, uint32_t size);  // Zeroed and 8-aligned, or null. Size 0 gives null.
  void (*fnFree)(void* block);
};

extern SipMemCp gSipSysStaticMemCp;    // For what lives as long as the stack.
extern SipMemCp gSipSystemMemCp;       // For stand-alone dynamic allocations.
extern SipMemCp gSipSysNoMemSetMemCp;  // The same, but not zeroed: for encoded text.

// The functions behind the system instances. They ignore `self`.
void* SipMmStaticAlloc(SipMemCp* self, uint32_t size);
void SipMmStaticFree(void* block);
void* SipMmDynAlloc(SipMemCp* self, uint32_t size);
void* SipMmDynAllocNoMemSet(SipMemCp* self, uint32_t size);
void SipMmDynFree(void* block);

// `count` zeroed plain records; null when memory runs out or the size does not fit 32 bits.
template <typename T>
T* SipMmNew(SipMemCp* memCp, uint32_t count = 1) {
  static_assert(std::is_trivially_destructible_v<T>, "nothing runs a destructor on this memory");
  if (count > UINT32_MAX / sizeof(T)) return nullptr;
  return static_cast<T*>(memCp->fnAlloc(memCp, static_cast<uint32_t>(count * sizeof(T))));
}

// Gives a block back, if there is one, and clears the pointer.
template <typename T>
void SipMmDelete(SipMemCp* memCp, T*& block) {
  if (block != nullptr) memCp->fnFree(std::exchange(block, nullptr));
}

// Buffer memories. The handle is the address of the buffer's own control point. They have no lock.

// The first page offers `initSize` - 48 bytes and each further one `growSize` - 4. A request that is larger than
// a further page gets a page of its own.
uint32_t SipMmCreateBufMem(uint32_t initSize, uint32_t growSize, SipMemCp*& out);
// Drops one reference and clears the handle; the last one frees every page.
uint32_t SipMmReleaseBufMem(SipMemCp*& bufMem);
uint32_t SipMmRefCopyBufMem(SipMemCp* bufMem, SipMemCp*& out);
// Invalidates every chunk and starts again on the first page.
uint32_t SipMmResetBufMem(SipMemCp* bufMem);
uint32_t SipMmGetBufMemUsedSize(const SipMemCp* bufMem);
uint32_t SipMmGetBufMemLeftSize(const SipMemCp* bufMem);

void* SipMmBufMemAlloc(SipMemCp* self, uint32_t size);
void SipMmBufMemFree(void* block);  // Does nothing: chunks go back with the buffer.

using SipBufMemPtr = SipHandle<SipMemCp, SipMmReleaseBufMem>;

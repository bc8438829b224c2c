#include "base/memory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/buffer_room.h"
#include "base/log.h"
#include "base/porting.h"

SipMemCp gSipSysStaticMemCp{nullptr, SipMmStaticAlloc, SipMmStaticFree};
SipMemCp gSipSystemMemCp{nullptr, SipMmDynAlloc, SipMmDynFree};
SipMemCp gSipSysNoMemSetMemCp{nullptr, SipMmDynAllocNoMemSet, SipMmDynFree};

void* SipMmStaticAlloc(SipMemCp*, uint32_t size) { return SS_AllocStaticMem(SipComponent::Base, size); }
void SipMmStaticFree(void* block) { SS_FreeStaticMem(SipComponent::Base, block); }
void* SipMmDynAlloc(SipMemCp*, uint32_t size) { return SS_AllocDynMem(SipComponent::Base, size); }
void* SipMmDynAllocNoMemSet(SipMemCp*, uint32_t size) { return SS_AllocDynMemNoMemSet(SipComponent::Base, size); }
void SipMmDynFree(void* block) { SS_FreeDynMem(SipComponent::Base, block); }

namespace {

constexpr uint32_t kLogFileId = 15;
constexpr uint32_t kBufMemMagic = 0x05196150;
// What the sizes given at creation allow for bookkeeping. The real records are allocated on top of the rest.
constexpr uint32_t kFirstPageOverhead = 48;
constexpr uint32_t kGrownPageOverhead = 4;
constexpr uint32_t kMinGrowSize = 8;

enum class BufMemError : uint32_t { None = 0, NoMemory = 2 };

// In front of the bytes of every page but the first.
struct alignas(SipMmRoom::kAlignment) Page {
  Page* pstOlder;
};

// In front of the bytes of the first page.
struct alignas(SipMmRoom::kAlignment) SipMmBufMemCb {
  SipMmRoom stRoom;
  SipMemCp stMemCp;
  uint32_t ulMagic;
  uint32_t ulFirstPageSize;
  uint32_t ulGrowSize;
  uint32_t ulCapacity;  // Of all pages. All of it but the room counts as used, the tails of older pages too.
  BufMemError ulError;
  uint32_t ulNoOfRef;
  Page* pstNewestPage;
};
static_assert(offsetof(SipMmBufMemCb, stRoom) == 0, "SipMmRoomOf takes the control record for its room");

template <typename Header>
char* BytesBehind(Header* header) {
  return reinterpret_cast<char*>(header + 1);
}

// Room for a header and `size` bytes behind it. A page is zeroed as a whole, which is far cheaper than chunk by chunk.
template <typename Header>
void* AllocateWith(uint64_t size) {
  const uint64_t total = sizeof(Header) + size;
  return total <= UINT32_MAX ? SipMmDynAlloc(nullptr, static_cast<uint32_t>(total)) : nullptr;
}

SipMmBufMemCb* ControlOf(const SipMemCp* bufMem) {
  return bufMem != nullptr ? static_cast<SipMmBufMemCb*>(bufMem->ctrl) : nullptr;
}

bool HasMagic(const SipMmBufMemCb& cb, const char* function) {
  if (cb.ulMagic == kBufMemMagic) return true;
  SIP_STACK_LOG_AS(kLogFileId, function, SipComponent::Base, kSipNoContext, Error, kSipLogCookieMismatch,
                   "Error Magic Cookie, Magic=[0x%X], [0x05196150] pBufMemCb=[%p]", cb.ulMagic,
                   static_cast<const void*>(&cb));
  return false;
}

char* AddPage(SipMmBufMemCb& cb, uint64_t size) {
  void* block = AllocateWith<Page>(size);
  if (block == nullptr) return nullptr;
  cb.pstNewestPage = new (block) Page{cb.pstNewestPage};
  return BytesBehind(cb.pstNewestPage);
}

// Frees the added pages and leaves the first one empty.
void Rewind(SipMmBufMemCb& cb) {
  while (Page* page = cb.pstNewestPage) {
    cb.pstNewestPage = page->pstOlder;
    SipMmDynFree(page);
  }
  cb.stRoom = {BytesBehind(&cb), cb.ulFirstPageSize};
  cb.ulCapacity = cb.ulFirstPageSize;
  cb.ulError = BufMemError::None;
}

void* TakeChunkFromNewPage(SipMmBufMemCb& cb, uint32_t size) {
  const size_t aligned = SipMmRoom::Aligned(size);
  char* page = AddPage(cb, std::max<size_t>(aligned, cb.ulGrowSize));
  if (page == nullptr) {
    cb.ulError = BufMemError::NoMemory;
    SIP_BASE_LOG(NoMemory, kSipLogNoMemory, "AllocSize = [%u], pBufMemCb->ulGrowSize = [%u]", size, cb.ulGrowSize);
    return nullptr;
  }
  if (aligned > cb.ulGrowSize) {  // A page of its own: the current one stays current.
    cb.ulCapacity += static_cast<uint32_t>(aligned);
    return page;
  }
  cb.ulCapacity += cb.ulGrowSize;
  cb.stRoom = {page, cb.ulGrowSize};
  return cb.stRoom.Take(size);
}

}  // namespace

uint32_t SipMmCreateBufMem(uint32_t initSize, uint32_t growSize, SipMemCp*& out) {
  out = nullptr;
  if (initSize < kFirstPageOverhead || growSize < kMinGrowSize) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "ppMemCp = %p, ulInitSize = %u", static_cast<void*>(&out), initSize);
    return kSipFailure;
  }
  void* block = AllocateWith<SipMmBufMemCb>(initSize - kFirstPageOverhead);
  if (block == nullptr) return kSipFailure;

  auto* cb = new (block) SipMmBufMemCb{};
  cb->stMemCp = {cb, SipMmBufMemAlloc, SipMmBufMemFree};
  cb->ulMagic = kBufMemMagic;
  cb->ulFirstPageSize = initSize - kFirstPageOverhead;
  cb->ulGrowSize = growSize - kGrownPageOverhead;
  cb->ulNoOfRef = 1;
  Rewind(*cb);
  out = &cb->stMemCp;
  return kSipOk;
}

void* SipMmBufMemAlloc(SipMemCp* self, uint32_t size) {
  SipMmBufMemCb* cb = ControlOf(self);
  if (cb == nullptr || size == 0) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "pBufCp = %p, ulSize = %u", static_cast<void*>(self), size);
    return nullptr;
  }
  return cb->stRoom.Fits(size) ? cb->stRoom.Take(size) : TakeChunkFromNewPage(*cb, size);
}

void SipMmBufMemFree(void*) {}

uint32_t SipMmReleaseBufMem(SipMemCp*& bufMem) {
  SipMmBufMemCb* cb = ControlOf(bufMem);
  if (cb == nullptr || !HasMagic(*cb, __func__)) return kSipFailure;
  if (cb->ulNoOfRef == 0) {
    SIP_BASE_LOG(Error, kSipLogBadArgument);
    return kSipFailure;
  }
  bufMem = nullptr;  // First, because the handle may itself live in the buffer.
  if (--cb->ulNoOfRef == 0) {
    cb->ulMagic = 0;
    Rewind(*cb);
    SipMmDynFree(cb);
  }
  return kSipOk;
}

uint32_t SipMmRefCopyBufMem(SipMemCp* bufMem, SipMemCp*& out) {
  out = nullptr;
  SipMmBufMemCb* cb = ControlOf(bufMem);
  if (cb == nullptr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "pOrigBufCp = %p, ppRefBufCp = %p", static_cast<void*>(bufMem),
                 static_cast<void*>(&out));
    return kSipFailure;
  }
  if (cb->ulNoOfRef == UINT32_MAX || cb->ulMagic != kBufMemMagic) {
    SIP_BASE_LOG(Error, kSipLogCookieMismatch, "pBufAlgo->ulNoOfRef = %u, pBufAlgo->ulMagic = %u", cb->ulNoOfRef,
                 cb->ulMagic);
    return kSipFailure;
  }
  ++cb->ulNoOfRef;
  out = bufMem;
  return kSipOk;
}

uint32_t SipMmResetBufMem(SipMemCp* bufMem) {
  SipMmBufMemCb* cb = ControlOf(bufMem);
  if (cb == nullptr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "pBufCp = %p", static_cast<void*>(bufMem));
    return kSipFailure;
  }
  if (!HasMagic(*cb, __func__)) return kSipFailure;
  Rewind(*cb);
  std::memset(cb->stRoom.pcWrite, 0, cb->ulFirstPageSize);
  return kSipOk;
}

uint32_t SipMmGetBufMemUsedSize(const SipMemCp* bufMem) {
  const SipMmBufMemCb* cb = ControlOf(bufMem);
  return cb != nullptr ? cb->ulCapacity - SipMmGetBufMemLeftSize(bufMem) : 0;
}

uint32_t SipMmGetBufMemLeftSize(const SipMemCp* bufMem) {
  const SipMmBufMemCb* cb = ControlOf(bufMem);
  return cb != nullptr ? static_cast<uint32_t>(cb->stRoom.ulLeft) : 0;
}

#include "base/string_buffer.h"

#include <algorithm>
#include <new>

#include "base/log.h"

namespace {

constexpr uint32_t kLogFileId = 102;
// What the initial size allows for bookkeeping. The real header is allocated on top of the rest.
constexpr uint32_t kHeaderAllowance = 60;
constexpr uint32_t kPlainSizeAllowance = 64;

const void* Address(const void* pointer) { return pointer; }

char* PageData(const SipStringBuffer& buffer, uint32_t index) {
  return SipSmGetDataFromRefString(buffer.ppstPages[index]);
}

uint32_t PageSize(const SipStringBuffer& buffer, uint32_t index) {
  return index == 0 ? buffer.ulFirstPageSize : buffer.ulGrowSize;
}

uint32_t UsedInLastPage(const SipStringBuffer& buffer) {
  return PageSize(buffer, buffer.ulPageCount - 1) - buffer.ulLeft;
}

void FreePageArray(SipStringBuffer& buffer) {
  if (buffer.ppstPages != buffer.apstInlinePages) SipMmDelete(buffer.pstMemCp, buffer.ppstPages);
}

uint32_t SipSbAddPage(SipStringBuffer& buffer) {
  if (buffer.ulPageCount == buffer.ulPageCapacity) {
    const uint32_t capacity = buffer.ulPageCapacity + SipStringBuffer::kPageArrayStep;
    auto* pages = SipMmNew<SipRefString*>(buffer.pstMemCp, capacity);
    if (pages == nullptr) {
      SIP_BASE_LOG(NoMemory, kSipLogNoMemory);
      return kSipFailure;
    }
    std::copy_n(buffer.ppstPages, buffer.ulPageCount, pages);
    FreePageArray(buffer);
    buffer.ppstPages = pages;
    buffer.ulPageCapacity = capacity;
  }
  SipRefString*& page = buffer.ppstPages[buffer.ulPageCount];
  if (const uint32_t result = SipSmCreateRefString(buffer.pstMemCp, buffer.ulGrowSize, nullptr, page)) {
    SIP_BASE_LOG(Error, kSipLogCalleeFailed, "ulRetVal=%u", result);
    return result;
  }
  ++buffer.ulPageCount;
  buffer.pcWrite = SipSmGetDataFromRefString(page);
  buffer.ulLeft = buffer.ulGrowSize;
  return kSipOk;
}

// Returns the end of what it wrote.
char* CopyPages(const SipStringBuffer& buffer, char* target) {
  for (uint32_t index = 0; index < buffer.ulPageCount; ++index) {
    const std::string_view text = SipSbGetPageText(buffer, index);
    target = std::copy(text.begin(), text.end(), target);
  }
  return target;
}

}  // namespace

bool SipSbCheckCookie(const SipStringBuffer& buffer, const char* function) {
  if (buffer.ulStrBuffCookie == kSipStringBufferCookie) return true;
  SIP_STACK_LOG_AS(kLogFileId, function, SipComponent::Base, kSipNoContext, Error, kSipLogCookieMismatch,
                   "pStringBuffer=%p, ulStrBuffCookie = %u", Address(&buffer), buffer.ulStrBuffCookie);
  return false;
}

uint32_t SipSbCreateStringBufferNew(SipMemCp* memCp, uint32_t initSize, uint32_t growSize, SipStringBuffer*& out) {
  out = nullptr;
  if (memCp == nullptr || initSize < kHeaderAllowance || initSize > kSipMaxRefStringLength) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "pstMemCp = %p, pstSbHdl= %p, ulInitSize = %u", Address(memCp),
                 Address(&out), initSize);
    return kSipFailure;
  }
  const uint32_t capacity = initSize - kHeaderAllowance;
  const uint32_t blockSize = static_cast<uint32_t>(sizeof(SipStringBuffer)) + capacity;
  SipRefString* page = nullptr;
  if (const uint32_t result = SipSmCreateRefString(memCp, blockSize, nullptr, page)) {
    SIP_BASE_LOG(NoMemory, kSipLogNoMemory);
    return result;
  }
  out = new (SipSmGetDataFromRefString(page)) SipStringBuffer{};
  out->ulStrBuffCookie = kSipStringBufferCookie;
  out->ulGrowSize = growSize;
  out->ulFirstPageSize = out->ulLeft = capacity;
  out->pcWrite = reinterpret_cast<char*>(out + 1);
  out->ulNoOfRef = 1;
  out->ulPageCount = 1;
  out->ppstPages = out->apstInlinePages;
  out->ulPageCapacity = SipStringBuffer::kPageArrayStep;
  out->pstMemCp = memCp;
  out->apstInlinePages[0] = page;
  SipSmSetDataToRefString(page, out->pcWrite);
  return SipSmSetLenToRefString(page, capacity);
}

uint32_t SipSbCreateStringBuffer(SipMemCp* memCp, uint32_t size, uint32_t growSize, SipStringBuffer*& out) {
  // The clamp keeps the sum from wrapping; a size that large is refused either way.
  return SipSbCreateStringBufferNew(memCp, std::min(size, kSipMaxRefStringLength) + kPlainSizeAllowance, growSize, out);
}

uint32_t SipSbRefCopyStringBuffer(SipStringBuffer* buffer, SipStringBuffer*& out) {
  out = nullptr;
  if (buffer == nullptr) {
    SIP_BASE_LOG(Info, kSipLogBadArgument);
    return kSipFailure;
  }
  if (buffer->ulNoOfRef == UINT32_MAX) {
    SIP_BASE_LOG(Error, kSipLogBadArgument);
    return kSipFailure;
  }
  ++buffer->ulNoOfRef;
  out = buffer;
  return kSipOk;
}

void SipSbReleaseStringBuffer(SipStringBuffer*& buffer) {
  if (buffer == nullptr || !SipSbCheckCookie(*buffer, __func__)) return;
  SipStringBuffer& released = *std::exchange(buffer, nullptr);
  if (released.ulNoOfRef == 0) {
    SIP_BASE_LOG(Error, kSipLogBadArgument);
    return;
  }
  if (--released.ulNoOfRef != 0) return;

  released.ulStrBuffCookie = 0;
  while (released.ulPageCount > 1) SipSmReleaseRefString(released.ppstPages[--released.ulPageCount]);
  SipRefString* firstPage = released.ppstPages[0];  // Holds the header, so it goes last.
  FreePageArray(released);
  SipSmReleaseRefString(firstPage);
}

void SipSbResetStringBuffer(SipStringBuffer& buffer) {
  if (SipSbCheckCookie(buffer, __func__)) SipSbRemoveLastChars(buffer, buffer.ulLength);
}

uint32_t SipSbCopyStringFromBuf(SipStringBuffer& buffer, const void* data, uint32_t count) {
  if (count > buffer.ulLeft && buffer.ulGrowSize == 0) {
    SIP_BASE_LOG(Error, kSipLogStringBufferError);
    return kSipFailure;
  }
  for (uint32_t written = 0; written < count;) {
    if (buffer.ulLeft == 0 && SipSbAddPage(buffer) != kSipOk) {
      SipSbRemoveLastChars(buffer, written);
      SIP_BASE_LOG(Error, kSipLogCalleeFailed, "ulRetVal=%u", kSipFailure);
      return kSipFailure;
    }
    const uint32_t part = std::min(count - written, buffer.ulLeft);
    std::memcpy(buffer.pcWrite, static_cast<const char*>(data) + written, part);
    buffer.pcWrite += part;
    buffer.ulLeft -= part;
    buffer.ulLength += part;
    written += part;
  }
  return kSipOk;
}

uint32_t SipSbAppendNumInner(SipStringBuffer& buffer, uint32_t value) {
  char room[kSipMaxDecimalDigits];
  SipString digits{};
  SIP_TRY(SipSmNumToString(value, room, digits));
  return SipSbCopyStringInner(buffer, digits);
}

uint32_t SipSbAppendChar(SipStringBuffer* buffer, char c) {
  return buffer != nullptr ? SipSbAppendCharFast(*buffer, c) : kSipFailure;
}

uint32_t SipSbAppendBufFast(SipStringBuffer* buffer, const void* data, uint32_t count) {
  return buffer != nullptr ? SipSbCopyStringFromBuf(*buffer, data, count) : kSipFailure;
}

uint32_t SipSbAppendBuf(SipStringBuffer* buffer, const void* data, uint32_t count) {
  return data != nullptr && count != 0 ? SipSbAppendBufFast(buffer, data, count) : kSipFailure;
}

uint32_t SipSbCopyString(SipStringBuffer* buffer, const SipString* string) {
  if (buffer == nullptr || string == nullptr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "pstData = %p, hdlSb = %p", Address(string), Address(buffer));
    return kSipFailure;
  }
  return SipSbCopyStringInner(*buffer, *string);
}

uint32_t SipSbAppendNum(SipStringBuffer* buffer, uint32_t value) {
  return buffer != nullptr ? SipSbAppendNumInner(*buffer, value) : kSipFailure;
}

uint32_t SipSbCatSB(const SipStringBuffer* source, SipStringBuffer* target) {
  if (source == nullptr || target == nullptr || source == target) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "pSrcStringBuffer = %p, pDestStringBuffer = %p", Address(source),
                 Address(target));
    return kSipFailure;
  }
  const uint32_t lengthBefore = target->ulLength;
  for (uint32_t index = 0; index < source->ulPageCount; ++index) {
    if (SipSbCopyStringInner(*target, SipSbGetPageText(*source, index)) != kSipOk) {
      SipSbRemoveLastChars(*target, target->ulLength - lengthBefore);
      return kSipFailure;
    }
  }
  return kSipOk;
}

void SipSbRemoveLastChars(SipStringBuffer& buffer, uint32_t count) {
  if (count > buffer.ulLength) return;
  buffer.ulLength -= count;
  while (buffer.ulPageCount > 1 && count >= UsedInLastPage(buffer)) {
    count -= UsedInLastPage(buffer);
    SipSmReleaseRefString(buffer.ppstPages[--buffer.ulPageCount]);
    const uint32_t last = buffer.ulPageCount - 1;
    buffer.pcWrite = PageData(buffer, last) + PageSize(buffer, last);
    buffer.ulLeft = 0;
  }
  buffer.pcWrite -= count;
  buffer.ulLeft += count;
}

void SipSbRemoveLastCharIf(char c, SipStringBuffer& buffer) {
  // The last page of a buffer that holds text is never empty.
  if (buffer.ulLength != 0 && buffer.pcWrite[-1] == c) SipSbRemoveLastChars(buffer, 1);
}

uint32_t SipSbPatchDataAtPos(SipStringBuffer* buffer, uint32_t position, const void* data, uint32_t count) {
  if (buffer == nullptr || data == nullptr || count == 0) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "hdlSb = %p, pucData = %p, ulDataLen = %u", Address(buffer), data, count);
    return kSipFailure;
  }
  if (uint64_t{position} + count > buffer->ulLength) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "ulSbUsedLength=%u, ulPos = %u, ulDataLen = %u", buffer->ulLength, position,
                 count);
    return kSipFailure;
  }
  std::string_view patch(static_cast<const char*>(data), count);
  for (uint32_t index = 0; !patch.empty(); ++index) {
    const uint32_t skipped = std::min(position, PageSize(*buffer, index));
    position -= skipped;
    patch.remove_prefix(patch.copy(PageData(*buffer, index) + skipped, PageSize(*buffer, index) - skipped));
  }
  return kSipOk;
}

std::string_view SipSbGetPageText(const SipStringBuffer& buffer, uint32_t index) {
  const bool isLast = index + 1 == buffer.ulPageCount;
  return {PageData(buffer, index), isLast ? UsedInLastPage(buffer) : PageSize(buffer, index)};
}

uint32_t SipSbCopySbToCharBuffer(const SipStringBuffer* buffer, char* target, uint32_t targetSize) {
  if (buffer == nullptr || target == nullptr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "hdlStrBuf = %p, pCharBuffer= %p", Address(buffer), Address(target));
    return kSipFailure;
  }
  if (buffer->ulLength > targetSize) {
    SIP_BASE_LOG(Error, kSipLogStringBufferError);
    return kSipFailure;
  }
  CopyPages(*buffer, target);
  return kSipOk;
}

uint32_t SipSBCopyLengthAndDataToCharBuffer(const SipStringBuffer* buffer, char* target, uint32_t targetSize,
                                            uint32_t& copied) {
  copied = 0;
  if (buffer == nullptr || target == nullptr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "hdlStrBuf = %p, pCharBuffer = %p, pulLenCopied = %p", Address(buffer),
                 Address(target), Address(&copied));
    return kSipFailure;
  }
  if (sizeof buffer->ulLength + buffer->ulLength > targetSize) {
    SIP_BASE_LOG(Error, kSipLogStringBufferError);
    return kSipFailure;
  }
  std::memcpy(target, &buffer->ulLength, sizeof buffer->ulLength);
  copied = static_cast<uint32_t>(CopyPages(*buffer, target + sizeof buffer->ulLength) - target);
  return kSipOk;
}

uint32_t SipSbConvertToRefString(SipStringBuffer* buffer, SipRefString*& out) {
  out = nullptr;
  if (buffer == nullptr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "hdlSb = %p, pCvtdStrHdl = %p", Address(buffer), Address(&out));
    return kSipFailure;
  }
  if (buffer->ulLength == 0) {
    SIP_BASE_LOG(Error, kSipLogStringBufferError);
    return kSipFailure;
  }
  if (buffer->ulPageCount == 1) {
    SIP_TRY(SipSmSetLenToRefString(buffer->ppstPages[0], buffer->ulLength));
    return SipSmCopyRefString(buffer->ppstPages[0], out);
  }
  if (const uint32_t result = SipSmCreateRefString(buffer->pstMemCp, buffer->ulLength, nullptr, out)) {
    SIP_BASE_LOG(Error, kSipLogCalleeFailed, "ulRetVal=%u", result);
    return kSipFailure;
  }
  CopyPages(*buffer, SipSmGetDataFromRefString(out));
  return kSipOk;
}

uint32_t SipSbConvertTwoBufferToRefString(SipStringBuffer* first, const SipStringBuffer* second, SipRefString*& out) {
  out = nullptr;
  if (first == nullptr || second == nullptr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "hdlFirstStrBuf = %p, hdlSecondStrBuf= %p, pCvtdStrHdl= %p", Address(first),
                 Address(second), Address(&out));
    return kSipFailure;
  }
  if (first->ulPageCount == 1 && second->ulLength <= first->ulLeft) {
    SIP_TRY(SipSbCatSB(second, first));
    return SipSbConvertToRefString(first, out);
  }
  // Clamped so that it cannot wrap; anything over the limit is refused.
  const auto length =
      static_cast<uint32_t>(std::min<uint64_t>(uint64_t{first->ulLength} + second->ulLength, UINT32_MAX));
  if (const uint32_t result = SipSmCreateRefString(first->pstMemCp, length, nullptr, out)) {
    SIP_BASE_LOG(Error, kSipLogCalleeFailed, "pstDst=%p ulRetVal=%u", Address(out), result);
    return kSipFailure;
  }
  CopyPages(*second, CopyPages(*first, SipSmGetDataFromRefString(out)));
  return kSipOk;
}

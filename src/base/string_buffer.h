// The append-only, paged text builder that the encoder writes into and that message bodies travel in. Nothing
// written ever moves, and an append is all or nothing. One owner at a time: there is no lock.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "base/memory.h"
#include "base/ref_string.h"
#include "base/string.h"

constexpr uint32_t kSipStringBufferCookie = 0x0ABCDEFA;

// Lives at the front of its own first page. Every page but the last is full.
struct SipStringBuffer {
  static constexpr uint32_t kPageArrayStep = 5;

  uint32_t ulStrBuffCookie;
  uint32_t ulGrowSize;  // The size of each page after the first; 0 when the buffer cannot grow.
  uint32_t ulFirstPageSize;
  uint32_t ulLeft;  // In the last page.
  char* pcWrite;
  uint32_t ulLength;
  uint32_t ulNoOfRef;
  uint32_t ulPageCount;
  SipRefString** ppstPages;
  uint32_t ulPageCapacity;
  SipMemCp* pstMemCp;
  SipRefString* apstInlinePages[kPageArrayStep];
};

// Whether the buffer is alive. One that is not is logged under the name of `function`.
bool SipSbCheckCookie(const SipStringBuffer& buffer, const char* function);

// The first page holds `initSize` - 60 bytes.
uint32_t SipSbCreateStringBufferNew(SipMemCp* memCp, uint32_t initSize, uint32_t growSize, SipStringBuffer*& out);
// The first page holds `size` + 4 bytes.
uint32_t SipSbCreateStringBuffer(SipMemCp* memCp, uint32_t size, uint32_t growSize, SipStringBuffer*& out);
uint32_t SipSbRefCopyStringBuffer(SipStringBuffer* buffer, SipStringBuffer*& out);
// Drops one reference and clears the handle. Null is ignored.
void SipSbReleaseStringBuffer(SipStringBuffer*& buffer);
void SipSbResetStringBuffer(SipStringBuffer& buffer);

using SipStringBufferPtr = SipHandle<SipStringBuffer, SipSbReleaseStringBuffer>;

// Appends any number of bytes, adding pages as needed.
uint32_t SipSbCopyStringFromBuf(SipStringBuffer& buffer, const void* data, uint32_t count);

// The appends of the hot path.
inline uint32_t SipSbAppendCharFast(SipStringBuffer& buffer, char c) {
  if (buffer.ulLeft == 0) return SipSbCopyStringFromBuf(buffer, &c, 1);
  *buffer.pcWrite++ = c;
  --buffer.ulLeft;
  ++buffer.ulLength;
  return kSipOk;
}

inline uint32_t SipSbCopyStringInner(SipStringBuffer& buffer, std::string_view text) {
  const auto count = static_cast<uint32_t>(text.size());
  if (count == 0 || count > buffer.ulLeft) return SipSbCopyStringFromBuf(buffer, text.data(), count);
  std::memcpy(buffer.pcWrite, text.data(), count);
  buffer.pcWrite += count;
  buffer.ulLeft -= count;
  buffer.ulLength += count;
  return kSipOk;
}

uint32_t SipSbAppendNumInner(SipStringBuffer& buffer, uint32_t value);

// The same for a handle that may be null, which is a failure.
uint32_t SipSbAppendChar(SipStringBuffer* buffer, char c);
uint32_t SipSbAppendBufFast(SipStringBuffer* buffer, const void* data, uint32_t count);
uint32_t SipSbAppendBuf(SipStringBuffer* buffer, const void* data, uint32_t count);  // Also refuses no data.
uint32_t SipSbCopyString(SipStringBuffer* buffer, const SipString* string);
uint32_t SipSbAppendNum(SipStringBuffer* buffer, uint32_t value);
// Appends the whole text of `source` to `target`.
uint32_t SipSbCatSB(const SipStringBuffer* source, SipStringBuffer* target);

// Does nothing when `count` exceeds the length.
void SipSbRemoveLastChars(SipStringBuffer& buffer, uint32_t count);
void SipSbRemoveLastCharIf(char c, SipStringBuffer& buffer);
// Overwrites bytes that were already written.
uint32_t SipSbPatchDataAtPos(SipStringBuffer* buffer, uint32_t position, const void* data, uint32_t count);

inline uint32_t SipSbGetStringBufferLen(const SipStringBuffer* buffer) { return buffer ? buffer->ulLength : 0; }
inline uint32_t SipSbGetLeftInPage(const SipStringBuffer* buffer) { return buffer ? buffer->ulLeft : 0; }
// The written bytes of page `index`, which is below ulPageCount.
std::string_view SipSbGetPageText(const SipStringBuffer& buffer, uint32_t index);
// Copies the whole text, without a terminator; refuses a target that is too short.
uint32_t SipSbCopySbToCharBuffer(const SipStringBuffer* buffer, char* target, uint32_t targetSize);
// The same behind the length, as a u32 in host byte order.
uint32_t SipSBCopyLengthAndDataToCharBuffer(const SipStringBuffer* buffer, char* target, uint32_t targetSize,
                                            uint32_t& copied);

// The text, which must not be empty, as one string. A one-page buffer shares its page, which then outlives it.
uint32_t SipSbConvertToRefString(SipStringBuffer* buffer, SipRefString*& out);
// Both texts joined. When both fit the only page of `first`, `second` is appended to it.
uint32_t SipSbConvertTwoBufferToRefString(SipStringBuffer* first, const SipStringBuffer* second, SipRefString*& out);

/*
 * Lays a one-page string buffer over bytes the caller owns. A buffer is created with an empty
 * page, pointed at an area, moved along by writes or skips, then reset to learn which part was
 * used. Release detaches the area first, so the page's string no longer refers to the caller's
 * bytes when it is given up.
 */
#include "base/fixed_buffer.h"

namespace {

bool IsLive(const SipStringBuffer* buffer, const char* function) {
  return buffer != nullptr && SipSbCheckCookie(*buffer, function);
}

// The page's string keeps the start of the area, which pcWrite loses as it moves. An empty area
// leaves no room, so a later skip of one byte or more is refused.
void PointAt(SipStringBuffer& buffer, std::span<uint8_t> area) {
  buffer.pcWrite = reinterpret_cast<char*>(area.data());
  buffer.ulFirstPageSize = buffer.ulLeft = static_cast<uint32_t>(area.size());
  buffer.ulLength = 0;
  SipSmSetDataToRefString(buffer.ppstPages[0], buffer.pcWrite);
  SipSmSetLenToRefString(buffer.ppstPages[0], buffer.ulLeft);
}

}  // namespace

uint32_t SipSbCreateStaticFiniteStringBuffer(SipMemCp* memCp, SipStringBuffer*& out) {
  out = nullptr;
  // The guard gives the page back if the buffer itself cannot be allocated.
  SipRefStringPtr page;
  if (SipSmCreateRefString(memCp, 0, nullptr, page.out()) != kSipOk) return kSipFailure;
  out = SipMmNew<SipStringBuffer>(memCp);
  if (out == nullptr) return kSipFailure;
  *out = {};
  out->ulStrBuffCookie = kSipStringBufferCookie;
  out->ulPageCount = 1;
  out->ppstPages = out->apstInlinePages;
  out->pstMemCp = memCp;
  out->apstInlinePages[0] = page.release();
  return kSipOk;
}

uint32_t SipSbSetStaticFiniteStringBuffer(SipStringBuffer* buffer, std::span<uint8_t> area) {
  if (area.empty() || !IsLive(buffer, __func__)) return kSipFailure;
  PointAt(*buffer, area);
  return kSipOk;
}

uint32_t SipSbSkipStaticFiniteStringBuffer(SipStringBuffer* buffer, uint32_t count) {
  if (!IsLive(buffer, __func__) || count > buffer->ulLeft) return kSipFailure;
  buffer->pcWrite += count;
  buffer->ulLeft -= count;
  buffer->ulLength += count;
  return kSipOk;
}

uint32_t SipSbResetStaticFiniteStringBuffer(SipStringBuffer* buffer, std::span<uint8_t>& used) {
  used = {};
  if (!IsLive(buffer, __func__)) return kSipFailure;
  // Taken before PointAt clears the length: after 30 of 100 bytes, `used` is the first 30.
  used = {reinterpret_cast<uint8_t*>(SipSmGetDataFromRefString(buffer->ppstPages[0])), buffer->ulLength};
  PointAt(*buffer, {});
  return kSipOk;
}

void SipSbReleaseStaticFiniteStringBuffer(SipStringBuffer*& buffer) {
  if (!IsLive(buffer, __func__)) return;
  PointAt(*buffer, {});
  SipSmReleaseRefString(buffer->ppstPages[0]);
  buffer->ulStrBuffCookie = 0;
  SipMmDelete(buffer->pstMemCp, buffer);
}

void SipSbReleaseFixedStringBuffer(SipStringBuffer*& buffer, std::span<uint8_t>& used) {
  if (SipSbResetStaticFiniteStringBuffer(buffer, used) == kSipOk) SipSbReleaseStaticFiniteStringBuffer(buffer);
}

#include "sdp/core/codec.h"

#include <algorithm>
#include <charconv>

#include "platform/util/text.h"
#include "sdp/core/values.h"

namespace sdp {
namespace {

template <SdpBase base>
uint32_t PutDigits(SdpCursor& out, uint32_t number) {
  char* const start = out.pcOutput + out.usOffset;
  const auto [end, error] = std::to_chars(start, out.pcOutput + out.usOrgLen, number, Number(base));
  if (error != std::errc()) return kSdpOutputFull;
  if (base == SdpBase::Hex) std::transform(start, end, start, AsciiUpper);
  out.usOffset = static_cast<uint16_t>(end - out.pcOutput);
  return kSdpOk;
}

}  // namespace

uint32_t Fail(SdpCursor& cursor, uint32_t code, uint32_t cause, SdpSite site) {
  if (cursor.stFailure.pcFunction == nullptr) cursor.stFailure = site;
  if (cursor.ulInnerError == kSdpOk) cursor.ulInnerError = cause;
  const bool full = cause == kSdpOutputFull && cursor.enMode == SdpCursorMode::Write;
  return full || cause == kSdpNoMemory ? cause : code;
}

void SkipBlanksBeforeLineEnd(SdpCursor& in) {
  const uint16_t start = in.usOffset;
  if (in.SkipBlanks() && !in.AtLineEnd()) in.usOffset = start;
}

uint32_t Put(SdpCursor& out, uint32_t number) {
  if (number < Number(SdpBase::Decimal)) return Put(out, static_cast<char>('0' + number));
  return PutDigits<SdpBase::Decimal>(out, number);
}

uint32_t Put(SdpCursor& out, Hex number) { return PutDigits<SdpBase::Hex>(out, number.ulValue); }
uint32_t Put(SdpCursor& out, const SdpSizedNum& number) { return SdpEncodeSizedNum(out, number, SdpNumStyle::Decimal); }
uint32_t Put(SdpCursor& out, const SdpTypedTime& time) { return SdpEncodeTypedTime(time, out); }
uint32_t Put(SdpCursor& out, const SdpNumOrToken& format) { return SdpEncodeNumOrToken(format, out); }

uint32_t ListBuilder::Store(SdpPool& pool) {
  if (!changed_) return kSdpOk;
  auto** items = static_cast<void**>(SdpPoolAlloc(pool, count_ * sizeof(void*)));
  if (items == nullptr) return kSdpNoMemory;
  std::copy_n(items_, count_, items);
  list_ = {count_, count_, items};
  return kSdpOk;
}

}  // namespace sdp

#include "sdp/core/codec.h"

#include <algorithm>
#include <charconv>

#include "platform/util/text.h"
#include "sdp/core/values.h"

namespace sdp {
namespace {

bool TryHex(SdpCursor& out, uint32_t number) {
  char* const start = out.pcOutput + out.usOffset;
  const auto [end, error] = std::to_chars(start, out.pcOutput + out.usOrgLen, number, Number(SdpBase::Hex));
  if (error != std::errc()) return false;
  std::transform(start, end, start, AsciiUpper);
  out.usOffset = static_cast<uint16_t>(end - out.pcOutput);
  return true;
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

// Rare: the window lacks the room for the most digits, which go over as a text.
uint32_t PutDecimal(SdpCursor& out, uint32_t number) {
  char digits[kMostDecimalDigits];
  return SdpCursorPutText(out, {digits, static_cast<size_t>(PutDecimalDigits(digits, number) - digits)});
}

// Rare in a body: a number that the stage's window cannot take is tried again in a new window.
uint32_t Put(SdpCursor& out, Hex number) {
  if (TryHex(out, number.ulValue)) return kSdpOk;
  SIP_TRY(SdpCursorMakeRoom(out));
  return TryHex(out, number.ulValue) ? kSdpOk : kSdpOutputFull;
}
uint32_t Put(SdpCursor& out, const SdpSizedNum& number) { return SdpEncodeSizedNum(out, number, SdpNumStyle::Decimal); }
uint32_t Put(SdpCursor& out, const SdpTypedTime& time) { return SdpEncodeTypedTime(time, out); }

uint32_t ListBuilder::Store(SdpPool& pool) {
  if (!changed_) return kSdpOk;
  auto** items =
      count_ == 1 && oneSlot_ != nullptr ? oneSlot_ : static_cast<void**>(SdpPoolAlloc(pool, count_ * sizeof(void*)));
  if (items == nullptr) return kSdpNoMemory;
  if (count_ == 1) {
    items[0] = items_[0];  // Most lists; a call to copy one pointer would cost more than the rest of this.
  } else {
    std::copy_n(items_, count_, items);
  }
  list_ = {count_, count_, items};
  return kSdpOk;
}

}  // namespace sdp

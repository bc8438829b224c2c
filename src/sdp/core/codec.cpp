#include "sdp/core/codec.h"

#include <algorithm>
#include <bit>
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

constexpr uint32_t kRadix = Number(SdpBase::Decimal);
constexpr uint32_t kPairRadix = DigitPair::kRadix;
constexpr size_t kPairLength = DigitPair::kLength;

constexpr std::array<uint32_t, 10> kPowersOfTen = {1,       10,        100,        1'000,       10'000,
                                                   100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};

// From the number's bits: log10(2) is close to 1233 / 4096, which gives the length or one less.
uint16_t DecimalLength(uint32_t number) {
  constexpr uint32_t kLog10Of2Scaled = 1233;
  constexpr uint32_t kScaleBits = 12;
  const auto guess = static_cast<uint32_t>(std::bit_width(number | 1) * kLog10Of2Scaled >> kScaleBits);
  return static_cast<uint16_t>(guess + ((number | 1) >= kPowersOfTen[guess] ? 1 : 0));
}

// Most numbers of a body have at most four digits, whose length two or three comparisons give.
constexpr uint32_t kShortLimit = kFourDigitLimit;

uint16_t ShortDecimalLength(uint32_t number) {
  constexpr uint32_t kThreeDigits = kRadix * kRadix;
  constexpr uint32_t kFourDigits = kThreeDigits * kRadix;
  return number < kRadix ? 1 : number < kThreeDigits ? 2 : number < kFourDigits ? 3 : 4;
}

uint16_t DigitsOf(uint32_t number) { return number < kShortLimit ? ShortDecimalLength(number) : DecimalLength(number); }

// Ends at `end`; the caller has made room for DecimalLength(number) bytes.
void WriteDecimalBackwards(char* end, uint32_t number) {
  for (; number >= kPairRadix; number /= kPairRadix) {
    end -= kPairLength;
    PutDigitPair(end, number % kPairRadix);
  }
  if (number >= kRadix) {
    PutDigitPair(end - kPairLength, number);
  } else {
    end[-1] = static_cast<char>('0' + number);
  }
}

// Four digits, with their leading zeros, of a number below kFourDigitLimit.
char* PutFourDigits(char* place, uint32_t number) {
  PutDigitPair(place, number / kPairRadix);
  PutDigitPair(place + kPairLength, number % kPairRadix);
  return place + 2 * kPairLength;
}

// Apart, so that the common case saves no registers for the call.
[[gnu::noinline]] uint32_t PutDecimalInNewWindow(SdpCursor& out, uint32_t number) {
  SIP_TRY(SdpCursorMakeRoom(out));
  return PutDecimal(out, number);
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

uint32_t PutDecimal(SdpCursor& out, uint32_t number) {
  const uint16_t count = DigitsOf(number);
  if (count > SdpCursorGetRemain(out)) return PutDecimalInNewWindow(out, number);
  out.usOffset += count;
  WriteDecimalBackwards(out.pcOutput + out.usOffset, number);
  return kSdpOk;
}

char* PutDecimalAt(char* place, uint32_t number) {
  // Forwards, as PutShortDecimalAt writes a short one: the leading one or two digits, then pairs of digits, without
  // counting them. A 32-bit number has at most two digits ahead of its last eight.
  constexpr uint32_t kSixDigitLimit = kShortLimit * kPairRadix;
  constexpr uint32_t kEightDigitLimit = kShortLimit * kShortLimit;
  if (number < kFourDigitLimit) return PutShortDecimalAt(place, number);
  if (number < kSixDigitLimit)
    return PutFourDigits(PutLeadingDigits(place, number / kShortLimit), number % kShortLimit);
  const uint32_t lastFour = number % kShortLimit;
  if (number < kEightDigitLimit) {
    char* const rest = PutLeadingDigits(place, number / kSixDigitLimit);
    PutDigitPair(rest, number / kShortLimit % kPairRadix);
    return PutFourDigits(rest + kPairLength, lastFour);
  }
  char* const rest = PutLeadingDigits(place, number / kEightDigitLimit);
  return PutFourDigits(PutFourDigits(rest, number / kShortLimit % kShortLimit), lastFour);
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

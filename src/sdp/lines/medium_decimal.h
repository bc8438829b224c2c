// Numbers of up to six digits, written forwards in pairs of digits without a call, for the puts of fields that usually
// have five or six: ports, clock rates and the larger values of a=fmtp parameters.
#pragma once

#include "sdp/core/codec.h"

namespace sdp {

constexpr uint32_t kSixDigitLimit = kFourDigitLimit * DigitPair::kRadix;

// Writes `number` at `at`, taking kMostDecimalDigits of the room as RoomWriter::Put does, and gives the end of it.
inline char* PutMediumDecimalAt(char* at, uint32_t number) {
  if (number < kFourDigitLimit) {
    RoomWriter digits(at);
    digits.Put(number);
    return digits.At();
  }
  if (number >= kSixDigitLimit) return PutDecimalAt(at, number);
  const uint32_t rest = number % kFourDigitLimit;
  at = PutLeadingDigits(at, number / kFourDigitLimit);
  PutDigitPair(at, rest / DigitPair::kRadix);
  PutDigitPair(at + DigitPair::kLength, rest % DigitPair::kRadix);
  return at + 2 * DigitPair::kLength;
}

}  // namespace sdp

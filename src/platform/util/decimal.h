// The one way that the encoders write a decimal number: forwards, a pair of digits at a time, from a table of the
// hundred pairs, without counting the digits first. Most numbers of a message or a body have at most four digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The most bytes that a 32-bit number takes in decimal: the room that PutDecimalDigits needs.
constexpr size_t kMostDecimalDigits = 10;

namespace decimal {

constexpr uint32_t kRadix = 10;
constexpr uint32_t kPairRadix = kRadix * kRadix;
constexpr size_t kPairLength = 2;
constexpr uint32_t kFourDigitLimit = kPairRadix * kPairRadix;

// "00" to "99", one pair after another.
inline constexpr auto kDigitPairs = [] {
  std::array<char, kPairRadix * kPairLength> pairs{};
  for (uint32_t pair = 0; pair < kPairRadix; ++pair) {
    pairs[pair * kPairLength] = static_cast<char>('0' + pair / kRadix);
    pairs[pair * kPairLength + 1] = static_cast<char>('0' + pair % kRadix);
  }
  return pairs;
}();

// Two digits of a number below kPairRadix, with a leading zero.
inline char* PutPair(char* at, uint32_t pair) {
  std::memcpy(at, &kDigitPairs[pair * kPairLength], kPairLength);
  return at + kPairLength;
}

// A number below kPairRadix, without a leading zero.
inline char* PutLeading(char* at, uint32_t number) {
  if (number >= kRadix) return PutPair(at, number);
  *at = static_cast<char>('0' + number);
  return at + 1;
}

// Four digits of a number below kFourDigitLimit, with leading zeros.
inline char* PutFour(char* at, uint32_t number) {
  return PutPair(PutPair(at, number / kPairRadix), number % kPairRadix);
}

}  // namespace decimal

// Writes the digits of `number` at `at`, where kMostDecimalDigits bytes are free, and gives the end of them. No byte
// past the digits is written. A 32-bit number has at most two digits ahead of its last eight.
inline char* PutDecimalDigits(char* at, uint32_t number) {
  using namespace decimal;
  constexpr uint32_t kSixDigitLimit = kFourDigitLimit * kPairRadix;
  constexpr uint32_t kEightDigitLimit = kFourDigitLimit * kFourDigitLimit;
  if (number < kPairRadix) return PutLeading(at, number);
  if (number < kFourDigitLimit) return PutPair(PutLeading(at, number / kPairRadix), number % kPairRadix);
  const uint32_t lastFour = number % kFourDigitLimit;
  if (number < kSixDigitLimit) return PutFour(PutLeading(at, number / kFourDigitLimit), lastFour);
  if (number < kEightDigitLimit) {
    at = PutPair(PutLeading(at, number / kSixDigitLimit), number / kFourDigitLimit % kPairRadix);
    return PutFour(at, lastFour);
  }
  return PutFour(PutFour(PutLeading(at, number / kEightDigitLimit), number / kFourDigitLimit % kFourDigitLimit),
                 lastFour);
}

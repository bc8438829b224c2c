// Eight bytes of text looked at as one machine word: one load, and a test of all its bytes at once.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>

// The eight bytes from `at`, all of which must be readable.
inline uint64_t LoadWord(const char* at) {
  uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// A byte value in every byte of a word.
constexpr uint64_t EachByte(uint8_t value) { return uint64_t{0x0101010101010101} * value; }

// The high bit of each byte of `word` below `limit`, which is at most 128; a byte above a marked one may be marked too,
// so only the lowest mark, the first such byte in memory on a little-endian machine, and whether there is any, count.
constexpr uint64_t BytesBelow(uint64_t word, uint8_t limit) {
  constexpr uint64_t kHighBits = EachByte(1) << (CHAR_BIT - 1);
  return (word - EachByte(limit)) & ~word & kHighBits;
}

// The same for the bytes of `word` that are zero.
constexpr uint64_t ZeroBytes(uint64_t word) { return BytesBelow(word, 1); }

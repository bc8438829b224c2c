// A copy of a few bytes without a call. Most texts that the encoders write are a few bytes long, and a call to copy
// them costs more than the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The most bytes that CopyShort takes.
constexpr size_t kShortCopyMost = 2 * sizeof(uint64_t);

namespace short_copy {

// `count` is from one to two words: the first and the last word, which may overlap, cover it.
template <typename Word>
inline void CopyTwoWords(char* dest, const char* source, size_t count) {
  Word first;
  Word last;
  std::memcpy(&first, source, sizeof(Word));
  std::memcpy(&last, source + count - sizeof(Word), sizeof(Word));
  std::memcpy(dest, &first, sizeof(Word));
  std::memcpy(dest + count - sizeof(Word), &last, sizeof(Word));
}

}  // namespace short_copy

// Copies `count` bytes, at most kShortCopyMost, which may be none; the two places must not overlap.
inline void CopyShort(char* dest, const char* source, size_t count) {
  if (count >= sizeof(uint64_t)) {
    short_copy::CopyTwoWords<uint64_t>(dest, source, count);
  } else if (count >= sizeof(uint32_t)) {
    short_copy::CopyTwoWords<uint32_t>(dest, source, count);
  } else if (count != 0) {
    dest[0] = source[0];
    dest[count / 2] = source[count / 2];
    dest[count - 1] = source[count - 1];
  }
}

// Copies a text of any length: a short one in place as CopyShort does, a longer one with a call.
inline void PlaceText(char* dest, std::string_view text) {
  if (text.size() <= kShortCopyMost) {
    CopyShort(dest, text.data(), text.size());
  } else {
    std::memcpy(dest, text.data(), text.size());
  }
}

// Sets of bytes, built at compile time, and the character classes that several grammars share.
#pragma once

#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace decoder {

class CharSet {
 public:
  constexpr explicit CharSet(std::string_view members) {
    for (const char member : members) abMember_[static_cast<unsigned char>(member)] = true;
  }

  static constexpr CharSet Range(unsigned first, unsigned last) {
    CharSet set("");
    for (unsigned byte = first; byte <= last; ++byte) set.abMember_[byte] = true;
    return set;
  }

  constexpr CharSet operator+(const CharSet& other) const {
    CharSet set = *this;
    for (size_t byte = 0; byte < kByteValues; ++byte) set.abMember_[byte] |= other.abMember_[byte];
    return set;
  }

  constexpr CharSet operator+(std::string_view members) const { return *this + CharSet(members); }

  constexpr CharSet operator-(std::string_view members) const {
    CharSet set = *this;
    for (const char member : members) set.abMember_[static_cast<unsigned char>(member)] = false;
    return set;
  }

  constexpr bool Has(char byte) const { return abMember_[static_cast<unsigned char>(byte)]; }

  // The first byte of [at, end) that is no member, or `end`.
  const char* Skip(const char* at, const char* end) const;

  // How many members `text` starts with.
  size_t Span(std::string_view text) const {
    return static_cast<size_t>(Skip(text.data(), text.data() + text.size()) - text.data());
  }

  bool Covers(std::string_view text) const { return Span(text) == text.size(); }

 private:
  static constexpr size_t kByteValues = 256;
  bool abMember_[kByteValues] = {};
};

inline constexpr CharSet kDigit = CharSet::Range('0', '9');
inline constexpr CharSet kLetter = CharSet::Range('a', 'z') + CharSet::Range('A', 'Z');
inline constexpr CharSet kAlphanumeric = kLetter + kDigit;
inline constexpr CharSet kHexDigit = kDigit + "abcdefABCDEF";
inline constexpr CharSet kVisible = CharSet::Range('!', '~');
inline constexpr CharSet kBlank(" \t");
inline constexpr CharSet kLineBreak("\r\n");
inline constexpr CharSet kInLine = CharSet::Range(0x01, 0xFF) - "\r\n";

// RFC 3261, section 25.1.
inline constexpr CharSet kToken = kAlphanumeric + "-.!%*_+`'~";
inline constexpr CharSet kTokenWithoutDot = kToken - ".";
inline constexpr CharSet kWord = kToken + "()<>:\\/[]?{}\"";
inline constexpr CharSet kScheme = kAlphanumeric + "+-.";
inline constexpr CharSet kLabel = kAlphanumeric + "-";

// Tokens widened so that an address fits in them.
inline constexpr CharSet kPathToken = kToken + "/:@";
inline constexpr CharSet kHostToken = kToken + ":#[]";

// Long runs of a set's commonest members, such as quoted strings and bracketed addresses, are passed over sixteen
// bytes at a time. `outside` marks with all ones each byte of a block that it does not vouch for as a member,
// and the set decides from the first of those on.
inline constexpr ptrdiff_t kByteBlock = 16;
using ByteBlock = uint8_t __attribute__((vector_size(kByteBlock)));

// Which byte in memory order is the first that is all ones in `marks`, a word that is not 0.
constexpr size_t FirstMarkedByte(uint64_t marks) {
  const int bits = std::endian::native == std::endian::little ? std::countr_zero(marks) : std::countl_zero(marks);
  return static_cast<size_t>(bits) / CHAR_BIT;
}

template <typename Outside>
size_t SpanByBlocks(const CharSet& set, std::string_view text, Outside outside) {
  const char* at = text.data();
  const char* const end = at + text.size();
  for (; end - at >= kByteBlock; at += kByteBlock) {
    ByteBlock bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    const auto marks = outside(bytes);
    uint64_t halves[2];
    std::memcpy(halves, &marks, sizeof halves);
    if ((halves[0] | halves[1]) != 0) {
      at += halves[0] != 0 ? FirstMarkedByte(halves[0]) : sizeof(uint64_t) + FirstMarkedByte(halves[1]);
      break;
    }
  }
  if (at != end && !set.Has(*at)) return static_cast<size_t>(at - text.data());
  return static_cast<size_t>(set.Skip(at, end) - text.data());
}

}  // namespace decoder

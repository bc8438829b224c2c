/*
 * Compares, searches, slices, parses and copies counted strings without allocating memory. Both
 * searches share one routine that takes a folding function, and both comparisons first settle
 * whether a string has data at all, so a null string differs from an empty one. Number parsing
 * picks its digits through the class table that is built here.
 */
#include "sdp/core/text.h"

#include <algorithm>

#include "platform/util/number.h"
#include "platform/util/text.h"
#include "sdp/core/context.h"

namespace {

using namespace sdp::chars;

constexpr std::array<uint32_t, 256> MakeClassTable() {
  std::array<uint32_t, 256> table{};
  for (size_t byte = 0; byte < table.size(); ++byte) table[byte] = sdp::chars::ClassOf(static_cast<uint8_t>(byte));
  return table;
}

// Zero for a base that is not supported.
constexpr uint32_t DigitClass(SdpBase base) {
  switch (base) {
    case SdpBase::Binary: return kBinaryDigit;
    case SdpBase::Octal: return kOctalDigit;
    case SdpBase::Decimal: return kDecimalDigit;
    case SdpBase::Hex: return kHexDigit;
    // Automatic ends here too, so SdpStrToUl settles it on a real base before asking.
    default: return 0;
  }
}

int ComparePresence(std::string_view a, std::string_view b) { return (a.data() != nullptr) - (b.data() != nullptr); }
int CompareLength(std::string_view a, std::string_view b) { return (a.size() > b.size()) - (a.size() < b.size()); }

// Boyer-Moore-Horspool.
uint32_t Search(std::string_view haystack, std::string_view needle, char (*fold)(char), uint32_t& index) {
  if (haystack.empty()) return kSdpBadArgument;
  index = 0;
  if (needle.empty()) return kSdpOk;
  std::array<size_t, 256> shifts;
  // Indexed by the folded byte, so that both cases of a letter share one shift in a caseless
  // search.
  const auto shiftOf = [&](char c) -> size_t& { return shifts[static_cast<uint8_t>(fold(c))]; };
  shifts.fill(needle.size());
  // The last byte is left out, which keeps every shift above zero and the search moving. For
  // "audio" the shifts are a 4, u 3, d 2, i 1, and 5 for o and any other byte. A repeated byte
  // keeps its rightmost, smallest shift.
  for (size_t i = 0; i + 1 < needle.size(); ++i) shiftOf(needle[i]) = needle.size() - 1 - i;

  for (size_t end = needle.size(); end <= haystack.size(); end += shiftOf(haystack[end - 1])) {
    const std::string_view window = haystack.substr(end - needle.size(), needle.size());
    if (std::equal(needle.rbegin(), needle.rend(), window.rbegin(),
                   [&](char a, char b) { return fold(a) == fold(b); })) {
      index = static_cast<uint32_t>(end - needle.size());
      return kSdpOk;
    }
  }
  return kSdpFailed;
}

}  // namespace

// Filled at compile time, so HasClass also works while other globals are being initialised.
constinit const std::array<uint32_t, 256> SdpCharClass = MakeClassTable();

uint32_t SdpStrLen(const char* text) { return static_cast<uint32_t>(TextOrEmpty(text).size()); }

int SdpStrCmp(std::string_view a, std::string_view b) {
  const int presence = ComparePresence(a, b);
  return presence != 0 ? presence : a.compare(b);
}

int SdpStrCaseCmp(std::string_view a, std::string_view b) {
  if (const int presence = ComparePresence(a, b); presence != 0) return presence;
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    if (a[i] == b[i]) continue;
    // The bytes count as signed here, so 0xE9 is -23 and orders before ASCII, while SdpStrCmp
    // compares them as unsigned.
    const int difference = static_cast<int8_t>(AsciiLower(a[i])) - static_cast<int8_t>(AsciiLower(b[i]));
    if (difference != 0) return difference;
  }
  return CompareLength(a, b);
}

uint32_t SdpStrSearch(std::string_view haystack, std::string_view needle, uint32_t& index) {
  return Search(
      haystack, needle, [](char c) { return c; }, index);
}

uint32_t SdpStrCaseSearch(std::string_view haystack, std::string_view needle, uint32_t& index) {
  return Search(haystack, needle, AsciiLower, index);
}

uint32_t SdpStrSlice(std::string_view source, uint16_t offset, uint16_t length, std::string_view& slice) {
  if (size_t{offset} + length > source.size()) return kSdpEndOfText;
  // An offset equal to the size passes with length 0 and gives a slice without data.
  slice = offset < source.size() ? source.substr(offset, length) : std::string_view();
  return kSdpOk;
}

uint32_t SdpStrToUl(std::string_view text, SdpBase base, uint32_t& value, uint16_t* consumed) {
  if (text.empty() || text.size() > UINT16_MAX) return kSdpBadArgument;
  constexpr std::string_view kHexPrefix = "0x";
  const bool prefixed = (base == SdpBase::Automatic || base == SdpBase::Hex) && StartsWithNoCase(text, kHexPrefix);
  // A leading zero selects octal even when a non-octal digit follows: "09" gives 0 with one byte
  // consumed.
  if (base == SdpBase::Automatic) base = prefixed ? SdpBase::Hex : text[0] == '0' ? SdpBase::Octal : SdpBase::Decimal;
  const uint32_t digits = DigitClass(base);
  if (digits == 0) return kSdpBadArgument;

  value = 0;
  const size_t start = prefixed ? kHexPrefix.size() : 0;
  size_t end = start;
  uint64_t number = 0;
  for (; end < text.size() && sdp::HasClass(text[end], digits); ++end) {
    number = number * Number(base) + static_cast<uint64_t>(HexDigitValue(text[end]));
    // Tested after each digit, so the 64-bit number stays far from overflowing. On this return
    // value is already 0 and consumed is untouched.
    if (number > UINT32_MAX) return kSdpOutOfRange;
  }
  if (end == start) {
    if (!prefixed) return kSdpMismatch;
    // Only a caller that asks for consumed gets the 0 of a text such as "0xg"; any other is
    // refused.
    if (consumed == nullptr) return kSdpBadArgument;
    end = 1;  // "0x" before anything else is the number 0 and a letter.
  }
  value = static_cast<uint32_t>(number);
  if (consumed != nullptr) *consumed = static_cast<uint16_t>(end);
  return kSdpOk;
}

uint32_t SdpStrCopyTo(SdpBuffer& buffer, std::string_view text) {
  if (buffer.pcData == nullptr || text.data() == nullptr || buffer.ulLen < text.size()) return kSdpBadArgument;
  SIP_TRY(sdp::CopyBytes(buffer.pcData, buffer.ulLen, text.data(), text.size()));
  // Five bytes in a buffer of five get no NUL, so the reader must go by ulLen. As ulLen now holds
  // the text's length, the capacity must be set again before the buffer is reused.
  if (buffer.ulLen > text.size()) buffer.pcData[text.size()] = '\0';
  buffer.ulLen = static_cast<uint32_t>(text.size());
  return kSdpOk;
}

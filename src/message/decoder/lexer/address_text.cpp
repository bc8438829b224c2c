/*
 * Measures host names and IP addresses at the start of a text and converts addresses to bytes. The
 * matchers judge form alone and return a length; the converters then check what the matchers pass
 * over, the size of octets and the number of groups. The converters rely on text that a matcher
 * has accepted and do not check its form again. Nothing is allocated and no state is kept between
 * calls.
 */
#include "message/decoder/lexer/address_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>

#include "message/decoder/lexer/match.h"

namespace decoder {
namespace {

constexpr size_t kMaxOctetDigits = 3;
constexpr size_t kMaxGroupDigits = 4;
constexpr size_t kGroupBytes = 2;
constexpr std::string_view kGap = "::";

size_t MatchInSquareBrackets(std::string_view text, Matcher matchInside) {
  const size_t inside = ByteAt(text, 0) == '[' ? matchInside(From(text, 1)) : 0;
  // `inside` does not count the opening bracket, so the closing one is expected at inside + 1.
  // "[::1]" has 3 inside and gives 5; "[]" gives 0.
  return inside != 0 && ByteAt(text, inside + 1) == ']' ? inside + 2 : 0;
}

// The groups on one side of a "::", as bytes.
struct Groups {
  std::array<uint8_t, kIpV6Bytes> aucBytes{};
  size_t ulLength = 0;

  bool Add(std::string_view group) {
    constexpr int kHex = 16;
    const bool dotted = group.find('.') != std::string_view::npos;
    const std::span<uint8_t> room = std::span(aucBytes).subspan(ulLength);
    // The length grows before anything is written, so the check below guards every write. With 14
    // bytes filled, a dotted tail would make 18 and is refused. After a failure the length may
    // exceed the array, so nothing more may be added.
    ulLength += dotted ? kIpV4Bytes : kGroupBytes;
    if (ulLength > kIpV6Bytes) return false;
    if (dotted) return IpV4FromText(group, room.first<kIpV4Bytes>());

    uint16_t value = 0;
    if (std::from_chars(group.data(), group.data() + group.size(), value, kHex).ec != std::errc()) return false;
    // High byte first: "db8" becomes 0x0d, 0xb8.
    room[0] = static_cast<uint8_t>(value >> CHAR_BIT);
    room[1] = static_cast<uint8_t>(value);
    return true;
  }

  bool AddAll(std::string_view text) {
    while (!text.empty()) {
      const std::string_view group = text.substr(0, text.find(':'));
      if (!Add(group)) return false;
      text = From(text, group.size() + 1);
    }
    return true;
  }
};

}  // namespace

size_t MatchHostName(std::string_view text) {
  size_t longest = 0;
  for (size_t start = 0; kAlphanumeric.Has(ByteAt(text, start));) {
    // The loop condition ensures an alphanumeric first character, so stripping hyphens from the
    // end always stops within the label.
    size_t end = start + kLabel.Span(From(text, start));
    while (text[end - 1] == '-') --end;
    const bool dotted = ByteAt(text, end) == '.';
    if (dotted) ++end;
    if (kLetter.Has(text[start])) longest = end;  // Only such a label may be the last.
    if (!dotted) break;
    start = end;
  }
  return longest;
}

size_t MatchIpV4Address(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
#pragma GCC unroll 4
  for (size_t octet = 0; octet < kIpV4Bytes; ++octet) {
    if (octet != 0 && (at == end || *at++ != '.')) return 0;
    if (at == end || !kDigit.Has(*at++)) return 0;
    for (size_t digits = 1; digits < kMaxOctetDigits && at != end && kDigit.Has(*at); ++digits) ++at;
  }
  return static_cast<size_t>(at - text.data());
}

size_t MatchIpV6Address(std::string_view text) {
  size_t longest = 0;
  bool gapSeen = false;
  // `longest` moves only after a complete group or a "::", so a single colon at the end is not
  // counted: "1:2:" gives 3. In "fe80::1" it goes from 4 to 6 to 7.
  for (size_t at = 0;; longest = at) {
    if (!gapSeen && From(text, at).starts_with(kGap)) {
      gapSeen = true;
      longest = at += kGap.size();
      // The grammar of RFC 3261 puts a third colon before a dotted tail, and RFC 5118 asks to tolerate it.
      if (ByteAt(text, at) == ':' && MatchIpV4Address(From(text, at + 1)) != 0) ++at;
    } else if (at != 0 && ByteAt(text, at++) != ':') {
      return longest;
    }
    // The dotted tail must be tried before the hexadecimal digits, which would otherwise take its
    // first octet for a group. At the very start it is not tried, so a plain IPv4 address is not
    // taken for IPv6.
    if (const size_t tail = at != 0 ? MatchIpV4Address(From(text, at)) : 0) return at + tail;
    const size_t digits = kHexDigit.Span(From(text, at).substr(0, kMaxGroupDigits));
    if (digits == 0) return longest;
    at += digits;
  }
}

size_t MatchIpV6Reference(std::string_view text) { return MatchInSquareBrackets(text, MatchIpV6Address); }

size_t MatchLooseIpV6Reference(std::string_view text) {
  static constexpr CharSet kInside = kHexDigit + ":";
  return MatchInSquareBrackets(text, [](std::string_view inside) { return kInside.Span(inside); });
}

bool IpV4FromText(std::string_view text, std::span<uint8_t, kIpV4Bytes> out) {
  constexpr unsigned kBase = 10;
  const char* at = text.data();
  const char* const end = at + text.size();
#pragma GCC unroll 4
  for (uint8_t& octet : out) {
    unsigned value = static_cast<unsigned>(*at++ - '0');
    // Also consumes the dot, so the next octet starts at its first digit. Three digits give at
    // most 999, which cannot overflow before the check.
    for (char digit; at != end && (digit = *at++) != '.';) value = value * kBase + static_cast<unsigned>(digit - '0');
    if (value > UINT8_MAX) return false;
    octet = static_cast<uint8_t>(value);
  }
  return true;
}

bool IpV6FromText(std::string_view text, std::span<uint8_t, kIpV6Bytes> out) {
  const size_t gap = text.find(kGap);
  Groups head;
  Groups tail;
  if (!head.AddAll(text.substr(0, gap))) return false;
  if (gap == std::string_view::npos) {
    if (head.ulLength != kIpV6Bytes) return false;
  } else {
    // Skips a tolerated third colon along with the "::". If nothing follows the gap, the tail is
    // empty.
    const bool read = tail.AddAll(From(text, text.find_first_not_of(':', gap)));
    // The gap must stand for at least one group, so eight groups written out together with a "::"
    // are refused.
    if (!read || head.ulLength + tail.ulLength >= kIpV6Bytes) return false;
  }
  // Copies all 16 bytes, whose unused part is zero and so fills the gap; the tail must therefore
  // be written afterwards. For "fe80::1" bytes 0 and 1 come from the head, 14 and 15 from the
  // tail.
  std::copy(head.aucBytes.begin(), head.aucBytes.end(), out.begin());
  std::copy_n(tail.aucBytes.begin(), tail.ulLength, out.last(tail.ulLength).begin());
  return true;
}

}  // namespace decoder

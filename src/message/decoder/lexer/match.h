// The lexical forms of SIP text. Each `Match` function gives the length of the longest such form that `text` starts
// with, and 0 when it starts with none. They look at form only: ranges are checked when a text is converted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "message/decoder/lexer/char_set.h"

namespace decoder {

using Matcher = size_t (*)(std::string_view text);

// The byte at `index`, or NUL past the end.
constexpr char ByteAt(std::string_view text, size_t index) { return index < text.size() ? text[index] : '\0'; }

// The text from `index` on; empty past the end.
constexpr std::string_view From(std::string_view text, size_t index) {
  text.remove_prefix(index < text.size() ? index : text.size());
  return text;
}

// A token without its opening and closing mark.
constexpr std::string_view Unwrap(std::string_view token) { return {token.data() + 1, token.size() - 2}; }

// CR LF, a lone CR or a lone LF.
constexpr size_t MatchLineEnd(std::string_view text) {
  const char first = ByteAt(text, 0);
  if (first == '\r') return ByteAt(text, 1) == '\n' ? 2 : 1;
  return first == '\n' ? 1 : 0;
}

// A line end and the one blank that makes the next line a continuation.
constexpr size_t MatchFold(std::string_view text) {
  const size_t lineEnd = MatchLineEnd(text);
  return lineEnd != 0 && kBlank.Has(ByteAt(text, lineEnd)) ? lineEnd + 1 : 0;
}

// Two line ends in a row.
constexpr size_t MatchBlankLine(std::string_view text) {
  const size_t first = MatchLineEnd(text);
  const size_t second = first != 0 ? MatchLineEnd(From(text, first)) : 0;
  return second != 0 ? first + second : 0;
}

size_t MatchLinearSpace(std::string_view text);   // Blanks with at most one fold among them.
size_t MatchSpace(std::string_view text);         // Any number of blanks and folds.
size_t MatchFoldedLine(std::string_view text);    // Everything before the first NUL or line end that is no fold.
size_t MatchSetAsideLine(std::string_view text);  // The same, where a NUL that a backslash escapes ends nothing.

// The body of a quoted string or a comment: `text` starts after the opening mark, and the length counts the closing
// one. Escaped pairs, folds and UTF-8 sequences are checked; comments nest.
size_t MatchQuotedBody(std::string_view text);
size_t MatchCommentBody(std::string_view text);

size_t MatchQuotedString(std::string_view text);
size_t MatchComment(std::string_view text);
size_t MatchQuotedHex(std::string_view text);  // DQUOTE *HEXDIG DQUOTE
size_t MatchBracketed(std::string_view text);  // "<", text without a space, ">"
size_t MatchQValue(std::string_view text);     // "0" ["." 0*3DIGIT] / "1" ["." 0*3"0"]
size_t MatchCallId(std::string_view text);     // word ["@" word]
size_t MatchScheme(std::string_view text);     // A scheme and its colon.

// Members of `plain` and percent escapes.
size_t MatchEscaped(std::string_view text, const CharSet& plain);

// The value of decimal `digits`, unless it is above `maximum`.
constexpr std::optional<uint32_t> BoundedNumber(std::string_view digits, uint32_t maximum = UINT32_MAX) {
  constexpr uint64_t kBase = 10;
  uint64_t value = 0;
  for (const char digit : digits) {
    value = value * kBase + static_cast<uint64_t>(digit - '0');
    if (value > maximum) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

// The digits after a decimal point as a whole number of 10^-places: "25" in three places is 250.
constexpr uint16_t SipDecodeFraction(std::string_view digits, size_t places) {
  constexpr int kBase = 10;
  int value = 0;
  for (size_t place = 0; place < places; ++place)
    value = value * kBase + (place < digits.size() ? digits[place] - '0' : 0);
  return static_cast<uint16_t>(value);
}

}  // namespace decoder

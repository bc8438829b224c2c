/*
 * Measures how far the start of a text fits a lexical form, without converting or storing
 * anything. The matchers share no state: each gets a view and answers with a length, and longer
 * forms are built from shorter ones. They skip runs of plain bytes with a character set and stop
 * only where a byte needs a decision, such as an escape, a fold or a closing mark. Most reads go
 * through `ByteAt` and `From`, so the end of the text looks like a NUL.
 */
#include "message/decoder/lexer/match.h"

#include <bit>
#include <cstdint>

namespace decoder {
namespace {

constexpr CharSet kQuotedText = kVisible + kBlank - "\"\\";
constexpr CharSet kCommentText = kVisible + kBlank - "()\\";
// A NUL may be escaped too; the cursor leaves it out of what it stores.
constexpr CharSet kEscapable = CharSet::Range(0x00, 0x7F) - "\r\n";
// Bytes from 0xC0 to 0xFD start with two to six one bits, and `MatchUtf8Sequence` reads the
// sequence length off them.
constexpr CharSet kUtf8Lead = CharSet::Range(0xC0, 0xFD);
constexpr CharSet kUtf8Continuation = CharSet::Range(0x80, 0xBF);
constexpr CharSet kInBrackets = kInLine - " >";

constexpr bool HasPrintable(const CharSet& set, char lowest, char mark, char otherMark) {
  for (char byte = lowest; byte <= '~'; ++byte) {
    if (byte != mark && byte != otherMark && !set.Has(byte)) return false;
  }
  return true;
}

// For a set that has every byte from `lowest` to '~' but the two marks; the block test vouches for no other byte.
template <const CharSet& set, char lowest, char mark, char otherMark>
size_t SpanPrintable(std::string_view text) {
  // The block test takes every byte from `lowest` to '~' but the marks for a member without asking
  // the set. If the set lacked another one, the span would run over it, so the build stops here
  // instead.
  static_assert(HasPrintable(set, lowest, mark, otherMark));
  constexpr auto kLast = static_cast<uint8_t>('~');
  return SpanByBlocks(set, text, [](const ByteBlock& bytes) {
    return (bytes < static_cast<uint8_t>(lowest)) | (bytes > kLast) | (bytes == static_cast<uint8_t>(mark)) |
           (bytes == static_cast<uint8_t>(otherMark));
  });
}

size_t MatchUtf8Sequence(std::string_view text) {
  if (!kUtf8Lead.Has(ByteAt(text, 0))) return 0;
  // 0xE2 is 11100010: three leading ones, so a length of 3 and two continuation bytes to follow. A
  // sequence cut short by the end of the text gives a shorter span and so 0.
  const auto length = static_cast<size_t>(std::countl_one(static_cast<unsigned char>(text[0])));
  return kUtf8Continuation.Span(text.substr(1, length - 1)) == length - 1 ? length : 0;
}

// What quoted strings and comments may hold beside plain text.
size_t MatchSpecial(std::string_view text) {
  // The size is tested because NUL is escapable: `ByteAt` would make a backslash at the very end
  // look like a complete pair.
  if (ByteAt(text, 0) == '\\') return text.size() > 1 && kEscapable.Has(text[1]) ? 2 : 0;
  const size_t fold = MatchFold(text);
  return fold != 0 ? fold : MatchUtf8Sequence(text);
}

// A body length counts the closing mark, so a good body is never 0, even an empty one. For "ab" in
// quotes the body gives 3 and the result is 4.
size_t MatchEnclosed(std::string_view text, char opening, Matcher matchBody) {
  const size_t body = ByteAt(text, 0) == opening ? matchBody(From(text, 1)) : 0;
  return body != 0 ? 1 + body : 0;
}

}  // namespace

size_t MatchLinearSpace(std::string_view text) {
  size_t at = 0;
  while (kBlank.Has(ByteAt(text, at))) ++at;
  if (!kLineBreak.Has(ByteAt(text, at))) return at;
  // When the next line is no continuation the fold is 0, and the line end stays unread for the
  // caller. A space, CR LF and two spaces give 1 + 3 + 1 = 5.
  at += MatchFold(From(text, at));
  while (kBlank.Has(ByteAt(text, at))) ++at;
  return at;
}

size_t MatchSpace(std::string_view text) {
  size_t length = 0;
  while (const size_t more = MatchLinearSpace(From(text, length))) length += more;
  return length;
}

size_t MatchFoldedLine(std::string_view text) {
  size_t length = kInLine.Span(text);
  while (const size_t fold = MatchFold(From(text, length))) length += fold + kInLine.Span(From(text, length + fold));
  return length;
}

size_t MatchSetAsideLine(std::string_view text) {
  const auto isEscaped = [text](size_t at) {
    // Counts the backslashes right before `at`; an odd count leaves one that escapes the byte.
    // With nothing but backslashes before it, the search gives npos, and npos + 1 wraps to 0,
    // which counts them all.
    const size_t backslashes = at - (text.find_last_not_of('\\', at - 1) + 1);
    return backslashes % 2 == 1;
  };
  size_t length = MatchFoldedLine(text);
  // The size test tells a real NUL from the end of the text, and `length != 0` keeps `at - 1` from
  // wrapping.
  while (length < text.size() && text[length] == '\0' && length != 0 && isEscaped(length)) {
    length += 1 + MatchFoldedLine(From(text, length + 1));
  }
  return length;
}

size_t MatchQuotedBody(std::string_view text) {
  for (size_t at = 0;;) {
    at += SpanPrintable<kQuotedText, ' ', '"', '\\'>(From(text, at));
    if (ByteAt(text, at) == '"') return at + 1;
    const size_t special = MatchSpecial(From(text, at));
    // An unclosed string ends here too, since nothing special matches at the end of the text.
    if (special == 0) return 0;
    at += special;
  }
}

size_t MatchCommentBody(std::string_view text) {
  size_t at = 0;
  // Starts at 1 for the mark the caller has already passed. In "a(b)c)" the depth goes 2, 1, 0 and
  // the result is 6.
  for (size_t depth = 1; depth != 0;) {
    at += kCommentText.Span(From(text, at));
    const char next = ByteAt(text, at);
    if (next == '(') ++depth;
    if (next == ')') --depth;
    const size_t length = next == '(' || next == ')' ? 1 : MatchSpecial(From(text, at));
    if (length == 0) return 0;
    at += length;
  }
  return at;
}

size_t MatchQuotedString(std::string_view text) { return MatchEnclosed(text, '"', MatchQuotedBody); }

size_t MatchComment(std::string_view text) { return MatchEnclosed(text, '(', MatchCommentBody); }

size_t MatchQuotedHex(std::string_view text) {
  return MatchEnclosed(text, '"', [](std::string_view body) -> size_t {
    const size_t digits = kHexDigit.Span(body);
    return ByteAt(body, digits) == '"' ? digits + 1 : 0;
  });
}

size_t MatchBracketed(std::string_view text) {
  return MatchEnclosed(text, '<', [](std::string_view body) -> size_t {
    // The only mark to leave out is '>', so it is passed twice. Empty brackets are refused, while
    // `MatchQuotedHex` takes empty quotes.
    const size_t inside = SpanPrintable<kInBrackets, '!', '>', '>'>(body);
    return inside != 0 && ByteAt(body, inside) == '>' ? inside + 1 : 0;
  });
}

size_t MatchQValue(std::string_view text) {
  static constexpr CharSet kZero("0");
  constexpr size_t kMaxPlaces = 3;
  const char integer = ByteAt(text, 0);
  if (integer != '0' && integer != '1') return 0;
  if (ByteAt(text, 1) != '.') return 1;
  // "0.1234" gives 5 and "1.5" gives 2; what is left over is for the caller to refuse.
  return 2 + (integer == '0' ? kDigit : kZero).Span(text.substr(2, kMaxPlaces));
}

size_t MatchCallId(std::string_view text) {
  const size_t word = kWord.Span(text);
  const size_t host = word != 0 && ByteAt(text, word) == '@' ? kWord.Span(From(text, word + 1)) : 0;
  // Without a word after it, the '@' is not taken: "a@" gives 1.
  return host != 0 ? word + 1 + host : word;
}

size_t MatchScheme(std::string_view text) {
  const size_t name = kLetter.Has(ByteAt(text, 0)) ? kScheme.Span(text) : 0;
  return name != 0 && ByteAt(text, name) == ':' ? name + 1 : 0;
}

size_t MatchEscaped(std::string_view text, const CharSet& plain) {
  constexpr size_t kEscapeLength = 3;
  for (size_t at = 0;; at += kEscapeLength) {
    at += plain.Span(From(text, at));
    // A '%' without two hex digits ends the match in front of it: "a%41b" gives 5, "a%4" gives 1.
    if (ByteAt(text, at) != '%' || !kHexDigit.Has(ByteAt(text, at + 1)) || !kHexDigit.Has(ByteAt(text, at + 2))) {
      return at;
    }
  }
}

}  // namespace decoder

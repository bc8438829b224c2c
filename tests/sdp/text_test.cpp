/*
 * Checks the text layer beneath the codecs: reading numbers, words, literals and groups through a
 * cursor, then comparing, printing and base64. Many tests walk a table whose rows give a text, the
 * expected result and often the offset where the cursor must stop. A failed read is expected to
 * leave the cursor where it was, so some tests go on with the same cursor after a failure.
 */
#include "fixture.h"
#include "sdp/core/base64.h"
#include "sdp/core/cursor.h"
#include "sdp/core/print.h"
#include "sdp/core/values.h"

namespace {

using namespace sdp;
using SdpText = SdpTest;

SdpCursor Reading(std::string_view text) {
  SdpCursor in;
  SdpCursorInit(in, text);
  return in;
}

TEST_F(SdpText, ParsesNumbers) {
  // Automatic takes the base from the prefix: 017 is octal, 1*8+7 = 15. In 0xg no hex digit
  // follows the x, so just the 0 is read and consumed. Binary 102 stops before the 2.
  const struct {
    const char* text;
    SdpBase base;
    uint32_t result, value;
    uint16_t consumed;
  } cases[] = {
      {"0x1F", SdpBase::Automatic, kSdpOk, 31, 4},
      {"017", SdpBase::Automatic, kSdpOk, 15, 3},
      {"0xg", SdpBase::Automatic, kSdpOk, 0, 1},
      {"102", SdpBase::Binary, kSdpOk, 2, 2},
      {"0Xff ", SdpBase::Hex, kSdpOk, 255, 4},
      {"4294967295", SdpBase::Decimal, kSdpOk, UINT32_MAX, 10},
      {"4294967296", SdpBase::Decimal, kSdpOutOfRange, 0, 0},
      {"-1", SdpBase::Decimal, kSdpMismatch, 0, 0},
      {"1", SdpBase{7}, kSdpBadArgument, 0, 0},
  };
  for (const auto& row : cases) {
    uint32_t value = 0;
    uint16_t consumed = 0;
    EXPECT_EQ(SdpStrToUl(row.text, row.base, value, &consumed), row.result) << row.text;
    EXPECT_EQ(std::pair(value, consumed), std::pair(row.value, row.consumed)) << row.text;
  }

  // The third read shows that the two failures did not move the cursor: it takes at most three
  // digits, 700, and leaves 00.
  SdpCursor in = Reading("70000 ");
  uint32_t value = 0;
  EXPECT_EQ(SdpCursorReadUlRange(in, SdpBase::Decimal, 0, 65535, value), kSdpEndOfText);
  EXPECT_EQ(SdpCursorReadUlBound(in, SdpBase::Decimal, 0, 65535, value), kSdpOutOfRange);
  EXPECT_OK(SdpCursorReadUlNRange(in, SdpBase::Decimal, 3, 0, 999, value));
  EXPECT_EQ(value, 700u);
  EXPECT_EQ(in.Rest(), "00 ");
}

TEST_F(SdpText, ReadsAWordOnlyUpToADelimiter) {
  const struct {
    std::string_view text;
    uint32_t result;
    uint16_t offset;
  } cases[] = {{"abc\r\n", kSdpOk, 3},
               {"abc", kSdpEndOfText, 0},
               {"\r\n", kSdpFailed, 0},
               {"a b\n", kSdpMismatch, 0},
               {{"a\0b\n", 4}, kSdpOk, 1},
               // Long words are looked at eight bytes at a time, then byte by byte.
               {"abcdefgh\r\n", kSdpOk, 8},
               {"abcdefghijklmno\r\n", kSdpOk, 15},
               {"abcdefghijklmnopq\r\n", kSdpOk, 17},
               {"abcdefghij klmnop\n", kSdpMismatch, 0},
               {"abcdefghijklmnop", kSdpEndOfText, 0}};
  // The offset stays 0 on failure, else it is that of the delimiter. Fifteen characters make one
  // block of eight plus seven, seventeen make two blocks plus one.
  for (const auto& row : cases) {
    SdpCursor in = Reading(row.text);
    std::string_view word;
    EXPECT_EQ(SdpCursorReadLine(in, chars::kToken, word), row.result) << row.text;
    EXPECT_EQ(in.usOffset, row.offset) << row.text;
  }
  // The delimiters are given in escaped form, a tab and a backslash; Skip passes the whole run of
  // both.
  SdpCursor in = Reading("a\t\\b");
  std::string_view word;
  EXPECT_OK(SdpCursorReadUntil(in, chars::kAny, "\\t\\\\", SdpDelimiters::Skip, SdpMove::Advance, word));
  EXPECT_EQ(in.Rest(), "b");
}

TEST_F(SdpText, MatchesLiterals) {
  const struct {
    const char *text, *literal;
    SdpCase letterCase;
    uint32_t result;
    uint16_t offset;
  } cases[] = {
      {"V=0", "v=", SdpCase::Ignore, kSdpOk, 2},         {"T=0", "t=", SdpCase::Exact, kSdpMismatch, 0},
      {" \t=1", " =", SdpCase::Exact, kSdpOk, 3},        {"=1", " =", SdpCase::Exact, kSdpOk, 1},
      {"x", " ", SdpCase::Exact, kSdpMismatch, 0},       {"ab", "abc", SdpCase::Exact, kSdpEndOfText, 0},
      {"   a", " ab", SdpCase::Exact, kSdpEndOfText, 0},
  };
  // A blank in the literal matches a run of blanks and tabs, or nothing at all before a further
  // character; alone, it needs a blank in the text.
  for (const auto& row : cases) {
    SdpCursor in = Reading(row.text);
    EXPECT_EQ(SdpCursorMatchStr(in, row.letterCase, row.literal), row.result) << row.text;
    EXPECT_EQ(in.usOffset, row.offset) << row.text;
  }
}

TEST_F(SdpText, ReadsQuotedStringsAndGroups) {
  std::string_view found;
  SdpCursor in = Reading(R"x("a""b"(c(d)")"\))e)x");
  EXPECT_OK(SdpCursorReadQuotedHere(in, nullptr, found));
  EXPECT_EQ(found, R"("a""b")");
  EXPECT_EQ(SdpCursorReadParen(in, SdpIsAlpha, found), kSdpMismatch);
  // The group ends at the last parenthesis, since the closing ones before it are nested, quoted
  // and escaped in turn.
  EXPECT_OK(SdpCursorReadParen(in, nullptr, found));
  EXPECT_EQ(in.Rest(), "e");
  // Each text is unclosed for one reader and starts with the wrong character for the other.
  for (const char* open : {"\"a", "(a(b)", "(\"a)", "(a\\)"}) {
    in = Reading(open);
    EXPECT_EQ(SdpCursorReadQuotedHere(in, nullptr, found), kSdpMismatch) << open;
    EXPECT_EQ(SdpCursorReadParen(in, nullptr, found), kSdpMismatch) << open;
  }
}

TEST_F(SdpText, DecimalsLoseTheirTrailingZeros) {
  // One digit stays after the point even when it is zero, and a leading plus is dropped.
  for (const auto& [text, written] : {std::pair{"-1.250", "-1.25"}, {"+5", "5.0"}, {".050", "0.05"}, {"2.00", "2.0"}}) {
    SdpCursor in = Reading(text), out;
    SdpDecimal decimal{};
    char buffer[16];
    ASSERT_OK(SdpCursorInit(out, SdpBuffer{buffer, sizeof buffer}));
    ASSERT_OK(SdpCursorReadDecimal(in, decimal));
    ASSERT_OK(SdpCursorWriteDecimal(decimal, out));
    EXPECT_STREQ(buffer, written);
  }
}

TEST_F(SdpText, ComparesAndSearches) {
  // A null string sorts before an empty one.
  EXPECT_LT(SdpStrCmp({}, ""), 0);
  EXPECT_LT(SdpStrCmp("ab", "abc"), 0);
  EXPECT_EQ(SdpStrCaseCmp("IN", "in"), 0);
  EXPECT_GT(SdpStrCaseCmp("B", "a"), 0);
  uint32_t index = 0;
  EXPECT_OK(SdpStrSearch("abcd", "cd", index));
  EXPECT_EQ(index, 2u);
  // The match that starts at index 1 breaks off at its second letter, so the search has to resume
  // at index 2.
  EXPECT_OK(SdpStrCaseSearch("xAABAB", "abab", index));
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(SdpStrSearch("xAB", "ab", index), kSdpFailed);
  EXPECT_EQ(SdpStrSearch("a", "ab", index), kSdpFailed);
}

TEST_F(SdpText, Prints) {
  char text[80];
  // A precision of 0 prints nothing for the value 0, and a negative width from the arguments means
  // left-justified.
  SdpSnprintf(text, sizeof text, "%5d|%-5d|%05d|%+d|%#x|%X|%#o|%.3s|%%|%c|%.0u|%*.3u", 42, 42, -42, 1, 255, 255, 8,
              "abcdef", 'z', 0, -5, 7);
  EXPECT_STREQ(text, "   42|42   |-0042|+1|0xff|FF|010|abc|%|z||007  ");
  SdpSnprintf(text, sizeof text, "%lu %ld %p %.2f", UINT64_MAX, INT64_MIN, reinterpret_cast<void*>(0x123456789a), -1.5);
  EXPECT_STREQ(text, "18446744073709551615 -9223372036854775808 123456789a -1.50");
  // Three characters and the terminator fill the four bytes; one more gives -1, not the length
  // needed as the standard snprintf does.
  EXPECT_EQ(SdpSnprintf(text, 4, "%s", "abc"), 3);
  EXPECT_EQ(SdpSnprintf(text, 4, "%s", "abcd"), -1);
}

TEST_F(SdpText, Base64) {
  char area[8];
  for (const auto& [bytes, text] : {std::pair{"f", "Zg=="}, {"fo", "Zm8="}, {"foo\xff\xfe\xfd", "Zm9v//79"}}) {
    // The length is the room available before a call and the bytes written after it.
    SdpBuffer out = {area, sizeof area};
    ASSERT_OK(SdpBase64Encode(bytes, out));
    EXPECT_EQ(std::string_view(area, out.ulLen), text);
    ASSERT_OK(SdpBase64Decode(text, out));
    EXPECT_EQ(std::string_view(area, out.ulLen), bytes);
  }
  // The last text is well formed but decodes to nine bytes, one more than the area holds.
  for (const char* bad : {"Zm9vYg", "Zm\xffv", "Z===", "Zg==Zm9v", "Zm=v", "Zm9vZm9vZm9v"}) {
    SdpBuffer out = {area, sizeof area};
    EXPECT_EQ(SdpBase64Decode(bad, out), kSdpBadArgument) << bad;
  }
}

TEST_F(SdpText, SizedNumbersKeepToTheirWidth) {
  char text[8] = {};
  SdpCursor out;
  ASSERT_OK(SdpCursorInit(out, SdpBuffer{text, sizeof text}));
  // Twelve bits end at 4095, and a number without a width is refused too.
  EXPECT_EQ(SdpEncodeSizedNum(out, {SdpNumWidth::Bits12, 4096}, SdpNumStyle::Decimal), kSdpBadArgument);
  EXPECT_EQ(SdpEncodeSizedNum(out, {}, SdpNumStyle::Decimal), kSdpBadArgument);
  EXPECT_OK(SdpEncodeSizedNum(out, {SdpNumWidth::Bits16, 255}, SdpNumStyle::PrefixedHex));
  EXPECT_STREQ(text, "0xFF");
}

}  // namespace

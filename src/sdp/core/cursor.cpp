/*
 * Reads words, numbers, quoted strings and bracketed groups from a bounded text, and writes bytes
 * and formatted text to a bounded output, both through an SdpCursor whose usOffset is the shared
 * state. SdpCursorInit comes first, since it resets the whole cursor. A reader typically scans
 * ahead with a local position and stores it on success, or saves the offset and puts it back;
 * Stopped records where a scan failed. Output lands at usOffset, and a write that does not fit is
 * handed to the staging functions before it is given up.
 */
#include "sdp/core/cursor.h"

#include <cstdarg>
#include <cstring>

#include "platform/util/text.h"
#include "sdp/core/context.h"
#include "sdp/core/print.h"
#include "sdp/core/staging.h"

namespace {

constexpr uint32_t kDecimalRadix = 10;

// Records the place and passes the code through, so that a reader can do both in its return
// statement. usOffset is not touched.
uint32_t Stopped(SdpCursor& in, size_t position, uint32_t code) {
  in.usErrPos = static_cast<uint16_t>(position);
  return code;
}

uint32_t Init(SdpCursor& cursor, SdpCursorMode mode, const char* text, char* output, size_t length) {
  // Positions are kept in 16 bits, so a longer area could not be addressed to its end.
  if (text == nullptr || length == 0 || length > UINT16_MAX) return kSdpBadArgument;
  // Assigning a whole new cursor puts the members not named here back to their defaults. The
  // context, the stage and the instance must therefore be set after this call, not before it.
  cursor = {.pcText = text, .pcOutput = output, .usOrgLen = static_cast<uint16_t>(length), .enMode = mode};
  return kSdpOk;
}

std::string_view Between(const SdpCursor& in, size_t start, size_t end) { return {in.pcText + start, end - start}; }

size_t EndOfRun(const SdpCursor& in, size_t position, const SdpCharSet& set) {
  while (position < in.usOrgLen && set.Has(in.pcText[position])) ++position;
  return position;
}

// Leaves the cursor where it is and gives the length through `length`, so that the caller can
// check the value before it moves. The empty text is answered here, and an error is marked at the
// start of the number.
uint32_t ParseNumber(SdpCursor& in, std::string_view text, SdpBase base, uint32_t& value, uint16_t& length) {
  const uint32_t result = text.empty() ? kSdpEndOfText : SdpStrToUl(text, base, value, &length);
  return result == kSdpOk ? kSdpOk : Stopped(in, in.usOffset, result);
}

uint32_t ReadDecimalParts(SdpCursor& in, SdpDecimal& decimal) {
  decimal = {.sSign = 1};
  if (in.Accept('-')) {
    decimal.sSign = -1;
  } else {
    in.Accept('+');
  }
  // The integer part may be left out: ".5" keeps the 0 set above. A sign with nothing after it
  // fails here.
  if (in.Peek() != '.') SIP_TRY(SdpCursorReadUl(in, SdpBase::Decimal, decimal.ulInteger));
  if (!in.Accept('.')) return kSdpOk;
  // The digits are counted from the distance read, as the value alone loses leading zeros: "05"
  // gives 5 with two digits.
  const uint16_t start = in.usOffset;
  SIP_TRY(SdpCursorReadUl(in, SdpBase::Decimal, decimal.ulFraction));
  decimal.usFractionDigits = static_cast<uint16_t>(in.usOffset - start);
  // Drops trailing zeros: "0.050" is read as 50 with three digits and becomes 5 with two. The test
  // of the digit count ends the loop for "1.000", whose fraction stays 0 however often it is
  // divided.
  for (; decimal.usFractionDigits > 0 && decimal.ulFraction % kDecimalRadix == 0; --decimal.usFractionDigits) {
    decimal.ulFraction /= kDecimalRadix;
  }
  return kSdpOk;
}

}  // namespace

uint32_t SdpCursorInit(SdpCursor& cursor, std::string_view text) {
  return Init(cursor, SdpCursorMode::Read, text.data(), nullptr, text.size());
}

uint32_t SdpCursorInit(SdpCursor& cursor, SdpBuffer output) {
  // Text and output are the same bytes here, so the helpers that look through pcText also work on
  // a writing cursor.
  return Init(cursor, SdpCursorMode::Write, output.pcData, output.pcData, output.ulLen);
}

uint32_t SdpCursorSkip(SdpCursor& cursor, uint16_t count) {
  // Comparing with what remains, rather than adding first, keeps the 16-bit offset from wrapping.
  if (count > SdpCursorGetRemain(cursor)) return kSdpEndOfText;
  cursor.usOffset += count;
  return kSdpOk;
}

uint32_t SdpCursorBack(SdpCursor& cursor, uint16_t count) {
  if (count > cursor.usOffset) return kSdpEndOfText;
  cursor.usOffset -= count;
  return kSdpOk;
}

uint32_t SdpCursorSetPos(SdpCursor& cursor, uint16_t position) {
  // The position just past the last byte is allowed; it is the end of the text.
  if (position > cursor.usOrgLen) return kSdpEndOfText;
  cursor.usOffset = position;
  return kSdpOk;
}

// Takes its memory from in.Pool(), which dereferences stCtx.pstSet, so the set must be in place
// before the call.
uint32_t SdpCursorReadNewStr(SdpCursor& in, uint32_t charClass, const SdpCharSet& ends, SdpStr*& word,
                             SdpDelimiters delimiters) {
  std::string_view text;
  SIP_TRY(SdpCursorReadUntil(in, charClass, ends, delimiters, SdpMove::Advance, text));
  return SdpPoolStrNew(in.Pool(), text, word);
}

uint32_t SdpCursorMatchStr(SdpCursor& in, SdpCase letterCase, std::string_view literal) {
  if (literal.empty()) return kSdpBadArgument;
  if (SdpCursorGetRemain(in) < literal.size()) return kSdpEndOfText;
  size_t position = in.usOffset;
  // Only blanks at the front of the literal are flexible. Those further in are compared byte for
  // byte like any other character.
  if (sdp::IsBlank(literal.front())) {
    while (!literal.empty() && sdp::IsBlank(literal.front())) literal.remove_prefix(1);
    while (position < in.usOrgLen && sdp::IsBlank(in.pcText[position])) ++position;
    if (literal.empty() && position == in.usOffset) return Stopped(in, position, kSdpMismatch);
  }
  for (const char wanted : literal) {
    // The length check above is not enough, since the text may hold more blanks than the literal.
    // With the literal " ab" and the text "   a", four bytes against three pass that check, yet
    // the text ends before the "b".
    if (position == in.usOrgLen) return kSdpEndOfText;
    const char found = in.pcText[position];
    if (found != wanted && (letterCase == SdpCase::Exact || AsciiLower(found) != AsciiLower(wanted))) {
      return Stopped(in, position, kSdpMismatch);
    }
    ++position;
  }
  in.usOffset = static_cast<uint16_t>(position);
  return kSdpOk;
}

// Compares without regard to case. Only the offset is put back, so a mismatch still leaves its
// place in usErrPos.
bool SdpCursorPeekStr(SdpCursor& in, std::string_view literal) {
  const uint16_t start = in.usOffset;
  const bool follows = SdpCursorMatchStr(in, SdpCase::Ignore, literal) == kSdpOk;
  in.usOffset = start;
  return follows;
}

// With SdpMove::Stay this is a test of whether a character of the set comes next.
uint32_t SdpCursorSkipSet(SdpCursor& in, const SdpCharSet& set, SdpMove move) {
  if (in.AtEnd()) return kSdpEndOfText;
  const size_t end = EndOfRun(in, in.usOffset, set);
  if (end == in.usOffset) return Stopped(in, end, kSdpMismatch);
  if (move == SdpMove::Advance) in.usOffset = static_cast<uint16_t>(end);
  return kSdpOk;
}

uint32_t SdpCursorExpectChar(SdpCursor& in, char c) {
  // A blank has to be handled apart: skipping blanks first would consume the very character that
  // is expected.
  if (sdp::IsBlank(c)) return SdpCursorSkipWs(in);
  const uint16_t start = in.usOffset;
  in.SkipBlanks();
  const uint32_t result = in.Expect(c);
  if (result != kSdpOk) in.usOffset = start;
  return result;
}

uint32_t SdpCursorSkipContinuation(SdpCursor& in) {
  if (in.AtEnd()) return kSdpEndOfText;
  const uint16_t start = in.usOffset;
  if (in.Accept('\\') && in.AcceptLineEnd()) return kSdpOk;
  // A backslash that does not end its line is ordinary text, so it is given back for the caller to
  // read.
  in.usOffset = start;
  return kSdpMismatch;
}

uint32_t SdpCursorReadChar(SdpCursor& in, SdpMove move, char& c) {
  if (in.AtEnd()) return kSdpEndOfText;
  c = in.Peek();
  if (move == SdpMove::Advance) ++in.usOffset;
  return kSdpOk;
}

uint32_t SdpCursorPeekChar(SdpCursor& in, SdpMove move, uint16_t offset, char& c) {
  if (offset >= SdpCursorGetRemain(in)) return kSdpEndOfText;
  c = in.Rest()[offset];
  // Moves to the character returned, not past it, so the next read sees it again. An offset of 0
  // moves nothing.
  if (move == SdpMove::Advance) in.usOffset += offset;
  return kSdpOk;
}

uint32_t SdpCursorCopy(const SdpCursor& in, uint16_t count, SdpBuffer& buffer) {
  return count <= SdpCursorGetRemain(in) ? SdpStrCopyTo(buffer, in.Rest().substr(0, count)) : kSdpEndOfText;
}

uint32_t SdpCursorReadWhile(SdpCursor& in, SdpCharTest test, std::string_view& word) {
  size_t end = in.usOffset;
  while (end < in.usOrgLen && test(in.pcText[end])) ++end;
  // A run that reaches the end of the text is refused even if it holds characters: something
  // outside the test must end the word.
  if (end == in.usOrgLen) return Stopped(in, end, kSdpEndOfText);
  if (end == in.usOffset) return Stopped(in, end, kSdpFailed);
  word = Between(in, in.usOffset, end);
  in.usOffset = static_cast<uint16_t>(end);
  return kSdpOk;
}

uint32_t SdpCursorReadQuoted(const SdpCursor& in, SdpCharTest test, uint16_t& position, std::string_view& quoted) {
  if (position >= in.usOrgLen) return kSdpEndOfText;
  if (in.pcText[position] != '"') return kSdpMismatch;
  for (size_t next = position + size_t{1}; next < in.usOrgLen;) {
    const char c = in.pcText[next++];
    if (c != '"') {
      if (test != nullptr && !test(c)) break;
    } else if (next < in.usOrgLen && in.pcText[next] == '"') {
      ++next;  // Two quotes stand for one.
    } else {
      // The view is taken before `position` changes, because it starts there.
      // SdpCursorReadQuotedHere passes the cursor's own usOffset as `position`, so the assignment
      // below also moves the cursor.
      quoted = Between(in, position, next);
      position = static_cast<uint16_t>(next);
      return kSdpOk;
    }
  }
  return kSdpMismatch;
}

// Counts nesting: "(a(b)c)" takes the depth from 1 to 2, back to 1 and then to 0, and the group is
// all seven characters. Brackets inside a quoted string or after a backslash do not count, and
// brackets that do count are not put to `test`.
uint32_t SdpCursorReadGroup(SdpCursor& in, char open, char close, SdpCharTest test, std::string_view& group) {
  if (in.AtEnd()) return kSdpEndOfText;
  if (in.Peek() != open) return kSdpMismatch;
  auto next = static_cast<uint16_t>(in.usOffset + 1);
  bool escaped = false;
  for (uint32_t depth = 1; depth > 0;) {
    if (next == in.usOrgLen) return Stopped(in, next, kSdpMismatch);
    const char c = in.pcText[next];
    if (!escaped && c == '"') {
      std::string_view quoted;
      // Moves `next` past the closing quote, so the loop goes on without the step at its end.
      // `escaped` is false here and stays so.
      if (SdpCursorReadQuoted(in, test, next, quoted) != kSdpOk) return Stopped(in, next, kSdpMismatch);
      continue;
    }
    if (!escaped && (c == open || c == close)) {
      depth = c == close ? depth - 1 : depth + 1;
    } else if (test != nullptr && !test(c)) {
      return Stopped(in, next, kSdpMismatch);
    }
    // A backslash that is itself escaped does not escape what follows: in "\\)" the bracket still
    // closes the group.
    escaped = !escaped && c == '\\';
    ++next;
  }
  group = Between(in, in.usOffset, next);
  in.usOffset = next;
  return kSdpOk;
}

// Stopped is local to this source, so the inline sdp::ReadDecimal in the header reaches it through
// here.
uint32_t sdp::RefuseDecimal(SdpCursor& in, uint32_t code) { return Stopped(in, in.usOffset, code); }

uint32_t SdpCursorReadUlBound(SdpCursor& in, SdpBase base, uint32_t min, uint32_t max, uint32_t& value) {
  if (base == SdpBase::Decimal) return sdp::ReadDecimal(in, min, max, value);
  uint32_t number = 0;
  uint16_t length = 0;
  SIP_TRY(ParseNumber(in, in.Rest(), base, number, length));
  // `value` is written only after this check, so a refused number leaves the caller's variable
  // alone.
  if (number < min || number > max) return Stopped(in, in.usOffset, kSdpOutOfRange);
  value = number;
  in.usOffset += length;
  return kSdpOk;
}

uint32_t SdpCursorReadUlRange(SdpCursor& in, SdpBase base, uint32_t min, uint32_t max, uint32_t& value) {
  // An interval of a single value is refused too: min and max both 5 give kSdpBadArgument.
  if (max <= min) return kSdpBadArgument;
  uint32_t number = 0;
  uint16_t length = 0;
  SIP_TRY(ParseNumber(in, in.Rest(), base, number, length));
  if (number < min || number > max) return Stopped(in, in.usOffset, kSdpEndOfText);
  value = number;
  in.usOffset += length;
  return kSdpOk;
}

uint32_t SdpCursorReadUlN(SdpCursor& in, SdpBase base, uint16_t count, uint32_t& value) {
  uint16_t length = 0;
  // substr stops at the end of the text, so `count` may exceed what remains. A count of 0 gives an
  // empty view and thus kSdpEndOfText.
  SIP_TRY(ParseNumber(in, in.Rest().substr(0, count), base, value, length));
  in.usOffset += length;
  return kSdpOk;
}

uint32_t SdpCursorReadUlNRange(SdpCursor& in, SdpBase base, uint16_t count, uint32_t min, uint32_t max,
                               uint32_t& value) {
  if (max <= min) return kSdpBadArgument;
  SIP_TRY(SdpCursorReadUlN(in, base, count, value));
  return value >= min && value <= max ? kSdpOk : kSdpEndOfText;
}

uint32_t SdpCursorReadDecimal(SdpCursor& in, SdpDecimal& decimal) {
  const uint16_t start = in.usOffset;
  const uint32_t result = ReadDecimalParts(in, decimal);
  // The sign, the integer and the point may already be consumed when the fraction fails, as in
  // "-3.x"; this returns to the "-".
  if (result != kSdpOk) in.usOffset = start;
  return result;
}

uint32_t SdpCursorWriteDecimal(const SdpDecimal& decimal, SdpCursor& out) {
  // The sign is kept apart from the integer so that -0.5 does not lose it. The width restores
  // leading zeros: fraction 5 with two digits prints "05". With no digits the fraction still
  // prints as "0", so 7 becomes "7.0".
  return SdpCursorPrintf(out, "%s%u.%0*u", decimal.sSign < 0 ? "-" : "", decimal.ulInteger, decimal.usFractionDigits,
                         decimal.ulFraction);
}

uint32_t SdpCursorWrite(SdpCursor& out, const char* bytes, size_t count) {
  // Writing nothing succeeds on any cursor, even a reading one, so callers need not test for empty
  // text.
  if (bytes == nullptr || count == 0) return kSdpOk;
  if (out.pcOutput == nullptr) return kSdpBadArgument;
  const uint16_t room = SdpCursorGetRemain(out);
  if (count > room) {
    return out.pstStage != nullptr && count <= UINT16_MAX
               ? SdpCursorWriteStaged(out, bytes, static_cast<uint16_t>(count))
               : kSdpOutputFull;
  }
  char* const place = out.pcOutput + out.usOffset;
  out.usOffset += static_cast<uint16_t>(count);
  if (out.pstStage != nullptr) {
    // The stage goes through the copy function as a whole.
    if (count <= kShortCopyMost) {
      CopyShort(place, bytes, count);
    } else {
      std::memcpy(place, bytes, count);
    }
    return kSdpOk;
  }
  // `room` was measured before the offset moved, so it is the capacity from `place` to the end of
  // the output.
  return sdp::CopyBytes(place, room, bytes, count);
}

uint32_t SdpCursorPrintf(SdpCursor& out, const char* format, ...) {
  if (out.pcOutput == nullptr) return kSdpBadArgument;
  va_list arguments;
  va_start(arguments, format);
  const auto print = [&] {
    // Printing uses up a va_list, and this may run twice, so each run works on its own copy. The
    // output pointer, offset and room are read anew each time, which the second run relies on.
    va_list copy;
    va_copy(copy, arguments);
    const int length = SdpVsnprintf(out.pcOutput + out.usOffset, SdpCursorGetRemain(out), format, copy);
    va_end(copy);
    return length;
  };
  int length = print();
  uint32_t result = kSdpOk;
  // A negative length is taken as text that did not fit. Printing is tried once more if room could
  // be made; if that fails too, the offset stays put and the output counts as full.
  if (length < 0 && (result = SdpCursorMakeRoom(out)) == kSdpOk) length = print();
  va_end(arguments);
  if (result != kSdpOk) return result;
  if (length < 0) return kSdpOutputFull;
  out.usOffset += static_cast<uint16_t>(length);
  return kSdpOk;
}

// The bounded cursor through which all SDP text is read and written. A failed read leaves the position where it was,
// unless its comment says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "sdp/core/model.h"

namespace sdp {

// The bytes of the end of a line.
constexpr size_t kLineEndSize = 2;

}  // namespace sdp

struct SdpFmtpCodecs;
struct SdpKeptAttr;
struct SdpStage;
struct SdpWordIndex;

// What the codecs may know about the body being coded.
struct SdpCodecCtx {
  SdpPduSet* pstSet = nullptr;
  bool bInMedia = false;
  SdpLine enLine{};           // The last line read; it decides what the next letter means.
  uint16_t usItemIndex = 0;   // The place of the current line in its list,
  void** ppvItems = nullptr;  // and the lines of that list.
  bool bStrictOrder = false;
  bool bKeepUnknown = false;
  bool (*pfnIsSpareAttr)(const SdpAttr& attr) = nullptr;  // Of the instance's configuration.
  const SdpKeptAttr* pstKeptAttrs = nullptr;              // Of the library, while encoding; see sdp/core/registry.h.
  const SdpFmtpCodecs* pstFmtpCodecs = nullptr;           // The same.
  const SdpWordIndex* pstWords = nullptr;                 // The same, for a staged encode only; see sdp/core/tokens.h.
};

// Where a check failed. As a default argument it names the caller.
struct SdpSite {
  const char* pcFunction;
  uint32_t ulLine;

  static constexpr SdpSite Here(const char* function = __builtin_FUNCTION(), uint32_t line = __builtin_LINE()) {
    return {function, line};
  }
};

enum class SdpCursorMode : uint16_t { Read = 1, Write };
constexpr uint16_t kSdpNoErrorPos = UINT16_MAX;

struct SdpCursor {
  const char* pcText = nullptr;
  char* pcOutput = nullptr;  // Null when reading.
  uint16_t usOrgLen = 0;     // The text's length or the output's capacity.
  uint16_t usOffset = 0;
  SdpCursorMode enMode{};
  uint16_t usErrPos = kSdpNoErrorPos;
  SdpSite stFailure{};  // The first failure and its cause are kept.
  uint32_t ulInnerError = 0;
  uint16_t usInstance = 0;  // Beside the error, where it takes no room of its own.
  SdpCodecCtx stCtx;
  SdpStage* pstStage = nullptr;  // Of an encode; see sdp/core/staging.h.
  // The end of a staged cursor's window less the room for a line end, set as the window opens; null for a cursor that
  // is not staged, or a window shorter than a line end. See LineLimit in sdp/core/codec.h.
  const char* pcLineLimit = nullptr;

  SdpPool& Pool() const { return *stCtx.pstSet; }
  bool AtEnd() const { return usOffset >= usOrgLen; }
  std::string_view Rest() const { return {pcText + usOffset, static_cast<size_t>(usOrgLen - usOffset)}; }
  char Peek() const { return AtEnd() ? '\0' : pcText[usOffset]; }
  bool AtLineEnd() const { return Peek() == '\r' || Peek() == '\n'; }

  bool Accept(char c) {
    if (AtEnd() || pcText[usOffset] != c) return false;
    ++usOffset;
    return true;
  }

  uint32_t Expect(char c) { return Accept(c) ? kSdpOk : AtEnd() ? kSdpEndOfText : kSdpMismatch; }

  // True when there was a blank to skip.
  bool SkipBlanks() {
    const uint16_t start = usOffset;
    while (sdp::IsBlank(Peek())) ++usOffset;
    return usOffset != start;
  }

  // CRLF, a lone LF and a lone CR all end a line.
  bool AcceptLineEnd() {
    const bool carriageReturn = Accept('\r');
    return Accept('\n') || carriageReturn;
  }
};

// A cursor for reading, or one for writing. Both refuse an empty area and one of more than 65,535 bytes.
uint32_t SdpCursorInit(SdpCursor& cursor, std::string_view text);
uint32_t SdpCursorInit(SdpCursor& cursor, SdpBuffer output);

inline uint16_t SdpCursorGetUsed(const SdpCursor& cursor) {
  return cursor.enMode == SdpCursorMode::Read ? cursor.usOrgLen : cursor.usOffset;
}
inline uint16_t SdpCursorGetRemain(const SdpCursor& cursor) {
  return static_cast<uint16_t>(cursor.usOrgLen - cursor.usOffset);
}
inline const char* SdpCursorGetPtr(const SdpCursor& cursor) { return cursor.AtEnd() ? nullptr : cursor.Rest().data(); }
inline uint16_t SdpCursorGetErrPos(const SdpCursor& cursor) { return cursor.usErrPos; }
uint32_t SdpCursorSkip(SdpCursor& cursor, uint16_t count);
uint32_t SdpCursorBack(SdpCursor& cursor, uint16_t count);
uint32_t SdpCursorSetPos(SdpCursor& cursor, uint16_t position);

// What a word reader does with the run of delimiters that ends the word.
enum class SdpDelimiters : uint8_t { Keep, Skip };
enum class SdpMove : uint8_t { Stay, Advance };
enum class SdpCase : uint8_t { Ignore, Exact };
using SdpCharTest = bool (*)(char);

namespace sdp {

// The first of the bytes at `run` + kAt... for which `stops` holds, or null. The fold is unrolled at compile time.
template <class Stops, size_t... kAt>
const char* FirstStopIn(const char* run, Stops stops, std::index_sequence<kAt...>) {
  const char* found = nullptr;
  static_cast<void>(((stops(run[kAt]) && (found = run + kAt)) || ...));
  return found;
}

// The first byte from `next` that is one of the ends or outside the class. A run of bytes is looked at for each test
// of the limit, since most words are longer than a few bytes.
inline const char* EndOfWord(const char* next, const char* limit, uint32_t charClass, const SdpCharSet& ends) {
  constexpr size_t kRun = 8;
  const auto stops = [&](char c) { return !ends.Continues(c, charClass); };
  for (; limit - next >= static_cast<ptrdiff_t>(kRun); next += kRun) {
    if (const char* found = FirstStopIn(next, stops, std::make_index_sequence<kRun>())) return found;
  }
  while (next != limit && !stops(*next)) ++next;
  return next;
}

}  // namespace sdp

// Reads a word of characters of the class, in place. The word must not be empty (kSdpFailed), and a delimiter must
// end it before the text does (kSdpEndOfText).
inline uint32_t SdpCursorReadUntil(SdpCursor& in, uint32_t charClass, const SdpCharSet& ends, SdpDelimiters delimiters,
                                   SdpMove move, std::string_view& word) {
  const char* const start = in.pcText + in.usOffset;
  const char* const limit = in.pcText + in.usOrgLen;
  const char* const end = sdp::EndOfWord(start, limit, charClass, ends);
  const char* next = end;
  const uint32_t result = end == limit      ? kSdpEndOfText
                          : !ends.Has(*end) ? kSdpMismatch
                          : end == start    ? kSdpFailed
                                            : kSdpOk;
  while (delimiters == SdpDelimiters::Skip && next != limit && ends.Has(*next)) ++next;
  word = {start, end};
  if (result != kSdpOk) {
    in.usErrPos = static_cast<uint16_t>(next - in.pcText);
  } else if (move == SdpMove::Advance) {
    in.usOffset = static_cast<uint16_t>(next - in.pcText);
  }
  return result;
}
inline uint32_t SdpCursorReadToken(SdpCursor& in, uint32_t charClass, const SdpCharSet& ends, std::string_view& word) {
  return SdpCursorReadUntil(in, charClass, ends, SdpDelimiters::Keep, SdpMove::Advance, word);
}
inline uint32_t SdpCursorReadLine(SdpCursor& in, uint32_t charClass, std::string_view& line) {
  return SdpCursorReadToken(in, charClass, sdp::until::kLineEnd, line);
}

// The same, copying the word into the pool of the set being decoded.
inline uint32_t SdpCursorReadStr(SdpCursor& in, uint32_t charClass, const SdpCharSet& ends, SdpStr& word,
                                 SdpDelimiters delimiters = SdpDelimiters::Keep) {
  std::string_view text;
  SIP_TRY(SdpCursorReadUntil(in, charClass, ends, delimiters, SdpMove::Advance, text));
  return SdpPoolStrCopy(in.Pool(), text, word);
}
uint32_t SdpCursorReadNewStr(SdpCursor& in, uint32_t charClass, const SdpCharSet& ends, SdpStr*& word,
                             SdpDelimiters delimiters = SdpDelimiters::Keep);

// Leading blanks in the literal match any run of blanks: none will do, unless the literal is nothing but blanks.
uint32_t SdpCursorMatchStr(SdpCursor& in, SdpCase letterCase, std::string_view literal);
bool SdpCursorPeekStr(SdpCursor& in, std::string_view literal);

uint32_t SdpCursorSkipSet(SdpCursor& in, const SdpCharSet& set, SdpMove move);
inline uint32_t SdpCursorSkipSetAdv(SdpCursor& in, const SdpCharSet& set) {
  return SdpCursorSkipSet(in, set, SdpMove::Advance);
}

// Requires at least one blank.
inline uint32_t SdpCursorSkipWs(SdpCursor& in) {
  return in.AtEnd() ? kSdpEndOfText : in.SkipBlanks() ? kSdpOk : kSdpMismatch;
}

// Blanks may precede the character.
uint32_t SdpCursorExpectChar(SdpCursor& in, char c);

// Skips a backslash and the line end after it. A lone CR or LF ends a line as CRLF does and is written back as CRLF, so
// it folds a line as CRLF does.
uint32_t SdpCursorSkipContinuation(SdpCursor& in);

uint32_t SdpCursorReadChar(SdpCursor& in, SdpMove move, char& c);
uint32_t SdpCursorPeekChar(SdpCursor& in, SdpMove move, uint16_t offset, char& c);
uint32_t SdpCursorCopy(const SdpCursor& in, uint16_t count, SdpBuffer& buffer);
uint32_t SdpCursorReadWhile(SdpCursor& in, SdpCharTest test, std::string_view& word);

// The result includes the quotes or brackets. `test` may be null.
uint32_t SdpCursorReadQuoted(const SdpCursor& in, SdpCharTest test, uint16_t& position, std::string_view& quoted);
inline uint32_t SdpCursorReadQuotedHere(SdpCursor& in, SdpCharTest test, std::string_view& quoted) {
  return SdpCursorReadQuoted(in, test, in.usOffset, quoted);
}
uint32_t SdpCursorReadGroup(SdpCursor& in, char open, char close, SdpCharTest test, std::string_view& group);
inline uint32_t SdpCursorReadParen(SdpCursor& in, SdpCharTest test, std::string_view& group) {
  return SdpCursorReadGroup(in, '(', ')', test, group);
}

namespace sdp {

// Marks where the number begins and gives the code.
uint32_t RefuseDecimal(SdpCursor& in, uint32_t code);

// SdpCursorReadUlBound for the base that nearly every number has. Inline, as numbers are short and many.
inline uint32_t ReadDecimal(SdpCursor& in, uint32_t min, uint32_t max, uint32_t& value) {
  constexpr uint64_t kRadix = 10;
  const char* const start = in.pcText + in.usOffset;
  const char* const limit = in.pcText + in.usOrgLen;
  const char* end = start;
  uint64_t number = 0;
  for (; end != limit; ++end) {
    const uint64_t digit = static_cast<uint8_t>(*end) - uint64_t{'0'};
    if (digit >= kRadix) break;
    number = number * kRadix + digit;
    if (number > max) return RefuseDecimal(in, kSdpOutOfRange);
  }
  if (end == start) return RefuseDecimal(in, in.AtEnd() ? kSdpEndOfText : kSdpMismatch);
  if (number < min) return RefuseDecimal(in, kSdpOutOfRange);
  value = static_cast<uint32_t>(number);
  in.usOffset = static_cast<uint16_t>(end - in.pcText);
  return kSdpOk;
}

}  // namespace sdp

// A value outside [min, max] gives kSdpOutOfRange from the Bound reader and kSdpEndOfText from the Range readers.
uint32_t SdpCursorReadUlBound(SdpCursor& in, SdpBase base, uint32_t min, uint32_t max, uint32_t& value);
uint32_t SdpCursorReadUlRange(SdpCursor& in, SdpBase base, uint32_t min, uint32_t max, uint32_t& value);
inline uint32_t SdpCursorReadUl(SdpCursor& in, SdpBase base, uint32_t& value) {
  return SdpCursorReadUlBound(in, base, 0, UINT32_MAX, value);
}

// These look at no more than `count` bytes. A number outside the range stays consumed.
uint32_t SdpCursorReadUlN(SdpCursor& in, SdpBase base, uint16_t count, uint32_t& value);
uint32_t SdpCursorReadUlNRange(SdpCursor& in, SdpBase base, uint16_t count, uint32_t min, uint32_t max,
                               uint32_t& value);

struct SdpDecimal {
  uint32_t ulInteger;
  uint32_t ulFraction;  // Without trailing zeros.
  uint16_t usFractionDigits;
  int16_t sSign;  // 1 or -1.
};

uint32_t SdpCursorReadDecimal(SdpCursor& in, SdpDecimal& decimal);
uint32_t SdpCursorWriteDecimal(const SdpDecimal& decimal, SdpCursor& out);

uint32_t SdpCursorWrite(SdpCursor& out, const char* bytes, size_t count);
inline uint32_t SdpCursorWriteStr(SdpCursor& out, std::string_view text) {
  return SdpCursorWrite(out, text.data(), text.size());
}

// Needs one byte of room beyond the text.
[[gnu::format(printf, 2, 3)]] uint32_t SdpCursorPrintf(SdpCursor& out, const char* format, ...);

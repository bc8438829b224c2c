// The bounded cursor that every grammar reads with. It never looks past its text and never writes to it. It also
// carries the memory that values are built in and the first error.
//
// A reader answers true when all went well. When it answers false the failure is recorded, and its caller only has
// to return false too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "base/buffer_room.h"
#include "base/string.h"
#include "message/decoder/lexer/address_text.h"
#include "message/decoder/lexer/match.h"
#include "message/decoder/result.h"

namespace decoder {

// Tells failing checks apart in SipHdrErrDetail. Some numbers are fixed, because peers and support staff know them;
// every other check goes by its source line.
using Line = uint32_t;

// A grammar's fixed numbers, by what was found where it does not belong. A kind left at 0 counts as `ulOther`.
struct Sites {
  Line ulEndOfText, ulLineEnd, ulNul;
  Line ulSemi, ulComma, ulEqual, ulSlash;
  Line ulToken, ulQuoted, ulBadQuote, ulIpV6;
  Line ulOther;
  Line (*fnSpecial)(std::string_view rest);  // For the grammar's own tokens; 0 when `rest` starts with none.

  // No memory: for the list item that `rest` starts, and for the pieces of a generic parameter.
  Line (*fnNoItem)(std::string_view rest);
  Line ulNoParam, ulNoName, ulNoValue, ulNoQuoted, ulNoIpV6;
  uint32_t ulNoRoomCode;  // Replaces kSipNoMemory when a list that has items cannot grow.
};
inline constexpr Sites kNoSites{};

constexpr Line FixedOr(Line fixed, Line line) { return fixed != 0 ? fixed : line; }

// Who is reading: the file id and the code that a syntax error is reported with.
struct Syntax {
  uint32_t ulFileId;
  uint32_t ulCode;
};

// The forms that a value may take. The longest one wins.
struct Forms {
  const CharSet* pstRun;
  bool bQuoted;  // Stored with its quotes.
  Matcher fnOther;
};
inline constexpr Forms kTokenValue{&kToken};
inline constexpr Forms kDotlessValue{&kTokenWithoutDot};
inline constexpr Forms kDigitsValue{&kDigit};
inline constexpr Forms kHexValue{&kHexDigit};
inline constexpr Forms kQuotedValue{nullptr, true};
inline constexpr Forms kTokenOrQuoted{&kToken, true};
inline constexpr Forms kHostValue{&kToken, false, MatchIpV6Reference};
inline constexpr Forms kGenericValue{&kToken, true, MatchIpV6Reference};  // gen-value of RFC 3261.
template <Matcher match>
inline constexpr Forms kValueOf{nullptr, false, match};

// What stands between tokens, and the bytes that can start it.
inline constexpr CharSet kSpace = kBlank + kLineBreak;

// Writes the detail unless it already tells of an earlier failure.
void RecordFailure(SipHdrErrDetail& detail, uint32_t fileId, size_t position, Line line);
// Copies the text without the NULs that a backslash escapes, and their backslashes, into `target`, which has room for
// all of it, and answers the length.
size_t CopyWithoutEscapedNuls(std::string_view text, char* target);

class Cursor {
 public:
  Cursor(std::string_view text, Syntax syntax, SipMemCp* memCp, SipHdrErrDetail& detail)
      : Cursor(text, syntax, memCp, SipMmRoomOf(memCp), detail) {}

  // Runs `read` over a piece of text that has a grammar of its own, and takes over its failure.
  template <typename Read>
  bool Nested(std::string_view text, Syntax syntax, Read read) {
    Cursor inner(text, syntax, memCp_, room_, detail_);
    if (read(inner)) return true;
    code_ = inner.code_;
    return false;
  }

  void UseSites(const Sites& sites) { sites_ = &sites; }
  const Sites& GetSites() const { return *sites_; }
  // For the grammars that pass over stray separators as if they were blanks. `space` includes kSpace.
  void UseSpace(const CharSet& space) { space_ = &space; }

  uint32_t Code() const { return code_; }
  uint32_t Consumed() const { return static_cast<uint32_t>(at_ - begin_); }
  SipMemCp* MemCp() const { return memCp_; }

  // Reading exactly at the cursor. What is not there gives false or an empty text, and is no failure.

  bool AtEnd() const { return at_ == end_; }
  char Peek() const { return at_ != end_ ? *at_ : '\0'; }
  std::string_view Rest() const { return {at_, static_cast<size_t>(end_ - at_)}; }
  // From the start of an earlier token up to the cursor.
  std::string_view Since(std::string_view token) const {
    return {token.data(), static_cast<size_t>(at_ - token.data())};
  }

  // `length` is what a matcher answered for Rest().
  std::string_view Take(size_t length) {
    token_ = at_;
    at_ += length;
    return {token_, length};
  }
  std::string_view Run(const CharSet& set) { return Take(static_cast<size_t>(set.Skip(at_, end_) - at_)); }
  std::string_view Match(Matcher match) { return Take(match(Rest())); }
  bool Accept(char mark) {
    if (at_ == end_ || *at_ != mark) return false;
    token_ = at_++;
    return true;
  }

  // Reading after optional white space.

  // True when there was some.
  bool SkipSpace() {
    if (at_ >= stop_ || !space_->Has(*at_)) return false;
    if (*at_ != ' ' || at_ + 1 == end_ || space_->Has(at_[1])) return SkipSpaceRun();
    ++at_;  // The usual single space.
    return true;
  }
  bool Next(char mark) {
    SkipSpace();
    return at_ != end_ && *at_ == mark;
  }
  bool Separator(char mark) { return Next(mark) && Accept(mark); }
  bool AtValueEnd() {
    SkipSpace();
    return at_ == end_ || kLineBreak.Has(*at_);
  }

  // The same, but what is not there is a syntax error.

  bool Expect(char mark, Line line = __builtin_LINE()) { return Separator(mark) || Unexpected(line); }
  bool Token(std::string_view& out, Line line = __builtin_LINE()) {
    SkipSpace();
    out = Run(kToken);
    return !out.empty() || Unexpected(line);
  }
  // Inline, so that only the forms that a caller names cost anything.
  [[gnu::always_inline]] bool Value(const Forms& forms, std::string_view& out, Line line = __builtin_LINE()) {
    SkipSpace();
    size_t length = 0;
    if (forms.bQuoted && Peek() == '"') {
      length = MatchQuotedString(Rest());
    } else {
      if (forms.pstRun != nullptr) length = forms.pstRun->Span(Rest());
      if (forms.fnOther != nullptr) length = std::max(length, forms.fnOther(Rest()));
    }
    out = Take(length);
    return length != 0 || Unexpected(line);
  }
  bool Number(uint32_t& out, Line line = __builtin_LINE());
  // The line end, which it takes, or the end of the text.
  bool End(Line line = __builtin_LINE());

  // Building the value. An empty text takes no memory.

  void* Allocate(size_t size, Line line) { return room_.Fits(size) ? room_.Take(size) : AllocateSlowly(size, line); }
  template <typename T>
  bool New(T*& out, Line line = __builtin_LINE()) {
    out = static_cast<T*>(Allocate(sizeof(T), line));
    return out != nullptr;
  }
  template <typename T>
  bool NewIfAbsent(T*& out, Line line = __builtin_LINE()) {
    return out != nullptr || New(out, line);
  }
  bool Store(std::string_view text, SipString& out, Line line = __builtin_LINE());
  bool Store(std::string_view text, SipString*& out, Line line = __builtin_LINE()) {
    return New(out, line) && Store(text, *out, line);
  }
  // Reads a value and stores it.
  template <typename Text>
  bool Read(const Forms& forms, Text& out, Line line = __builtin_LINE()) {
    std::string_view text;
    return Value(forms, text, line) && Store(text, out, line);
  }

  // For a parameter that is allowed once: true the first time. A repeat is noted in the detail.
  bool IsFirst(bool alreadySeen) {
    if (alreadySeen) detail_.bDuplicateParam = 1;
    return !alreadySeen;
  }

  // Failing. All of these answer false.

  // What comes next does not belong here.
  [[gnu::cold]] bool Unexpected(Line line = __builtin_LINE());
  // The token just read is wrong.
  bool Fail(Line line = __builtin_LINE()) { return FailWith(syntax_.ulCode, line); }
  [[gnu::cold]] bool FailWith(uint32_t code, Line line = __builtin_LINE());
  // As Fail, for the grammars that report how far they came instead of a token's length.
  [[gnu::cold]] bool FailHere(Line line = __builtin_LINE());
  // Changes the code of a failure that has been recorded; a lack of memory stays what it is.
  bool Recode(uint32_t code) {
    if (code_ != kSipNoMemory) code_ = code;
    return false;
  }
  // Changes the line of the failure that has just been recorded.
  bool Relocate(Line line) {
    detail_.line = line;
    return false;
  }
  // Ends the reading with a code that needs no detail.
  bool Stop(uint32_t code) {
    code_ = code;
    return false;
  }
  void ReportAsFile(uint32_t fileId) { syntax_.ulFileId = fileId; }

 private:
  Cursor(std::string_view text, Syntax syntax, SipMemCp* memCp, SipMmRoom& room, SipHdrErrDetail& detail)
      : at_(text.data()),
        end_(at_ + text.size()),
        stop_(end_),
        begin_(at_),
        token_(at_),
        syntax_(syntax),
        memCp_(memCp),
        room_(room),
        detail_(detail) {}

  bool SkipSpaceRun();
  bool StoreWithoutEscapedNuls(std::string_view text, SipString& out, Line line);
  void* AllocateSlowly(size_t size, Line line);
  [[gnu::noinline]] bool StoreSlowly(std::string_view text, SipString& out, Line line);
  Line TakeOffendingToken();

  const char* at_;
  const char* end_;
  const char* stop_;  // The end of the text, until the line end that closes the value has been found.
  const char* begin_;
  const char* token_;  // Where the latest token starts.
  const CharSet* space_ = &kSpace;
  const Sites* sites_ = &kNoSites;
  Syntax syntax_;
  uint32_t code_ = kSipOk;
  SipMemCp* memCp_;
  SipMmRoom& room_;
  SipHdrErrDetail& detail_;
};

}  // namespace decoder

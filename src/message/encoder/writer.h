// The text that an encoding builds. It is contiguous, and on the stack while it is of a usual size. The first
// failure is kept and later ones are ignored, so a writer of a value reads like the value's grammar and the result is
// looked at once for each line.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "message/encoder/result.h"
#include "message/model/keywords.h"
#include "platform/util/decimal.h"
#include "platform/util/short_copy.h"

namespace encoder {

// When the lines are looked at for line ends that are not the writer's own: as each ends, or once for the whole text.
enum class LineChecks { EachLine, AtTheEnd };

class Writer {
 public:
  explicit Writer(uint32_t maxLineLength = UINT32_MAX, LineChecks checks = LineChecks::EachLine)
      : maxLineLength_(maxLineLength), checks_(checks) {}
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer();

  uint32_t result() const { return result_; }
  uint32_t maxLineLength() const { return maxLineLength_; }
  size_t size() const { return static_cast<size_t>(next_ - begin_); }
  std::string_view text() const { return {begin_, size()}; }

  void Fail(uint32_t code) {
    if (result_ == kSipOk) result_ = code;
  }

  // Reports any failure of `write` as `code`.
  template <typename Write>
  void FailAs(uint32_t code, Write write) {
    if (result_ != kSipOk) return;
    write();
    if (result_ != kSipOk) result_ = code;
  }

  // Characters, texts and unsigned numbers, in any mix.
  template <typename... Parts>
  void Put(const Parts&... parts) {
    if (Reserve((RoomFor(parts) + ...))) (Place(parts), ...);
  }

  // `prefix` and the value, when there is a value.
  void Optional(std::string_view prefix, const SipString* value) {
    if (value != nullptr) Put(prefix, *value);
  }
  void Optional(std::string_view prefix, const SipString& value) {
    if (!value.Empty()) Put(prefix, value);
  }
  void Optional(std::string_view prefix, uint32_t value) {
    if (value != kSipNullU32) Put(prefix, value);
  }

  // A text that must be there.
  void Required(const SipString* value) { value != nullptr ? Put(*value) : Fail(kSipFailure); }

  // What `write` puts in place, in at most `most` characters: it is given the room and answers the length.
  template <typename Write>
  void PutWritten(size_t most, Write write) {
    if (Reserve(most)) next_ += write(std::span<char>(next_, most));
  }

  // With leading zeros up to `width`.
  void Padded(uint32_t value, uint32_t width);

  template <typename Kind>
  void Keyword(Kind kind, uint32_t unknownCode, std::span<const SipKeyword<Kind>> table = kSipKeywords<Kind>) {
    // Most tables list consecutive kinds, so the place of one can be guessed.
    const size_t guess = static_cast<size_t>(kind) - static_cast<size_t>(table.front().kind);
    const bool guessed = guess < table.size() && table[guess].kind == kind;
    const std::string_view keyword = guessed ? table[guess].text : SipKeywordText(kind, table);
    keyword.empty() ? Fail(unknownCode) : Put(keyword);
  }

  // The keyword, or the stored text of Other.
  template <typename Kind>
  void Token(Kind kind, const SipString* otherText, uint32_t unknownCode,
             std::span<const SipKeyword<Kind>> table = kSipKeywords<Kind>) {
    kind == Kind::Other ? Required(otherText) : Keyword(kind, unknownCode, table);
  }

  // `prefix` and the token; nothing for a kind that has no text.
  template <typename Kind>
  void OptionalToken(std::string_view prefix, Kind kind, const SipString* otherText) {
    if (kind != Kind::Other && SipKeywordText(kind).empty()) return;
    Put(prefix);
    Token(kind, otherText, kSipFailure);
  }

  // Calls `write` for each item, with `separator` between them.
  template <typename Item, typename Write>
  void Join(std::span<Item*> items, char separator, Write write) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (i != 0) Put(separator);
      write(*items[i]);
    }
  }

  // Breaks the line where the encoder chooses to: a line end and a blank.
  void Fold();

  // Fails when the text from `start` on holds a line end that is not a fold, or any at all without `mayFold`. A line
  // that holds a fold of Fold's ends with this check. With LineChecks::AtTheEnd it does nothing.
  void CheckLine(size_t start, bool mayFold = true) {
    if (checks_ == LineChecks::EachLine) CheckEachLine(start, mayFold);
  }

  void EndLine(size_t start, bool mayFold = true) {
    CheckLine(start, mayFold);
    Put("\r\n");
    ownLineEnds_ += kLineEndLength;
  }

  // Whether each CR and LF of the text is one that EndLine or Fold wrote. A text whose lines were left unchecked holds
  // nothing that a check would refuse when this is so; when it is not, its lines must be written again, each checked.
  bool HoldsOnlyOwnLineEnds() const;

 private:
  static constexpr size_t kInlineSize = 2048;
  static constexpr size_t kLineEndLength = 2;

  bool Reserve(size_t count) { return count <= static_cast<size_t>(end_ - next_) || Grow(count); }
  bool Grow(size_t count);
  void CheckEachLine(size_t start, bool mayFold);
  void CheckFoldedLine(size_t start, bool mayFold);

  // The room that a part may take, so that the parts of one Put are reserved at once.
  static constexpr size_t RoomFor(char) { return 1; }
  static constexpr size_t RoomFor(std::string_view text) { return text.size(); }
  static constexpr size_t RoomFor(uint32_t) { return kMostDecimalDigits; }

  void Place(char c) { *next_++ = c; }
  // Most texts are a few bytes long and are copied in place (see platform/util/short_copy.h).
  [[gnu::always_inline]] void Place(std::string_view text) {
    PlaceText(next_, text);
    next_ += text.size();
  }
  void Place(uint32_t number) { next_ = PutDecimalDigits(next_, number); }

  char inline_[kInlineSize];
  char* begin_ = inline_;
  char* next_ = inline_;
  char* end_ = inline_ + kInlineSize;
  uint32_t result_ = kSipOk;
  uint32_t maxLineLength_;
  LineChecks checks_;
  size_t ownLineEnds_ = 0;  // The CRs and LFs that EndLine and Fold wrote.
  // The folds of Fold in the line being written. The text between them is checked as each is written, and the result
  // is kept for the line's check, so that a failure is still reported in its turn.
  static constexpr size_t kNoFold = SIZE_MAX;
  size_t firstFold_ = kNoFold;
  size_t afterFold_ = 0;
  bool badFold_ = false;
};

}  // namespace encoder

// The runs of a character class are read several bytes at a time. Each text here sits in a block of exactly its
// size, so that a look past its end is caught, and the byte that ends a run takes every place of the wider steps.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <string_view>

#include "message/decoder/lexer/match.h"

namespace {

using decoder::kToken;

constexpr size_t kLongest = 40;  // Past two blocks of sixteen and several words of eight.

class ExactText {
 public:
  explicit ExactText(const std::string& text) : bytes_(std::make_unique<char[]>(text.size())), size_(text.size()) {
    text.copy(bytes_.get(), size_);
  }
  std::string_view View() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t size_;
};

TEST(CharacterRuns, StopAtTheFirstOtherByteOrAtTheEnd) {
  for (size_t length = 0; length <= kLongest; ++length) {
    EXPECT_EQ(kToken.Span(ExactText(std::string(length, 'a')).View()), length);
    for (size_t stop = 0; stop < length; ++stop) {
      std::string text(length, 'a');
      text[stop] = ':';
      EXPECT_EQ(kToken.Span(ExactText(text).View()), stop) << text;
    }
  }
}

struct Enclosed {
  const char* name;
  decoder::Matcher match;
  char opening;
  char closing;
  std::string_view member;  // Not plain printable text, but allowed inside.
  std::string_view stray;   // Not allowed inside.
};

constexpr Enclosed kEnclosed[] = {
    {"quoted body, tab", decoder::MatchQuotedBody, 0, '"', "\t", "\x01"},
    {"quoted body, UTF-8", decoder::MatchQuotedBody, 0, '"', "\xC3\xA9", "\x7F"},
    {"quoted body, escape", decoder::MatchQuotedBody, 0, '"', "\\\"", "\\\r"},
    {"bracketed, tab", decoder::MatchBracketed, '<', '>', "\t", " "},
    {"bracketed, high byte", decoder::MatchBracketed, '<', '>', "\xFF", "\r"},
};

// The text of `length` plain bytes with `insert` at `at`, enclosed.
std::string Wrap(const Enclosed& form, size_t length, size_t at, std::string_view insert, bool closed = true) {
  std::string inside(length, 'x');
  inside.insert(at, insert);
  return (form.opening != 0 ? std::string(1, form.opening) : "") + inside +
         (closed ? std::string(1, form.closing) : "");
}

TEST(CharacterRuns, EnclosedTextsEndWhereTheirBytesSay) {
  for (const Enclosed& form : kEnclosed) {
    for (size_t length = 1; length <= kLongest; ++length) {
      const std::string plain = Wrap(form, length, 0, "");
      EXPECT_EQ(form.match(ExactText(plain).View()), plain.size()) << form.name << ": " << plain;
      EXPECT_EQ(form.match(ExactText(Wrap(form, length, 0, "", false)).View()), 0U) << form.name << ": unclosed";
      for (size_t at = 0; at <= length; ++at) {
        const std::string withMember = Wrap(form, length, at, form.member);
        EXPECT_EQ(form.match(ExactText(withMember).View()), withMember.size()) << form.name << " at " << at;
        const std::string withStray = Wrap(form, length, at, form.stray);
        EXPECT_EQ(form.match(ExactText(withStray).View()), 0U) << form.name << " at " << at;
      }
    }
  }
}

}  // namespace

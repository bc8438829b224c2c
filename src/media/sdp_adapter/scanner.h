// Reads attribute values that the SDP library has kept as text. It cannot run past the end of its text.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "platform/util/text.h"

namespace media {

class Scanner {
 public:
  explicit Scanner(std::string_view text) : rest_(text) {}

  std::string_view Rest() const { return rest_; }
  void SkipBlanks() { rest_.remove_prefix(std::min(rest_.find_first_not_of(" \t"), rest_.size())); }

  // In any letter case. A leading blank in the pattern stands for any run of blanks, or none.
  bool Match(std::string_view pattern) {
    Scanner ahead = *this;
    if (pattern.starts_with(' ')) {
      pattern.remove_prefix(1);
      ahead.SkipBlanks();
    }
    if (!StartsWithNoCase(ahead.rest_, pattern)) return false;
    rest_ = ahead.rest_.substr(pattern.size());
    return true;
  }

  // "name=", after blanks or after ";".
  bool MatchParam(std::string_view name) {
    Scanner ahead = *this;
    if (!ahead.Match(";")) ahead.SkipBlanks();
    if (!ahead.Match(name) || !ahead.Match("=")) return false;
    *this = ahead;
    return true;
  }

  // Decimal. `value` stays as it was when there is no number or it does not fit.
  template <typename Number>
  bool Read(Number& value) {
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    rest_.remove_prefix(end - rest_.data());
    return error == std::errc();
  }

  // "name=" and its number. True when the name is there.
  template <typename Number>
  bool ReadParam(std::string_view name, Number& value) {
    if (!MatchParam(name)) return false;
    Read(value);
    return true;
  }

  // Up to one of the characters, which is not consumed, or to the end.
  std::string_view Until(std::string_view ends) {
    const std::string_view word = rest_.substr(0, rest_.find_first_of(ends));
    rest_.remove_prefix(word.size());
    return word;
  }

  // Runs `pass` for as long as it gets further. Text that it does not know ends the scan.
  template <typename Pass>
  void Repeat(Pass pass) {
    for (size_t before = 0; !rest_.empty() && rest_.size() != before;) {
      before = rest_.size();
      pass();
    }
  }

 private:
  std::string_view rest_;
};

// The number that a text begins with, or 0.
inline uint32_t sipcSdpAtol(std::string_view text) {
  Scanner in(text);
  uint32_t value = 0;
  in.SkipBlanks();
  in.Read(value);
  return value;
}

// The byte that two hexadecimal digits at `offset` spell. A digit that is wrong or missing counts as 0.
constexpr uint8_t HexByteAt(std::string_view text, size_t offset) {
  const auto digit = [&](size_t at) { return at < text.size() ? std::max(HexDigitValue(text[at]), 0) : 0; };
  return static_cast<uint8_t>(digit(offset) << 4 | digit(offset + 1));
}

}  // namespace media

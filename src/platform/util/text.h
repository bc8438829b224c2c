// Bounded, locale-free work on ASCII text and on the fixed character arrays of records.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

// The two arguments of a "%.*s" conversion, for anything with size() and data().
#define TEXT_ARGS(text) static_cast<int>((text).size()), (text).empty() ? "" : (text).data()

// Copies as much as fits and terminates it. Returns false when the text was cut. The two may overlap.
inline bool CopyText(std::span<char> destination, std::string_view text) {
  if (destination.empty()) return false;
  const size_t length = text.size() < destination.size() ? text.size() : destination.size() - 1;
  if (length != 0) std::memmove(destination.data(), text.data(), length);
  destination[length] = '\0';
  return length == text.size();
}

// The text in a character array, which need not be terminated when it fills the array.
constexpr std::string_view TextOf(std::span<const char> array) {
  const std::string_view whole(array.data(), array.size());
  return whole.substr(0, whole.find('\0'));
}

// A C string that may be null.
constexpr std::string_view TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Appends as much as fits to the text in a character array. Returns false when it was cut.
inline bool AppendText(std::span<char> destination, std::string_view text) {
  return CopyText(destination.subspan(TextOf(destination).size()), text);
}

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsAsciiLetter(char c) { return IsAsciiUpper(c) || IsAsciiLower(c); }
constexpr bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }
constexpr char AsciiLower(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return IsAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// The decimal number at the start of a text; 0 when there is none or it does not fit.
template <typename Integer>
Integer LeadingDecimal(std::string_view text) {
  Integer value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The value of a hexadecimal digit, or -1.
constexpr int HexDigitValue(char c) {
  if (IsAsciiDigit(c)) return c - '0';
  const char lower = AsciiLower(c);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

constexpr bool ContainsText(std::string_view text, std::string_view wanted) {
  return text.find(wanted) != std::string_view::npos;
}

constexpr std::string_view TrimText(std::string_view text, std::string_view blanks = " \t\r\n") {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return text.substr(0, 0);
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

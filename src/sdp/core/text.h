// Counted strings, character classes and delimiter sets, comparison, search and number parsing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/util/text.h"
#include "sdp/core/result.h"

struct SdpPool;

// A string that lives in a pool is also NUL-terminated.
struct SdpStr {
  const char* pcData;
  uint32_t ulLen;

  static constexpr SdpStr Of(std::string_view text) { return {text.data(), static_cast<uint32_t>(text.size())}; }
  constexpr std::string_view View() const { return {pcData, ulLen}; }
  constexpr operator std::string_view() const { return View(); }
  uint32_t OwnTexts(SdpPool& pool);
};

namespace sdp::chars {

constexpr uint32_t kUpper = 0x1;
constexpr uint32_t kLower = 0x2;
constexpr uint32_t kDigit = 0x4;
constexpr uint32_t kWhiteSpace = 0x8;
constexpr uint32_t kPunctuation = 0x10;
constexpr uint32_t kControl = 0x20;
constexpr uint32_t kSpace = 0x40;
constexpr uint32_t kValue = 0x80;  // Printable, except for space , < > and backslash.
constexpr uint32_t kBinaryDigit = 0x100;
constexpr uint32_t kOctalDigit = 0x200;
constexpr uint32_t kDecimalDigit = 0x400;
constexpr uint32_t kHexDigit = 0x800;
constexpr uint32_t kByteString = 0x1000;  // Anything but NUL, CR and LF.
constexpr uint32_t kDash = 0x8000;        // Hyphen and underscore.
constexpr uint32_t kQuote = 0x10000;
constexpr uint32_t kToken = 0x20000;  // token-char of RFC 4566.
constexpr uint32_t kVisible = 0x40000;
constexpr uint32_t kHostName = 0x80000;
constexpr uint32_t kLetter = kUpper | kLower;
constexpr uint32_t kAlphanumeric = kLetter | kDigit;
constexpr uint32_t kAny = UINT32_MAX;

// The classes of a byte, for SdpCharClass and for the delimiter sets built at compile time.
constexpr uint32_t ClassOf(uint8_t byte) {
  const char c = static_cast<char>(byte);
  const auto among = [c](std::string_view set) { return set.find(c) != set.npos; };
  const auto bits = [](bool holds, uint32_t mask) { return holds ? mask : 0; };
  constexpr uint8_t kDelete = 0x7F;
  const bool control = byte < ' ' || byte == kDelete;
  const bool printable = byte > ' ' && byte < kDelete;
  return bits(IsAsciiUpper(c), kUpper) | bits(IsAsciiLower(c), kLower) | bits(IsAsciiDigit(c), kDigit | kDecimalDigit) |
         bits(among("\t\n\v\f\r "), kWhiteSpace) | bits(printable && !IsAsciiAlnum(c), kPunctuation) |
         bits(control, kControl) | bits(c == ' ', kSpace) | bits(printable && !among(",<>\\"), kValue) |
         bits(among("01"), kBinaryDigit) | bits(among("01234567"), kOctalDigit) |
         bits(HexDigitValue(c) >= 0, kHexDigit) | bits(c != '\0' && !among("\r\n"), kByteString) |
         bits(among("-_"), kDash) | bits(c == '"', kQuote) |
         bits(IsAsciiAlnum(c) || among("!#$%&'*+-.^_`{|}~"), kToken) | bits(!control && c != ' ', kVisible) |
         bits(IsAsciiAlnum(c) || among("-."), kHostName);
}

}  // namespace sdp::chars

// Hidden, so that the scanning loops reach it directly.
[[gnu::visibility("hidden")]] extern const std::array<uint32_t, 256> SdpCharClass;

namespace sdp {

inline bool HasClass(char c, uint32_t mask) { return (SdpCharClass[static_cast<uint8_t>(c)] & mask) != 0; }
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace sdp

inline bool SdpIsDigit(char c) { return sdp::HasClass(c, sdp::chars::kDigit); }
inline bool SdpIsHexDigit(char c) { return sdp::HasClass(c, sdp::chars::kHexDigit); }
inline bool SdpIsAlpha(char c) { return sdp::HasClass(c, sdp::chars::kLetter); }
inline bool SdpIsAlnum(char c) { return sdp::HasClass(c, sdp::chars::kAlphanumeric); }
inline bool SdpIsByteStringChar(char c) { return sdp::HasClass(c, sdp::chars::kByteString); }
inline bool SdpIsNameChar(char c) { return sdp::HasClass(c, sdp::chars::kAlphanumeric | sdp::chars::kDash); }
inline bool SdpIsIdentChar(char c) { return SdpIsNameChar(c) || c == '$' || c == '.' || c == ':'; }
inline bool SdpIsHexOrQuote(char c) { return sdp::HasClass(c, sdp::chars::kHexDigit | sdp::chars::kQuote); }
inline bool SdpIsValueChar(char c) {
  return sdp::HasClass(c, sdp::chars::kValue) && c != '!' && c != '%' && c != '(' && c != ')';
}
inline bool SdpIsValueCharOrWs(char c) { return SdpIsValueChar(c) || sdp::IsBlank(c); }

// Marks the bytes of `text`, in which \\ \0 \n \r and \t are escapes. A byte above `max` is refused.
constexpr uint32_t SdpBuildCharSet(std::string_view text, uint16_t max, std::array<bool, 256>& set) {
  constexpr std::string_view kEscapes = "\\0nrt";
  constexpr char kEscaped[] = {'\\', '\0', '\n', '\r', '\t'};
  set[0] = true;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && kEscapes.find(text[i + 1]) != kEscapes.npos) {
      c = kEscaped[kEscapes.find(text[++i])];
    }
    if (static_cast<uint8_t>(c) > max) return kSdpBadArgument;
    set[static_cast<uint8_t>(c)] = true;
  }
  return kSdpOk;
}

// The bytes that end a word. NUL is in every set.
class SdpCharSet {
 public:
  constexpr SdpCharSet(const char* members) {
    SdpBuildCharSet(members, UINT8_MAX, members_);
    for (size_t byte = 0; byte < members_.size(); ++byte) {
      classesOutside_[byte] = members_[byte] ? 0 : sdp::chars::ClassOf(static_cast<uint8_t>(byte));
    }
  }
  constexpr bool Has(char c) const { return members_[static_cast<uint8_t>(c)]; }
  // Whether the byte is outside the set and of one of the classes: one test for each byte of a word.
  constexpr bool Continues(char c, uint32_t charClass) const {
    return (classesOutside_[static_cast<uint8_t>(c)] & charClass) != 0;
  }

 private:
  std::array<bool, 256> members_{};
  std::array<uint32_t, 256> classesOutside_{};
};

// The sets on the main paths, built at compile time.
namespace sdp::until {

inline constexpr SdpCharSet kLineEnd = "\r\n";
inline constexpr SdpCharSet kSpace = " ";
inline constexpr SdpCharSet kBlank = " \t";
inline constexpr SdpCharSet kColon = ":";
inline constexpr SdpCharSet kEquals = "=";
inline constexpr SdpCharSet kSpaceOrLineEnd = " \r\n";
inline constexpr SdpCharSet kColonOrLineEnd = ":\r\n";
inline constexpr SdpCharSet kSlashOrLineEnd = "/\r\n";
inline constexpr SdpCharSet kCommaOrLineEnd = ",\r\n";
inline constexpr SdpCharSet kSemicolonOrLineEnd = ";\r\n";
inline constexpr SdpCharSet kSpaceSemicolonOrLineEnd = " ;\r\n";
inline constexpr SdpCharSet kBlankSemicolonOrLineEnd = " \t;\r\n";

}  // namespace sdp::until

uint32_t SdpStrLen(const char* text);

// Negative, 0 or positive. A string without data orders before any other.
int SdpStrCmp(std::string_view a, std::string_view b);
int SdpStrCaseCmp(std::string_view a, std::string_view b);
inline int SdpStrCmpBuf(std::string_view a, const char* bytes, uint32_t length) {
  return SdpStrCmp(a, {bytes, length});
}

// kSdpFailed when the needle does not occur.
uint32_t SdpStrSearch(std::string_view haystack, std::string_view needle, uint32_t& index);
uint32_t SdpStrCaseSearch(std::string_view haystack, std::string_view needle, uint32_t& index);

uint32_t SdpStrSlice(std::string_view source, uint16_t offset, uint16_t length, std::string_view& slice);

// Automatic reads a leading "0x" as hexadecimal, a leading "0" as octal and anything else as decimal.
enum class SdpBase : uint16_t { Automatic = 0, Binary = 2, Octal = 8, Decimal = 10, Hex = 16 };

// Parses the unsigned number at the start of the text.
uint32_t SdpStrToUl(std::string_view text, SdpBase base, uint32_t& value, uint16_t* consumed = nullptr);

// A caller's own area: ulLen is its capacity going in and the length of the text coming out.
struct SdpBuffer {
  char* pcData;
  uint32_t ulLen;
};

// Terminates the text where there is room.
uint32_t SdpStrCopyTo(SdpBuffer& buffer, std::string_view text);

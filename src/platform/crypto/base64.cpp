/*
 * Converts between bytes and base64 through OpenSSL's block functions, with the output sized
 * beforehand and the input brought to full groups before decoding.
 */
#include "platform/crypto/base64.h"

#include <openssl/evp.h>

#include <algorithm>

#include "platform/util/text.h"

namespace {

constexpr size_t kGroupBytes = 3;
constexpr size_t kGroupDigits = 4;
constexpr size_t kMostPadding = 2;

bool IsBase64Digit(char c) { return IsAsciiAlnum(c) || c == '+' || c == '/'; }
unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

}  // namespace

std::string JOV_BASE64Encode(std::string_view bytes) {
  // Rounds up to whole groups: 4 bytes give 8 digits. OpenSSL also writes a closing NUL, which
  // lands on the string's own terminator.
  std::string text((bytes.size() + kGroupBytes - 1) / kGroupBytes * kGroupDigits, '\0');
  EVP_EncodeBlock(Bytes(text), reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  return text;
}

std::optional<std::string> JOV_BASE64Decode(std::string_view text) {
  std::string digits(text);
  std::erase_if(digits, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  for (size_t i = 0; i < kMostPadding && digits.ends_with('='); ++i) digits.pop_back();

  const size_t padding = (kGroupDigits - digits.size() % kGroupDigits) % kGroupDigits;
  // A single digit left over would need three padding signs and holds less than a byte, so it is
  // refused.
  if (padding > kMostPadding || !std::all_of(digits.begin(), digits.end(), IsBase64Digit)) return std::nullopt;
  digits.append(padding, '=');

  // OpenSSL decodes whole groups, so the padding comes out as zero bytes.
  std::string bytes(digits.size() / kGroupDigits * kGroupBytes, '\0');
  if (EVP_DecodeBlock(Bytes(bytes), Bytes(digits), static_cast<int>(digits.size())) < 0) return std::nullopt;
  // "QUI=" decodes to three bytes, and dropping the one that stands for padding leaves "AB".
  bytes.erase(bytes.size() - padding);
  return bytes;
}

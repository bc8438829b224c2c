#include "sdp/core/base64.h"

#include <algorithm>

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint32_t kCharBits = 6;
constexpr uint32_t kByteBits = 8;
constexpr uint8_t kOutside = 0xFF;

constexpr std::array<uint8_t, 256> kValues = [] {
  std::array<uint8_t, 256> values{};
  values.fill(kOutside);
  for (uint8_t value = 0; value < kAlphabet.size(); ++value) values[static_cast<uint8_t>(kAlphabet[value])] = value;
  return values;
}();

}  // namespace

uint32_t SdpBase64Encode(std::string_view bytes, SdpBuffer& text) {
  const size_t length = SdpBase64Length(bytes.size());
  if (bytes.empty() || text.pcData == nullptr || text.ulLen < length) return kSdpBadArgument;
  char* next = text.pcData;
  uint32_t bits = 0;
  uint32_t pending = 0;
  for (const char byte : bytes) {
    bits = bits << kByteBits | static_cast<uint8_t>(byte);
    for (pending += kByteBits; pending >= kCharBits; pending -= kCharBits) {
      *next++ = kAlphabet[(bits >> (pending - kCharBits)) % kAlphabet.size()];
    }
  }
  if (pending != 0) *next++ = kAlphabet[(bits << (kCharBits - pending)) % kAlphabet.size()];
  std::fill(next, text.pcData + length, '=');
  text.ulLen = static_cast<uint32_t>(length);
  return kSdpOk;
}

uint32_t SdpBase64Decode(std::string_view text, SdpBuffer& bytes) {
  if (text.empty() || text.size() % kSdpBase64GroupChars != 0) return kSdpBadArgument;
  if (bytes.pcData == nullptr || bytes.ulLen < text.size() / kSdpBase64GroupChars * kSdpBase64GroupBytes)
    return kSdpBadArgument;
  text.remove_suffix(text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0);
  uint32_t length = 0;
  uint32_t bits = 0;
  uint32_t pending = 0;
  for (const char c : text) {
    const uint8_t value = kValues[static_cast<uint8_t>(c)];
    if (value == kOutside) return kSdpBadArgument;
    bits = bits << kCharBits | value;
    pending += kCharBits;
    if (pending >= kByteBits) {
      pending -= kByteBits;
      bytes.pcData[length++] = static_cast<char>(bits >> pending);
    }
  }
  bytes.ulLen = length;
  return kSdpOk;
}

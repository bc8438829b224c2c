// Base64 (RFC 4648) for the keys of a=crypto. Neither direction terminates its output.
#pragma once

#include "sdp/core/text.h"

// Three bytes become four characters.
constexpr size_t kSdpBase64GroupBytes = 3;
constexpr size_t kSdpBase64GroupChars = 4;

// Of the text that `count` bytes encode to.
constexpr size_t SdpBase64Length(size_t count) {
  return (count + kSdpBase64GroupBytes - 1) / kSdpBase64GroupBytes * kSdpBase64GroupChars;
}

uint32_t SdpBase64Encode(std::string_view bytes, SdpBuffer& text);

// The output needs room for three quarters of the text. Only one or two final "=" may be outside the alphabet.
uint32_t SdpBase64Decode(std::string_view text, SdpBuffer& bytes);

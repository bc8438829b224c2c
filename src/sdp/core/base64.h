// Base64 (RFC 4648) for the keys of a=crypto. Neither direction terminates its output.
#pragma once

#include "sdp/core/text.h"

uint32_t SdpBase64Encode(std::string_view bytes, SdpBuffer& text);

// The output needs room for three quarters of the text. Only one or two final "=" may be outside the alphabet.
uint32_t SdpBase64Decode(std::string_view text, SdpBuffer& bytes);

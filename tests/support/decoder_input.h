// What the decoder takes: text that ends in its two terminating NUL bytes, and the mask that asks for every header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "message/decoder/result.h"
#include "message/model/header_id.h"

inline constexpr SipHdrSet kEveryHeader = {{UINT32_MAX, UINT32_MAX, UINT32_MAX}};

inline std::string Terminated(std::string_view text) {
  return std::string(text).append(kSipParseTerminatorLength, '\0');
}

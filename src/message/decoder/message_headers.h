// The header block of a message: each line is decoded, kept raw, or kept as a line that failed to decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "message/decoder/decoder.h"

namespace decoder {

// `text` begins with the start line and has no terminator. Reads from `position` on, and leaves it at the empty line or
// where the reading failed. Fills the result's remarks, and its error after a failure.
uint32_t DecodeMessageHeaders(const SipHdrSet& decodeMask, std::string_view text, size_t& position, SipMsg& msg,
                              SipParseResult& result);

}  // namespace decoder

// The request line and the status line.
#pragma once

#include <cstdint>
#include <string_view>

#include "message/decoder/result.h"
#include "message/model/message.h"

namespace decoder {

// Sets the message's kind and first line, as far as they could be read. `line` includes its line end.
uint32_t DecodeStartLine(std::string_view line, SipMsg& msg, SipHdrErrDetail& detail);

}  // namespace decoder

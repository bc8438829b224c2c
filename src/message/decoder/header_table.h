// The decoder of each header's value, by header id.
#pragma once

#include <cstdint>
#include <string_view>

#include "message/decoder/decoder.h"

namespace decoder {

// All of these expect a valid id.

uint32_t HeaderValueSize(SipHdrId id);

// Decodes the value that `text` starts with into the zeroed `value`; the text may go on with further header lines.
// The consumed length includes the line end.
uint32_t DecodeHeaderValue(SipHdrId id, std::string_view text, void* value, SipMemCp* memCp, SipParseDetail& detail);

// Adds the items of one more line to a list header's value that the decoder built. A line that fails adds none: what
// it had allocated stays in the buffer memory.
uint32_t DecodeFurtherLine(SipHdrId id, std::string_view text, void* list, SipMemCp* bufMem, SipParseDetail& detail);

constexpr bool IsAccepted(uint32_t code) { return code == kSipOk || code == kSipParseEndOfHeaders; }

// The failures that end a whole message. Any other one costs only its header line.
constexpr bool IsFatal(uint32_t code) { return code == kSipNoMemory || code == kSipParseNulByte; }

}  // namespace decoder

// The frame of one header line: its name, its colon, and the value of a header that the stack does not know.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "message/decoder/lexer/cursor.h"
#include "message/model/header_id.h"

namespace decoder {

// Of the failures that belong to no header's grammar.
inline constexpr Syntax kDriverSyntax{26, kSipFailure};

enum class LineKind {
  Header,
  EndOfBlock,  // An empty line or a NUL.
  LoneCr,      // The last byte of the text.
  BadFirstByte,
  NoColon,
};

struct HeaderLine {
  LineKind enKind;
  SipHdrId enId;  // May be Extension.
  std::string_view name;
  size_t ulValueOffset;  // Past the colon and the white space after it; for NoColon, where the colon is missing.
};

// The line that `text` starts with.
HeaderLine SplitHeaderLine(std::string_view text);

// The length of the value that `text` starts with, and of its line end.
inline size_t MatchValueAndLineEnd(std::string_view text) {
  const size_t value = MatchFoldedLine(text);
  return value + MatchLineEnd(From(text, value));
}

// Copies the value that `text` starts with, writing each run of white space as one space. Gives kSipParseValueTooLong
// beyond SIP_SOFT_CONFIG_MAX_EXT_HDR_LENGTH.
uint32_t DecodeExtensionValue(SipMemCp* memCp, std::string_view text, SipString& out, size_t& consumed);

}  // namespace decoder

// What the decoder reports beside the codes that the whole stack shares. Each header's own syntax code stands in
// header_table.cpp.
#pragma once

#include <cstdint>

#include "base/result.h"

inline constexpr uint32_t kSipParseBadStartLine = 36;
inline constexpr uint32_t kSipParseValueTooLong = 7001;
inline constexpr uint32_t kSipParseEndOfHeaders = 7002;  // The value is good, and the header block ended inside it.
inline constexpr uint32_t kSipParseBadIpV4 = 7004;
inline constexpr uint32_t kSipParseBadUri = 7009;
inline constexpr uint32_t kSipParseSecondUserInfo = 7010;
inline constexpr uint32_t kSipParseBadHostPort = 7040;
inline constexpr uint32_t kSipParseBadIpV6 = 7066;
inline constexpr uint32_t kSipParseNulByte = 7094;

// Every text that is handed to the decoder ends in two NUL bytes, which its length counts.
inline constexpr uint32_t kSipParseTerminatorLength = 2;
inline constexpr uint32_t kSipParseMaxLength = 0x6400000;

// Where a decoder first failed. The caller zeroes it. `where` and `line` reach the peer, in the Warning of a 400.
struct SipHdrErrDetail {
  uint32_t bDuplicateParam;  // A parameter that is allowed once came again; the value was accepted all the same.
  uint32_t where;            // (length of the offending token << 16) | (log module base + file id)
  uint32_t line;             // The failing check; inside a message, its position is in the high 16 bits.
};

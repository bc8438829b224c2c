// Result codes of the whole SDP library. Each line and attribute codec adds codes of its own: a base in the high
// byte and the number of the failing step in the low byte.
#pragma once

#include <cstdint>

constexpr uint32_t kSdpOk = 0;
constexpr uint32_t kSdpFailed = 1;  // Map full, empty word, nothing found.
constexpr uint32_t kSdpBadArgument = 2;
constexpr uint32_t kSdpNoMemory = 3;
constexpr uint32_t kSdpEndOfText = 4;
constexpr uint32_t kSdpOutputFull = kSdpEndOfText;
constexpr uint32_t kSdpMismatch = 5;
constexpr uint32_t kSdpOutOfRange = 7;
constexpr uint32_t kSdpNoSuchItem = 257;
constexpr uint32_t kSdpAlreadyPresent = 258;
constexpr uint32_t kSdpOptionLocked = 259;
constexpr uint32_t kSdpNotInitialised = 260;
constexpr uint32_t kSdpNoCodec = 261;
constexpr uint32_t kSdpNoMoreLines = 262;
constexpr uint32_t kSdpNotParsed = 263;
constexpr uint32_t kSdpNotText = 264;
constexpr uint32_t kSdpWrongKind = 265;
constexpr uint32_t kSdpNotFound = 266;  // No media or time description at the index; no such key.
constexpr uint32_t kSdpBadInstance = 267;
constexpr uint32_t kSdpNoFreeInstance = 268;
constexpr uint32_t kSdpUnknownOption = 270;
constexpr uint32_t kSdpUnknownWord = 271;
constexpr uint32_t kSdpIndexLimitTooSmall = 272;
constexpr uint32_t kSdpIndexLimitBelowCapacity = 273;
constexpr uint32_t kSdpIndexLimitBelowGrowth = 274;
constexpr uint32_t kSdpBadSyntax = 768;
constexpr uint32_t kSdpNoVersionLine = 0x501;

// The transport layer's result codes, and the codes with which it reports a failed send.
#pragma once

#include <cstdint>

#include "base/result.h"

constexpr uint32_t kTptTimerFailed = 6;
constexpr uint32_t kTptRefusedByHook = 3002;
constexpr uint32_t kTptLowerSendFailed = 3004;
constexpr uint32_t kTptNoControlBlock = 3005;
constexpr uint32_t kTptHeaderMissing = 3006;
constexpr uint32_t kTptCreateFailed = 3010;
constexpr uint32_t kTptWarningTextFailed = 3011;
constexpr uint32_t kTptCopyFailed = 3012;
constexpr uint32_t kTptCloneFailed = 3013;
constexpr uint32_t kTptNotAnIpAddress = 3014;
constexpr uint32_t kTptUnknownProtocol = 3015;
constexpr uint32_t kTptAppendFailed = 3016;
constexpr uint32_t kTptViaUndecodable = 3017;
constexpr uint32_t kTptWrongVersion = 3022;
constexpr uint32_t kTptViaNotSip = 3023;
constexpr uint32_t kTptBodyTooShort = 3024;
constexpr uint32_t kTptBodyMissing = 3026;
constexpr uint32_t kTptBadArgument = 3027;
constexpr uint32_t kTptNoLocalHost = 3028;

// Why a send failed.
constexpr uint32_t kTptFailUnreachable = 1;  // No target was found, or the send to it was refused.
constexpr uint32_t kTptFailSend = 2;         // Also when no result came in time.
constexpr uint32_t kTptFailLink = 3;         // The link failed or went down before the message left.

// The transaction layer's log calls. A source file that logs defines kLogFileId (base/log.h).
#pragma once

#include "base/log.h"
#include "platform/util/number.h"

namespace txn {

constexpr uint32_t kLogNoBlock = 39;
constexpr uint32_t kLogSlotEmpty = 80;
constexpr uint32_t kLogStrictUserCheck = 1023;

inline const void* Address(const void* pointer) { return pointer; }

}  // namespace txn

#define TXN_LOG_ID(context, level, logId, ...) \
  SIP_STACK_LOG(SipComponent::Transaction, context, level, logId, __VA_ARGS__)
// A failure that was met on the way, and an argument that is refused.
#define TXN_LOG(context, level, ...) TXN_LOG_ID(context, level, kSipLogCalleeFailed, __VA_ARGS__)
#define TXN_LOG_REFUSAL(context, ...) TXN_LOG_ID(context, Error, kSipLogBadArgument, __VA_ARGS__)
// The same, from a lambda, in the name of the function that made it.
#define TXN_LOG_REFUSAL_AS(function, context, ...) \
  SIP_STACK_LOG_AS(kLogFileId, function, SipComponent::Transaction, context, Error, kSipLogBadArgument, __VA_ARGS__)

// Logs a failure and returns `code` in its place.
#define TXN_TRY_AS(context, code, ...)                                   \
  do {                                                                   \
    if (const uint32_t tryResult = (__VA_ARGS__); tryResult != kSipOk) { \
      TXN_LOG(context, Error, "enRetVal = %u", tryResult);               \
      return code;                                                       \
    }                                                                    \
  } while (false)
// Logs a failure and returns it.
#define TXN_TRY(context, ...) TXN_TRY_AS(context, tryResult, __VA_ARGS__)

// The user agent's log calls. The source file defines kLogFileId (base/log.h). `owner` is the context id, or any
// record that has one as `usUaCxtId`: the context itself, a dialog, a session. The format may be left out.
#pragma once

#include "base/log.h"
#include "platform/util/number.h"

namespace ua {

constexpr uint32_t ContextIdOf(uint32_t context) { return context; }

template <typename Record>
constexpr auto ContextIdOf(const Record& record) -> decltype(uint32_t{record.usUaCxtId}) {
  return record.usUaCxtId;
}

// For a "%p" conversion.
constexpr const void* Ptr(const void* pointer) { return pointer; }

}  // namespace ua

#define UA_LOG(owner, level, logId, ...) \
  SIP_STACK_LOG(SipComponent::UserAgent, ::ua::ContextIdOf(owner), level, logId, __VA_ARGS__)
#define UA_LOG_ERROR(owner, ...) UA_LOG(owner, Error, kSipLogCalleeFailed, __VA_ARGS__)
#define UA_LOG_WARNING(owner, ...) UA_LOG(owner, Warning, kSipLogCalleeFailed, __VA_ARGS__)
#define UA_LOG_INFO(owner, ...) UA_LOG(owner, Info, kSipLogCalleeFailed, __VA_ARGS__)
#define UA_LOG_NO_MEMORY(owner, ...) UA_LOG(owner, NoMemory, kSipLogNoMemory, __VA_ARGS__)
#define UA_TRACE_ENTRY(owner) SIP_STACK_TRACE(SipComponent::UserAgent, ::ua::ContextIdOf(owner))

// Logs an error and returns `code` when `failed` holds.
#define UA_REFUSE_IF(owner, failed, code, ...) \
  do {                                         \
    if (failed) {                              \
      UA_LOG_ERROR(owner, __VA_ARGS__);        \
      return code;                             \
    }                                          \
  } while (false)

// Logs the code of a call that failed and returns it, or `code` in its place.
#define UA_TRY_AS(owner, code, ...)                                 \
  do {                                                              \
    if (const uint32_t uaResult = (__VA_ARGS__); uaResult != kOk) { \
      UA_LOG_ERROR(owner, "enRetVal=%u", uaResult);                 \
      return code;                                                  \
    }                                                               \
  } while (false)
#define UA_TRY(owner, ...) UA_TRY_AS(owner, uaResult, __VA_ARGS__)

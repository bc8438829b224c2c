// The stack's log call. A source file that logs names its module in its unnamed namespace:
//
//   constexpr uint32_t kLogFileId = 15;
//   ...
//   SIP_BASE_LOG(Error, kSipLogBadArgument, "ulSize = %u", size);
//
// The level is a name of SipLogLevel. The format and its arguments may be left out.
#pragma once

#include <cstdint>

#include "base/hooks.h"

// Log ids name the situation; SipLmGetErrDescStr has their texts. Each layer adds the ids that only it uses.
constexpr uint32_t kSipLogBadArgument = 0;
constexpr uint32_t kSipLogNoMemory = 1;
constexpr uint32_t kSipLogDsmError = 2;
constexpr uint32_t kSipLogStringBufferError = 3;
constexpr uint32_t kSipLogTagFailed = 4;
constexpr uint32_t kSipLogNotRegistered = 5;
constexpr uint32_t kSipLogMsgAllocFailed = 11;
constexpr uint32_t kSipLogMsgSendFailed = 12;
constexpr uint32_t kSipLogHashLookupFailed = 45;
constexpr uint32_t kSipLogHashAddFailed = 56;
constexpr uint32_t kSipLogTimerInitFailed = 383;
constexpr uint32_t kSipLogBackupBufferShort = 836;
constexpr uint32_t kSipLogFunctionTrace = 940;
constexpr uint32_t kSipLogStartTimerFailed = 942;
constexpr uint32_t kSipLogStopTimerFailed = 943;
constexpr uint32_t kSipLogCookieMismatch = 968;
constexpr uint32_t kSipLogCopyHeaderFailed = 998;
constexpr uint32_t kSipLogCopyHeaderToMsgFailed = 1003;
constexpr uint32_t kSipLogCalleeFailed = 0xFFFFFFFF;  // The record reports the code of a function that was called.

// The log hook, after the call's place has been noted in the last-error word; null when nobody listens.
SipLmLogFn SipLmBeginLog(uint32_t fileId, uint32_t line);

// Never called: it only makes the compiler check a format that goes through a function pointer.
[[gnu::format(printf, 1, 2)]] inline void SipLmCheckFormat(const char*, ...) {}

// The full form, for a shared routine that logs under its caller's name.
#define SIP_STACK_LOG_AS(fileId, function, component, context, level, logId, ...)           \
  do {                                                                                      \
    __VA_OPT__(if (false) SipLmCheckFormat(__VA_ARGS__);)                                   \
    if (const SipLmLogFn sipLogHook = SipLmBeginLog(fileId, __LINE__)) {                    \
      sipLogHook(component, context, SipLogLevel::level, __FILE_NAME__, function, __LINE__, \
                 static_cast<uint32_t>(logId), __VA_ARGS__ __VA_OPT__(, ) nullptr);         \
    }                                                                                       \
  } while (false)

// What each layer's own macro builds on.
#define SIP_STACK_LOG(component, context, level, logId, ...) \
  SIP_STACK_LOG_AS(kLogFileId, __func__, component, context, level, logId, __VA_ARGS__)

// For the stack base, the message model and the encoder.
#define SIP_BASE_LOG(level, logId, ...) SIP_STACK_LOG(SipComponent::Base, kSipNoContext, level, logId, __VA_ARGS__)

// The function-entry trace, which is off unless the debug console turns it on.
#define SIP_STACK_TRACE(component, context, ...)                                                             \
  do {                                                                                                       \
    if (gSipLmHooks.bFuncTrace) SIP_STACK_LOG(component, context, Trace, kSipLogFunctionTrace, __VA_ARGS__); \
  } while (false)

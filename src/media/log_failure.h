// Logs a call's result code unless it is success, and yields the code:
//   SIP_TRY(LOG_IF_FAILED("set s = line failed! return [%u] .", SdpSetSessionName(pdu, "-")));
#pragma once

#include "host/log.h"
#include "platform/util/result.h"

// The format takes the code.
#define LOG_IF_FAILED(format, ...)                                                        \
  [](const char* function, uint32_t code) {                                               \
    if (code != kOk) HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, format, code); \
    return code;                                                                          \
  }(__func__, __VA_ARGS__)

// The same as a warning.
#define WARN_IF_FAILED(format, ...)                                                         \
  [](const char* function, uint32_t code) {                                                 \
    if (code != kOk) HOST_LOG_AS(kAppLogModule, SIP_E_LOG_WARNING, function, format, code); \
    return code;                                                                            \
  }(__func__, __VA_ARGS__)

// An error with a text that takes nothing.
#define SAY_IF_FAILED(text, ...)                                                  \
  [](const char* function, uint32_t code) {                                       \
    if (code != kOk) HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, text); \
    return code;                                                                  \
  }(__func__, __VA_ARGS__)

// For a step that is named in the log and whose failure stops nothing.
inline uint32_t NoteFailure(const char* step, uint32_t code, const char* caller = __builtin_FUNCTION()) {
  if (code != kOk) HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, caller, "%s return failed.[%u].", step, code);
  return code;
}

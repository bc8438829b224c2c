// Log lines whose format comes from a table, where the compiler cannot check it against the arguments.
#pragma once

#include "socket/core/log.h"

namespace zant {

// The text need not use all the arguments.
template <typename... Arguments>
void PrintText(LogLevel level, const char* format, const Arguments&... arguments) {
  void (*const print)(uint32_t, uint32_t, const char*, ...) = gsZantDbSocketGlobal.sSmFunc.pfDebugSend;
  print(static_cast<uint32_t>(level), 0, format, Printable(arguments)...);
}

template <typename... Arguments>
void ShowText(const char* format, const Arguments&... arguments) {
  PrintText(LogLevel::Display, format, arguments...);
}

// As ZANT_FAIL.
template <typename... Arguments>
uint32_t FailWithText(const LogSite& site, Error code, const char* format, const Arguments&... arguments) {
  if (BeginError(site, code)) PrintText(LogLevel::Error, format, arguments...);
  return kFailure;
}

}  // namespace zant

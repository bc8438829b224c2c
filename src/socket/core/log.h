// The socket component's log lines. They all go through the user's log slot.
//
// A source file that logs names its module first: `constexpr char kLogSource[] = "ZantSocket";`. Arguments may be
// atomic fields, enumerations and pointers of any type as they stand; the compiler checks the format against what they
// turn into.
#pragma once

#include <cstdint>
#include <type_traits>

#include "socket/core/error.h"
#include "socket/core/globals.h"

namespace zant {

enum class LogLevel : uint32_t { Trace = 1, Error = 2, Display = 4, Warning = 6 };

struct LogSite {
  const char* pcSource;
  const char* pcFunction;
  int iLine;
};

// Each logs the first line of its kind when its switch is on, and then asks for the detail line.
bool BeginError(const LogSite& site, Error code);  // Stores the code in any case.
bool BeginWarning(const LogSite& site, Error code);
bool BeginTrace(const LogSite& site, Switch module);

template <typename T>
auto Printable(const T& value) {
  using Value = std::decay_t<T>;
  if constexpr (std::is_enum_v<Value>) {
    return static_cast<std::underlying_type_t<Value>>(value);
  } else if constexpr (std::is_convertible_v<const T&, const char*>) {
    return static_cast<const char*>(value);
  } else if constexpr (std::is_pointer_v<Value>) {
    return reinterpret_cast<const void*>(value);
  } else {
    return value;
  }
}

template <typename T>
auto Printable(const Atomic<T>& value) {
  return Printable(value.load());
}

// These three are for a text that comes out of a table, where the compiler cannot check it. The text need not use all
// the arguments.
template <typename... Arguments>
void PrintText(LogLevel level, const char* format, const Arguments&... arguments) {
  void (*const print)(uint32_t, uint32_t, const char*, ...) = gsZantDbSocketGlobal.sSmFunc.pfDebugSend;
  print(static_cast<uint32_t>(level), 0, format, Printable(arguments)...);
}

template <typename... Arguments>
void ShowText(const char* format, const Arguments&... arguments) {
  PrintText(LogLevel::Display, format, arguments...);
}

template <typename... Arguments>
uint32_t FailWithText(const LogSite& site, Error code, const char* format, const Arguments&... arguments) {
  if (BeginError(site, code)) PrintText(LogLevel::Error, format, arguments...);
  return kFailure;
}

// What a callback slot does when the user has left it empty.
uint32_t FailUnregistered(const LogSite& site);

// Puts the error word back after a clean-up, which may store codes of its own.
class [[nodiscard]] KeepErrorCode {
 public:
  KeepErrorCode() = default;
  KeepErrorCode(const KeepErrorCode&) = delete;
  KeepErrorCode& operator=(const KeepErrorCode&) = delete;
  ~KeepErrorCode() { gsZantDbSocketGlobal.ulErrorCode = code_; }

 private:
  Error code_ = gsZantDbSocketGlobal.ulErrorCode;
};

}  // namespace zant

// Wraps each argument in Printable. The preprocessor takes one argument per scan, and there are enough scans for 21.
#define ZANT_SCAN_1(...) __VA_ARGS__
#define ZANT_SCAN_4(...) ZANT_SCAN_1(ZANT_SCAN_1(ZANT_SCAN_1(ZANT_SCAN_1(__VA_ARGS__))))
#define ZANT_SCAN(...) ZANT_SCAN_4(ZANT_SCAN_4(ZANT_SCAN_4(ZANT_SCAN_4(__VA_ARGS__))))
#define ZANT_PARENTHESES ()
#define ZANT_WRAP_REST() ZANT_WRAP
#define ZANT_WRAP(first, ...) , zant::Printable(first) __VA_OPT__(ZANT_WRAP_REST ZANT_PARENTHESES(__VA_ARGS__))

#define ZANT_SITE (zant::LogSite{kLogSource, __func__, __LINE__})

// One line, whatever the switches say.
#define ZANT_PRINT(level, format, ...)                                                      \
  gsZantDbSocketGlobal.sSmFunc.pfDebugSend(static_cast<uint32_t>(zant::LogLevel::level), 0, \
                                           format __VA_OPT__(ZANT_SCAN(ZANT_WRAP(__VA_ARGS__))))
#define ZANT_SHOW(...) ZANT_PRINT(Display, __VA_ARGS__)

// ZANT_ERROR(Error::BadInput, "ulReq %u", request) stores the code and logs it. ZANT_FAIL does so and yields kFailure.
#define ZANT_ERROR_AT(site, code, ...) (zant::BeginError(site, code) ? ZANT_PRINT(Error, __VA_ARGS__) : void())
#define ZANT_ERROR(code, ...) ZANT_ERROR_AT(ZANT_SITE, code, __VA_ARGS__)
#define ZANT_FAIL_AT(site, code, ...) (ZANT_ERROR_AT(site, code, __VA_ARGS__), zant::kFailure)
#define ZANT_FAIL(code, ...) ZANT_FAIL_AT(ZANT_SITE, code, __VA_ARGS__)

// A warning shows its code and does not store it.
#define ZANT_WARNING(code, ...) (zant::BeginWarning(ZANT_SITE, code) ? ZANT_PRINT(Warning, __VA_ARGS__) : void())

// ZANT_TRACE(Db, "Entry ...") obeys the function-trace switch of that module.
#define ZANT_TRACE(module, ...) \
  (zant::BeginTrace(ZANT_SITE, zant::Switch::module) ? ZANT_PRINT(Trace, __VA_ARGS__) : void())

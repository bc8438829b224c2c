// The two result codes that every layer shares, and the early return on a failure.
#pragma once

#include <cstdint>

inline constexpr uint32_t kOk = 0;
inline constexpr uint32_t kFailed = 1;

// Returns the call's result code from the enclosing function unless it is kOk.
#define SIP_TRY(...)                                                                  \
  do {                                                                                \
    if (const uint32_t tryResult = (__VA_ARGS__); tryResult != kOk) return tryResult; \
  } while (false)

// Formatted printing whose output does not depend on the platform. Each function returns the length of the text, or
// -1 when the text and its NUL do not fit. "%p" has no prefix; "%D", "%U" and "%O" are the long forms.
#pragma once

#include <cstdarg>
#include <cstdint>

int SdpVsnprintf(char* buffer, uint32_t size, const char* format, va_list arguments);
[[gnu::format(printf, 3, 4)]] int SdpSnprintf(char* buffer, uint32_t size, const char* format, ...);

inline constexpr auto& SdpVsprintf = SdpVsnprintf;
inline constexpr auto& SdpSprintf = SdpSnprintf;

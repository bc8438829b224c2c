// Dates (RFC 1123), which Contact may carry too.
#pragma once

#include <string_view>

namespace decoder {

// Whether `text` is a date and nothing else.
bool IsDate(std::string_view text);

}  // namespace decoder

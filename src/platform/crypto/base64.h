// Standard base64 (RFC 4648).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// On one line, padded.
std::string JOV_BASE64Encode(std::string_view bytes);

// Passes over white space and accepts missing padding. Gives nothing when the text is not base64.
std::optional<std::string> JOV_BASE64Decode(std::string_view text);

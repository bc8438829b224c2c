// Inflating gzip data (RFC 1952) with zlib. The caller names the most that it takes, and inflating stops as soon as
// the data would grow past that, so that a small body that unpacks to much costs almost nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class InflateResult { Done, Malformed, TooLarge };

// `out` gets the inflated bytes when the result is Done, and is empty otherwise.
InflateResult OsInflateGzip(std::string_view compressed, size_t limit, std::string& out);

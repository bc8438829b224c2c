// Compressed NOTIFY bodies: those sent with Content-Encoding gzip, and the presence lists of type x-gzip+base64.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A body inflates to at most this many times the length in which it came. One that would grow more is refused: a small
// body cannot make us hold much.
constexpr size_t kSipGzipMostGrowth = 100;

// The inflated text, or nothing after a log line. `encodedLength` is that of the body as it came, before any base64.
std::optional<std::string> sipSubDecodeGzip(std::string_view compressed, size_t encodedLength);

// The boundary of a multipart body, and the delimiters that are made of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace multipart {

inline constexpr uint32_t kLogFileId = 192;
inline constexpr size_t kMaxBoundaryLength = 70;
inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr std::string_view kDashes = "--";
inline constexpr std::string_view kDelimiterStart = "\r\n--";

constexpr std::string_view Unquoted(std::string_view boundary) {
  const bool quoted = boundary.size() > 2 && boundary.front() == '"' && boundary.back() == '"';
  return quoted ? boundary.substr(1, boundary.size() - 2) : boundary;
}

// The offset of the first `prefix` at or after `from` that `boundary` follows, or npos.
constexpr size_t FindBoundary(std::string_view text, std::string_view prefix, std::string_view boundary,
                              size_t from = 0) {
  size_t at = text.find(prefix, from);
  while (at != std::string_view::npos && !text.substr(at + prefix.size()).starts_with(boundary)) {
    at = text.find(prefix, at + 1);
  }
  return at;
}

}  // namespace multipart

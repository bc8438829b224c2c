/*
 * Finds the digits of the session version in a body's text without parsing the whole body. It
 * locates the o= line, steps over two space-separated fields and measures the third, never looking
 * past the line's end.
 */
#include "media/sdp_adapter/origin_version.h"

#include <algorithm>

namespace {

constexpr std::string_view kOriginLine = "o=";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kOriginLineStart = "\r\no=";
constexpr char kSeparator = ' ';
// o=<username> <sess-id> <sess-version> <nettype> <addrtype> <unicast-address>
constexpr int kFieldsBeforeVersion = 2;

std::optional<size_t> OriginLineStart(std::string_view sdp) {
  if (sdp.starts_with(kOriginLine)) return 0;
  const size_t found = sdp.find(kOriginLineStart);
  if (found == std::string_view::npos) return std::nullopt;
  return found + kLineEnd.size();
}

}  // namespace

// In "v=0\r\no=tavrel 7 2 IN" the line starts at 5, its fields at 7, and the version is at offset
// 16 with length 1.
std::optional<SdpOriginVersion> SdpFindOriginVersion(std::string_view sdp) {
  const std::optional<size_t> start = OriginLineStart(sdp);
  if (!start) return std::nullopt;
  const size_t end = std::min(sdp.find(kLineEnd, *start), sdp.size());
  size_t offset = *start + kOriginLine.size();
  for (int field = 0; field < kFieldsBeforeVersion; ++field) {
    offset = sdp.find(kSeparator, offset);
    if (offset == std::string_view::npos || offset >= end) return std::nullopt;
    ++offset;
  }
  const size_t after = std::min(sdp.find(kSeparator, offset), end);
  // An empty field, from a doubled space or a line that ends here, is no version.
  if (after == offset) return std::nullopt;
  return SdpOriginVersion{offset, after - offset};
}

/*
 * Inflates a gzip body under a size limit tied to its length on arrival, and turns each kind of
 * failure into a log line and an empty result.
 */
#include "app/subscription/bodies/gzip.h"

#include "host/log.h"
#include "platform/compress/inflate.h"

std::optional<std::string> sipSubDecodeGzip(std::string_view compressed, size_t encodedLength) {
  // A body of 50 bytes may grow to 5000.
  const size_t limit = encodedLength * kSipGzipMostGrowth;
  std::string text;
  switch (OsInflateGzip(compressed, limit, text)) {
    case InflateResult::Done: return text;
    case InflateResult::TooLarge:
      APP_LOG_ERROR("gzip body of %zu bytes inflates past %zu, refused", encodedLength, limit);
      return std::nullopt;
    case InflateResult::Malformed: break;
  }
  APP_LOG_ERROR("gzip body of %zu bytes cannot be inflated", encodedLength);
  return std::nullopt;
}

/*
 * Finds where a SIP message ends in a byte stream by measuring its header section and adding the
 * Content-Length. TptDPreparseHndlNormalStream does this for one message at the start of the data
 * and tells whether it is whole, unfinished, without a usable length or too large. Nothing is kept
 * between calls, so an unfinished message is measured again from its first byte.
 */
#include "transport/dispatcher/framing.h"

#include <algorithm>

#include "platform/util/text.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBlanks = " \t";
constexpr size_t kMaxLengthDigits = 10;

void SkipAny(std::string_view& text, std::string_view characters) {
  // When all the text consists of these characters the search gives npos, which the minimum turns
  // into the text's size, so the view becomes empty.
  text.remove_prefix(std::min(text.find_first_not_of(characters), text.size()));
}

// A fold is a line end of any style that is followed by a blank.
void SkipLinearWhiteSpace(std::string_view& text) {
  SkipAny(text, kBlanks);
  if (!text.starts_with('\r') && !text.starts_with('\n')) return;
  const size_t lineEnd = text.starts_with(kLineEnd) ? kLineEnd.size() : 1;
  // A line end without a blank after it closes the header line and is left in place. ReadLength
  // then finds no digit, so an empty value does not pick up digits from the next line.
  if (text.size() == lineEnd || kBlanks.find(text[lineEnd]) == std::string_view::npos) return;
  text.remove_prefix(lineEnd);
  SkipAny(text, kBlanks);
}

// Moves past ("Content-Length" / "l") *blank ":" when the text starts so.
bool SkipContentLengthName(std::string_view& text) {
  const std::string_view name = StartsWithNoCase(text, "l") ? "l" : "Content-Length";
  if (!StartsWithNoCase(text, name)) return false;
  text.remove_prefix(name.size());
  SkipAny(text, kBlanks);
  if (!text.starts_with(':')) return false;
  text.remove_prefix(1);
  return true;
}

std::optional<uint64_t> ReadLength(std::string_view text) {
  const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
  // Ten digits give at most 9999999999, which fits 64 bits with ample room for the header length
  // that is added later.
  if (digits.empty() || digits.size() > kMaxLengthDigits) return std::nullopt;
  uint64_t value = 0;
  for (const char digit : digits) value = value * 10 + static_cast<uint64_t>(digit - '0');
  return value;
}

// The length of the header section with its empty line, or 0 while that line has not arrived.
size_t MeasureHeaders(std::string_view data) {
  for (size_t at = data.find_first_of(kLineEnd); at != std::string_view::npos;
       at = data.find_first_of(kLineEnd, at + 1)) {
    for (const std::string_view emptyLine : {"\r\r", "\n\n", "\r\n\r\n"}) {
      if (data.substr(at).starts_with(emptyLine)) return at + emptyLine.size();
    }
  }
  return 0;
}

}  // namespace

std::optional<uint64_t> TptDGetContentLength(std::string_view headers) {
  for (;;) {
    // Works on a copy, so a line that turns out to be another header leaves `headers` at its start
    // for the step to the next line.
    if (std::string_view value = headers; SkipContentLengthName(value)) {
      SkipLinearWhiteSpace(value);
      return ReadLength(value);
    }
    const size_t lineEnd = headers.find(kLineEnd);
    if (lineEnd == std::string_view::npos) return std::nullopt;
    headers.remove_prefix(lineEnd + kLineEnd.size());
  }
}

TptDFrame TptDPreparseHndlNormalStream(std::string_view data) {
  const size_t headerLength = MeasureHeaders(data);
  if (headerLength == 0) {
    // Once 196606 bytes hold no empty line the buffer has no room for more, so waiting would be
    // endless.
    return {data.size() < kTptDMaxStreamMessage ? TptDFrameKind::Incomplete : TptDFrameKind::TooLarge, 0};
  }
  const std::optional<uint64_t> bodyLength = TptDGetContentLength(data.substr(0, headerLength));
  if (!bodyLength) return {TptDFrameKind::NoLength, static_cast<uint32_t>(headerLength)};
  // Added in 64 bits and narrowed only after the limit check. With 200 bytes of headers and a
  // length of 50 the message takes 250; if 220 have arrived it is Incomplete and 250 is reported
  // as needed.
  const uint64_t length = headerLength + *bodyLength;
  if (length > kTptDMaxStreamMessage) return {TptDFrameKind::TooLarge, 0};
  return {length > data.size() ? TptDFrameKind::Incomplete : TptDFrameKind::Message, static_cast<uint32_t>(length)};
}

size_t TptDCountLeadingLineEnds(std::string_view data) {
  return std::min(data.find_first_not_of(kLineEnd), data.size());
}

/*
 * Appends formatted text at a running offset, each call overwriting the terminator left by the one
 * before.
 */
#include "media/capability/text_writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace media {

TextWriter::TextWriter(std::span<char> buffer) : buffer_(buffer) {
  if (!buffer_.empty()) buffer_[0] = '\0';
}

void TextWriter::Add(const char* format, ...) {
  const std::span<char> rest = buffer_.subspan(length_);
  if (rest.size() <= 1) return;
  va_list arguments;
  va_start(arguments, format);
  const int wanted = std::vsnprintf(rest.data(), rest.size(), format, arguments);
  va_end(arguments);
  // vsnprintf returns the length it wanted, not what it wrote: with 10 bytes left and 25 wanted,
  // length_ grows by 9.
  if (wanted > 0) length_ += std::min(static_cast<size_t>(wanted), rest.size() - 1);
}

}  // namespace media

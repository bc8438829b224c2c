// Formatted appending to a caller's buffer, for displays and long log lines.
#pragma once

#include <cstddef>
#include <span>

namespace media {

// The text is always terminated; what does not fit is dropped.
class TextWriter {
 public:
  explicit TextWriter(std::span<char> buffer);

  [[gnu::format(printf, 2, 3)]] void Add(const char* format, ...);
  size_t length() const { return length_; }

 private:
  std::span<char> buffer_;
  size_t length_ = 0;
};

}  // namespace media

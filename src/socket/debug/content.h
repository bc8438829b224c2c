// Reading the content block of a debug command from front to back.
#pragma once

#include <cstdint>
#include <cstring>

namespace zant {

class DebugContent {
 public:
  explicit DebugContent(const uint8_t* bytes) : next_(bytes) {}

  uint8_t Byte() { return *next_++; }

  // Most significant byte first.
  uint32_t Word() {
    uint32_t word = 0;
    for (size_t i = 0; i < sizeof word; ++i) word = word << 8 | Byte();
    return word;
  }

  uint32_t HostWord() {
    uint32_t word = 0;
    std::memcpy(&word, next_, sizeof word);
    next_ += sizeof word;
    return word;
  }

 private:
  const uint8_t* next_;
};

}  // namespace zant

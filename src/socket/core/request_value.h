// The values that come with numbered requests.
#pragma once

#include <cstring>

namespace zant {

// The caller's value need not be aligned.
template <typename T>
T ValueAt(const void* source) {
  T value;
  std::memcpy(&value, source, sizeof value);
  return value;
}

}  // namespace zant

// A list of at most N values that lives inside its owner.
#pragma once

#include <array>
#include <cstddef>

namespace media {

template <typename T, size_t N>
class BoundedList {
 public:
  // False, and nothing is added, when the list is full.
  bool Add(const T& value) {
    if (full()) return false;
    items_[size_++] = value;
    return true;
  }

  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == N; }
  size_t size() const { return size_; }
  T& operator[](size_t index) { return items_[index]; }
  const T& operator[](size_t index) const { return items_[index]; }
  T* begin() { return items_.data(); }
  T* end() { return items_.data() + size_; }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + size_; }

 private:
  std::array<T, N> items_{};
  size_t size_ = 0;
};

// Of two limits, where 0 means "not stated".
template <typename T>
constexpr T SmallerStated(T a, T b) {
  return a == 0 || (b != 0 && b < a) ? b : a;
}

}  // namespace media

// A list of at most N values that lives inside its owner.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>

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

// Sorts by a key, and equal keys keep their order, as std::stable_sort would. These lists are short, so inserting each
// value in its place costs less than the buffer that std::stable_sort takes from the heap at every call.
template <typename T, size_t N, typename Key>
void StableSort(BoundedList<T, N>& list, Key key) {
  for (T* next = list.begin(); next != list.end(); ++next) {
    const auto value = std::invoke(key, *next);
    std::rotate(std::ranges::upper_bound(list.begin(), next, value, {}, key), next, next + 1);
  }
}

// Of two limits, where 0 means "not stated".
template <typename T>
constexpr T SmallerStated(T a, T b) {
  return a == 0 || (b != 0 && b < a) ? b : a;
}

}  // namespace media

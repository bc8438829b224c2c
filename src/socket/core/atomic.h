// A record field that some thread reads without holding the record's lock.
#pragma once

#include <atomic>

namespace zant {

// Unlike std::atomic it can be copied, so a record that holds one is still reset by plain assignment.
template <typename T>
struct Atomic : std::atomic<T> {
  constexpr Atomic(T value = T{}) : std::atomic<T>(value) {}
  Atomic(const Atomic& other) : std::atomic<T>(other.load()) {}

  Atomic& operator=(const Atomic& other) { return *this = other.load(); }
  Atomic& operator=(T value) {
    this->store(value);
    return *this;
  }
};

}  // namespace zant

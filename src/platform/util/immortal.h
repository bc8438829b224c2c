// A static object that is never destroyed. A host may exit without stopping the library, and the library's threads
// then run on while static destructors do; what they touch must outlive that.
#pragma once

template <typename T>
class Immortal {
 public:
  constexpr Immortal() : value_() {}
  ~Immortal() {}

  T& operator*() { return value_; }
  T* operator->() { return &value_; }

 private:
  union {
    T value_;
  };
};

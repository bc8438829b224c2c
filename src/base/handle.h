// The guard for the stack's handles, whose release functions all take the holder's variable and clear it.
#pragma once

#include <utility>

// Owns one reference to a T. `Create(..., guard.out())` fills it; `release()` hands the reference on.
template <typename T, auto Release>
class SipHandle {
 public:
  SipHandle() = default;
  explicit SipHandle(T* adopted) : handle_(adopted) {}
  SipHandle(SipHandle&& other) noexcept : handle_(other.release()) {}
  SipHandle& operator=(SipHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~SipHandle() { reset(); }

  T* get() const { return handle_; }
  T* operator->() const { return handle_; }
  T& operator*() const { return *handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  T*& out() {
    reset();
    return handle_;
  }
  [[nodiscard]] T* release() { return std::exchange(handle_, nullptr); }
  void reset(T* adopted = nullptr) {
    if (T* old = std::exchange(handle_, adopted)) Release(old);
  }

 private:
  T* handle_ = nullptr;
};

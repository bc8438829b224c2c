// Takes the real clock's place while it lives: timers fire only inside Advance, on the test's thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

using namespace std::chrono_literals;

class ManualClock {
 public:
  // `settle` runs before time moves and after each expiry, to let the library finish what that moment started.
  explicit ManualClock(std::function<void()> settle = {});
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;
  ~ManualClock();

  void Advance(std::chrono::milliseconds time);

 private:
  std::function<void()> settle_;
};

// Tells a test that fails allocations whose they are: the library's, or those of the fixtures around it.
#pragma once

#include <utility>

// Outside any scope, an allocation is the library's.
class AllocationScope {
 public:
  enum Owner { kLibrary, kFixture };

  explicit AllocationScope(Owner owner) : outer_(std::exchange(current_, owner)) {}
  AllocationScope(const AllocationScope&) = delete;
  AllocationScope& operator=(const AllocationScope&) = delete;
  ~AllocationScope() { current_ = outer_; }

  static Owner Current() { return current_; }

 private:
  static inline thread_local Owner current_ = kLibrary;
  Owner outer_;
};

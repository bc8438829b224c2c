// Fails one of the library's allocations at a time, for tests of running out of memory: the blocks of its own pools and
// what its standard containers take alike. A program that links this replaces the global operator new, so only the
// programs of such tests link it, and each of them once.
#pragma once

#include <thread>

// While one lives, the library's tagged blocks are refused where a container's memory would be. What is made inside an
// AllocationScope of the fixture's is never failed.
class AllocationFailures {
 public:
  // Only the allocations made on `counted` count towards the failure, and are failed; without it, every thread's do.
  explicit AllocationFailures(std::thread::id counted = std::thread::id());
  AllocationFailures(const AllocationFailures&) = delete;
  AllocationFailures& operator=(const AllocationFailures&) = delete;
  ~AllocationFailures();

  // Has the `position`th allocation from now on fail, the first being 1, and every other one succeed.
  void FailAt(long position);
  // Lets every allocation succeed again, and tells whether the one that was to fail came.
  bool Disarm();
};

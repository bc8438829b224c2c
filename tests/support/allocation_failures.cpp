/*
 * Both forms of operator new and the gate given to OsSetAllocationGate ask MayAllocate, so one
 * countdown covers containers and tagged blocks alike. FailAt starts it and Disarm stops it.
 */
#include "support/allocation_failures.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/os/memory.h"
#include "support/allocation_scope.h"

namespace {

// Read by every allocation of the program, on any thread.
std::atomic<long> allocationsUntilFailure{0};
std::atomic<std::thread::id> countedThread;

bool IsCounted() {
  const std::thread::id counted = countedThread;
  return counted == std::thread::id() || counted == std::this_thread::get_id();
}

// The first two tests keep fixture and uncounted allocations from using up the countdown. After
// FailAt(3) it goes 3, 2, 1, 0 and the third allocation is refused; at 0 the countdown is idle and
// everything passes.
bool MayAllocate() {
  return AllocationScope::Current() == AllocationScope::kFixture || !IsCounted() || allocationsUntilFailure <= 0 ||
         --allocationsUntilFailure != 0;
}

}  // namespace

AllocationFailures::AllocationFailures(std::thread::id counted) {
  countedThread = counted;
  OsSetAllocationGate([](size_t, const char*, int) { return MayAllocate(); });
}

AllocationFailures::~AllocationFailures() {
  OsSetAllocationGate(nullptr);
  Disarm();
  countedThread = std::thread::id();
}

void AllocationFailures::FailAt(long position) { allocationsUntilFailure = position; }

// What is left is positive only while the failure is still to come.
bool AllocationFailures::Disarm() { return allocationsUntilFailure.exchange(0) <= 0; }

void* operator new(size_t size, const std::nothrow_t&) noexcept { return MayAllocate() ? std::malloc(size) : nullptr; }

void* operator new(size_t size) {
  void* block = operator new(size, std::nothrow);
  return block != nullptr ? block : throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, size_t) noexcept { std::free(block); }

// The stack base on the real porting table, for tests that need no layer running.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

// Checks at the end that the test left no block behind.
class StackBaseTest : public testing::Test {
 protected:
  StackBaseTest();
  ~StackBaseTest() override;

 private:
  size_t blocksAtStart_;
};

// While it lives, every allocation after the first `allowed` fails.
class AllocationLimit {
 public:
  explicit AllocationLimit(size_t allowed);
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;
  ~AllocationLimit();
};

/*
 * Gives tests the registered porting table and seeded random numbers, and limits allocations
 * through one global counter, so only one AllocationLimit may live at a time.
 */
#include "support/stack_base.h"

#include "app/bringup/porting_table.h"
#include "base/identifiers.h"
#include "platform/os/memory.h"

namespace {

size_t gAllocationsLeft = 0;

bool AllowAllocation(size_t, const char*, int) {
  if (gAllocationsLeft == 0) return false;
  --gAllocationsLeft;
  return true;
}

}  // namespace

StackBaseTest::StackBaseTest() : blocksAtStart_(OsLiveBlockCount()) {
  sipcfgRegisterSsp();
  EXPECT_EQ(SipUtilRandomInit(0), kOk);
}

StackBaseTest::~StackBaseTest() { EXPECT_EQ(OsLiveBlockCount(), blocksAtStart_) << "blocks were left behind"; }

AllocationLimit::AllocationLimit(size_t allowed) {
  // Set before the gate goes in, so that no allocation is judged by an old count.
  gAllocationsLeft = allowed;
  OsSetAllocationGate(AllowAllocation);
}

AllocationLimit::~AllocationLimit() { OsSetAllocationGate(nullptr); }

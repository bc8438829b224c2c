/*
 * Checks the paged buffer memory and the two kinds of string built on the stack's allocator.
 * Buffer memory hands out zeroed pieces from its current page and gives everything back at once,
 * on a reset or with its last reference. AllocationLimit lets a set number of allocations through
 * and fails the rest, which shows what a refusal leaves behind.
 */
#include "base/memory.h"

#include <algorithm>
#include <thread>

#include "base/ref_string.h"
#include "base/string.h"
#include "support/stack_base.h"

namespace {

using BufferMemory = StackBaseTest;
using Strings = StackBaseTest;

TEST_F(BufferMemory, GivesUpATailForANewPageButNotForALargeRequest) {
  SipBufMemPtr memory;
  ASSERT_EQ(SipMmCreateBufMem(1024, 512, memory.out()), kOk);
  char* first = SipMmNew<char>(memory.get(), 600);
  ASSERT_NE(SipMmNew<char>(memory.get(), 400), nullptr);
  // The first page has room for 976 bytes. After 600, the remaining 376 are too few for 400, so
  // they are given up and count as used: 976 + 400 = 1376.
  EXPECT_EQ(SipMmGetBufMemUsedSize(memory.get()), 1376U);

  const char* large = SipMmNew<char>(memory.get(), 3000);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % 8, 0U);
  EXPECT_EQ(std::count(large, large + 3000, 0), 3000);
  EXPECT_EQ(SipMmGetBufMemUsedSize(memory.get()), 4376U);
  // The large piece got room of its own, so the second page is still current and keeps its 108
  // bytes.
  EXPECT_EQ(SipMmGetBufMemLeftSize(memory.get()), 108U);

  first[0] = 'x';
  ASSERT_EQ(SipMmResetBufMem(memory.get()), kOk);
  EXPECT_EQ(SipMmGetBufMemLeftSize(memory.get()), 976U);
  // A reset goes back to the start of the first page, and the x written there must be cleared
  // before the piece is handed out again.
  EXPECT_EQ(SipMmNew<char>(memory.get(), 1), first);
  EXPECT_EQ(first[0], 0);
}

TEST_F(BufferMemory, StaysUsableAfterARefusal) {
  SipBufMemPtr memory;
  EXPECT_EQ(SipMmCreateBufMem(47, 256, memory.out()), kFailed);
  EXPECT_EQ(SipMmCreateBufMem(48, 7, memory.out()), kFailed);
  ASSERT_EQ(SipMmCreateBufMem(48, 256, memory.out()), kOk);
  EXPECT_EQ(SipMmBufMemAlloc(memory.get(), 0), nullptr);
  // Rounded up to a multiple of eight in 32 bits, this size would wrap to 0 and seem to fit.
  EXPECT_EQ(SipMmBufMemAlloc(memory.get(), UINT32_MAX), nullptr);
  {
    const AllocationLimit limit(0);
    EXPECT_EQ(SipMmBufMemAlloc(memory.get(), 8), nullptr);
  }
  EXPECT_NE(SipMmBufMemAlloc(memory.get(), 1), nullptr);
  // One byte takes eight, and none of the refused requests has been counted.
  EXPECT_EQ(SipMmGetBufMemUsedSize(memory.get()), 8U);
}

TEST_F(BufferMemory, LivesUntilItsLastReference) {
  SipMemCp* first = nullptr;
  SipBufMemPtr second;
  ASSERT_EQ(SipMmCreateBufMem(64, 64, first), kOk);
  ASSERT_EQ(SipMmRefCopyBufMem(first, second.out()), kOk);
  EXPECT_EQ(SipMmReleaseBufMem(first), kOk);
  EXPECT_EQ(first, nullptr);
  // The 64-byte page has only 16 bytes of room, so this also needs the memory to grow after the
  // first reference is gone.
  EXPECT_NE(SipMmBufMemAlloc(second.get(), 40), nullptr);
}

TEST_F(Strings, ThreadsShareOneRefString) {
  SipRefStringPtr text;
  ASSERT_EQ(SipSmCreateRefString(&gSipSystemMemCp, 5, "hello", text.out()), kOk);
  const auto share = [&] {
    for (int i = 0; i < 100000; ++i) SipSmShareRefString(text.get());
  };
  std::thread other(share);
  share();
  // The text is read only once both threads have finished.
  other.join();
  EXPECT_EQ(SipSmViewRefString(text.get()), "hello");
}

TEST_F(Strings, WritesStayInsideTheString) {
  SipRefStringPtr text;
  EXPECT_EQ(SipSmCreateRefString(&gSipSystemMemCp, kSipMaxRefStringLength + 1, nullptr, text.out()), kFailed);
  ASSERT_EQ(SipSmCreateRefString(&gSipSystemMemCp, 4, "abcd", text.out()), kOk);
  EXPECT_EQ(SipSmFillDataToRefString(text.get(), "xy", 3, 2), kFailed);
  // An offset of UINT32_MAX plus 2 wraps to 1, which would pass a plain check of the sum against
  // the length of 4.
  EXPECT_EQ(SipSmFillDataToRefString(text.get(), "xy", UINT32_MAX, 2), kFailed);
  EXPECT_EQ(SipSmFillDataToRefString(text.get(), "xy", 2, 2), kOk);

  SipString plain = SipSmBorrow(SipSmViewRefString(text.get()));
  EXPECT_EQ(SipSmFillDataToString(plain, "12", 3), kFailed);
  EXPECT_EQ(SipSmFillDataToString(plain, "12", UINT32_MAX), kFailed);
  EXPECT_EQ(SipSmFillDataToString(plain, "1", 0), kOk);
  EXPECT_EQ(plain.View(), "1bxy");
}

TEST_F(Strings, AFailedCloneLeavesNothing) {
  // The one allocation allowed is not enough, so the clone fails partway.
  const AllocationLimit limit(1);
  SipString* clone = nullptr;
  EXPECT_EQ(SipSmCloneString(&gSipSystemMemCp, "text", clone), kFailed);
  EXPECT_EQ(clone, nullptr);
}

TEST_F(Strings, ComparesAndConverts) {
  EXPECT_TRUE(SipSmIsStrEqualNoCase("Call-ID", "call-id"));
  // These bytes differ by 0x20, as ASCII cases do, but only ASCII letters are folded.
  EXPECT_FALSE(SipSmIsStrEqualNoCase("\xC0", "\xE0"));
  EXPECT_TRUE(SipSmIsStrPrefixEqualNoCase("SIP/2.0", "sip:", 3));
  // A text shorter than the prefix length never matches, even when both are equal.
  EXPECT_FALSE(SipSmIsStrPrefixEqual("si", "si", 3));

  char room[kSipMaxDecimalDigits];
  SipString digits{};
  for (const uint32_t value : {0U, 10U, UINT32_MAX}) {
    ASSERT_EQ(SipSmNumToString(value, room, digits), kOk);
    EXPECT_EQ(digits.View(), std::to_string(value));
  }
  // With room for three digits, the last three are kept and the call still succeeds.
  ASSERT_EQ(SipSmNumToString(12345, {room, 3}, digits), kOk);
  EXPECT_EQ(digits.View(), "345");

  uint32_t number = 7;
  EXPECT_EQ(SipSmStringToNum("12a", number), kFailed);
  EXPECT_EQ(number, 7U);
  // Overflow is not refused: 4294967297 is 2^32 + 1 and wraps to 1.
  EXPECT_EQ(SipSmStringToNum("4294967297", number), kOk);
  EXPECT_EQ(number, 1U);
}

}  // namespace

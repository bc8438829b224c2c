// The memory that the SDP library's pools take: blocks of the initial size from the store, the rest from the heap,
// all counted as live and all refused by a full allocation limit.
#include "media/sdp_adapter/pool_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/os/memory.h"
#include "support/stack_base.h"

namespace {

using media::kSdpPoolInitialSize;

// More blocks than the store holds, so that the last ones come from the heap.
constexpr size_t kManyBlocks = 100;

bool IsAligned(const void* memory) { return reinterpret_cast<uintptr_t>(memory) % alignof(std::max_align_t) == 0; }

TEST(SdpPoolBlocks, EachSizeIsServedCountedAndGivenBack) {
  for (const size_t size : {size_t{1}, size_t{kSdpPoolInitialSize - 1}, size_t{kSdpPoolInitialSize},
                            size_t{kSdpPoolInitialSize + 1}, size_t{2 * kSdpPoolInitialSize}, size_t{16384}}) {
    SCOPED_TRACE(size);
    const size_t liveAtStart = OsLiveBlockCount();
    std::vector<void*> blocks;
    for (size_t i = 0; i < kManyBlocks; ++i) {
      void* block = media::SdpMemAlloc(size);
      ASSERT_NE(block, nullptr);
      EXPECT_TRUE(IsAligned(block));
      std::memset(block, static_cast<int>(i), size);
      blocks.push_back(block);
    }
    EXPECT_EQ(OsLiveBlockCount(), liveAtStart + kManyBlocks);
    for (size_t i = 0; i < kManyBlocks; ++i) {
      const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
      EXPECT_EQ(bytes[0], static_cast<unsigned char>(i));
      EXPECT_EQ(bytes[size - 1], static_cast<unsigned char>(i));
    }
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), kManyBlocks);
    for (void* block : blocks) media::SdpMemFree(block);
    EXPECT_EQ(OsLiveBlockCount(), liveAtStart);
  }
}

TEST(SdpPoolBlocks, GivenBackBlocksAreTakenAgain) {
  void* first = media::SdpMemAlloc(kSdpPoolInitialSize);
  media::SdpMemFree(first);
  void* again = media::SdpMemAlloc(kSdpPoolInitialSize);
  EXPECT_EQ(again, first);
  media::SdpMemFree(again);
  media::SdpMemFree(nullptr);
}

TEST(SdpPoolBlocks, RefusedUnderAnAllocationLimit) {
  const size_t liveAtStart = OsLiveBlockCount();
  void* first = media::SdpMemAlloc(kSdpPoolInitialSize);
  media::SdpMemFree(first);
  {
    const AllocationLimit limit(0);
    for (const size_t size : {size_t{kSdpPoolInitialSize}, size_t{kSdpPoolInitialSize + 1}}) {
      EXPECT_EQ(media::SdpMemAlloc(size), nullptr) << size;
    }
  }
  EXPECT_EQ(OsLiveBlockCount(), liveAtStart);
  // A refused block went back to the store: it is the first to be taken again, and all of them can still be taken.
  void* again = media::SdpMemAlloc(kSdpPoolInitialSize);
  EXPECT_EQ(again, first);
  media::SdpMemFree(again);
  std::vector<void*> blocks;
  for (size_t i = 0; i < kManyBlocks; ++i) blocks.push_back(media::SdpMemAlloc(kSdpPoolInitialSize));
  EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), kManyBlocks);
  for (void* block : blocks) media::SdpMemFree(block);
}

// As on the heap, a block may not be touched once given back, nor past its end while taken.
TEST(SdpPoolBlocksDeathTest, TouchingAGivenBackBlockOrPastATakenOneIsCaught) {
  if (kOsBlockGuardSize == 0) GTEST_SKIP() << "needs the address sanitizer, which this build lacks";
  auto* block = static_cast<volatile char*>(media::SdpMemAlloc(kSdpPoolInitialSize));
  block[kSdpPoolInitialSize - 1] = 1;
  EXPECT_DEATH(block[kSdpPoolInitialSize] = 1, "use-after-poison");
  media::SdpMemFree(const_cast<char*>(block));
  EXPECT_DEATH(block[0] = 1, "use-after-poison");
}

// Decoders on several threads share the store.
TEST(SdpPoolBlocks, ThreadsTakeDistinctBlocks) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  constexpr size_t kHeld = 24;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int round = 0; round < kRounds; ++round) {
        void* held[kHeld];
        for (size_t i = 0; i < kHeld; ++i) {
          held[i] = media::SdpMemAlloc(kSdpPoolInitialSize);
          std::memset(held[i], t, kSdpPoolInitialSize);
        }
        for (size_t i = 0; i < kHeld; ++i) {
          const auto* bytes = static_cast<const unsigned char*>(held[i]);
          if (bytes[0] != t || bytes[kSdpPoolInitialSize - 1] != t) ADD_FAILURE() << "a block was shared";
          media::SdpMemFree(held[i]);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

/*
 * Draws random bytes in small pieces, from two threads and in one large request, and checks that
 * no piece comes twice and no request is left unfilled.
 */
#include "base/random_batch.h"

#include <gmock/gmock.h>

#include <array>
#include <set>
#include <thread>
#include <vector>

#include "platform/util/result.h"

namespace {

using Draw = std::array<uint8_t, 12>;

// Enough draws to refill the batch many times, at sizes that do not divide it, so a draw straddles the end.
std::vector<Draw> DrawMany(size_t count) {
  std::vector<Draw> draws(count);
  for (Draw& draw : draws) EXPECT_EQ(SipRandomBytes(draw.data(), draw.size()), kOk);
  return draws;
}

TEST(RandomBatch, NeverHandsOutTheSameBytesTwice) {
  const std::vector<Draw> draws = DrawMany(500);
  EXPECT_EQ(std::set<Draw>(draws.begin(), draws.end()).size(), draws.size());
}

TEST(RandomBatch, ThreadsDrawApart) {
  std::vector<Draw> other;
  std::thread drawer([&other] { other = DrawMany(100); });
  const std::vector<Draw> mine = DrawMany(100);
  // The other thread's draws may be read only after the join.
  drawer.join();
  std::set<Draw> all(mine.begin(), mine.end());
  all.insert(other.begin(), other.end());
  EXPECT_EQ(all.size(), mine.size() + other.size());
}

TEST(RandomBatch, FillsDrawsLargerThanABatch) {
  std::vector<uint8_t> large(4096);
  ASSERT_EQ(SipRandomBytes(large.data(), large.size()), kOk);
  // Each of the 256 byte values is expected about 16 times in 4096 bytes, so random data
  // practically always passes 200.
  EXPECT_GT(std::set<uint8_t>(large.begin(), large.end()).size(), 200U);
}

}  // namespace

/*
 * Checks the index pool and the hash table, including what they do when full or out of memory. The
 * pool hands out indices from a queue of free ones and can be rebuilt from a test of which
 * elements are in use. The table maps a key either to one value or to an ordered list of items,
 * whose entry lasts as long as it has items. An entry can also be reached through its node, which
 * saves looking the key up again. The expected hashes are fixed numbers, so a change of the
 * function shows up at once.
 */
#include <gmock/gmock.h>

#include <numeric>
#include <string>
#include <vector>

#include "base/hash_table.h"
#include "base/pool.h"
#include "support/stack_base.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using Pool = StackBaseTest;

uint32_t Take(SipPool<int>& pool) {
  // An exhausted pool sets the index to kSipNullU32, which the tests read as the sign of failure.
  uint32_t index = 0;
  pool.Take(index);
  return index;
}

TEST_F(Pool, ReusesTheIndexThatWasFreeLongest) {
  SipPool<int> pool;
  ASSERT_EQ(pool.Create(3), kOk);
  EXPECT_EQ(Take(pool), 0U);
  EXPECT_EQ(Take(pool), 1U);
  EXPECT_EQ(pool.Free(1), kOk);
  EXPECT_EQ(pool.Free(1), kFailed);
  EXPECT_EQ(pool.Free(3), kFailed);
  EXPECT_EQ(pool.Free(0), kOk);
  // Freed indices join the end of the queue: 2 was never taken and comes first, then 1 and 0 in
  // the order they were freed. The two refused calls to Free must not have queued anything.
  EXPECT_THAT((std::vector{Take(pool), Take(pool), Take(pool), Take(pool)}), ElementsAre(2, 1, 0, kSipNullU32));
  pool.Destroy();
}

TEST_F(Pool, IsRebuiltFromItsElementsAndWalkedInOrder) {
  SipPool<int> pool;
  ASSERT_EQ(pool.Create(25, [](uint32_t, uint32_t index) { return index == 0 || index == 7 || index == 24; }), kOk);
  ASSERT_EQ(SipLstmRebuildSipList(0, pool.List()), kOk);
  std::vector<uint32_t> walked;
  pool.ForEachUsed([&](uint32_t index, int&) {
    walked.push_back(index);
    // Freeing the element being visited must not upset the walk.
    pool.Free(index);
  });
  EXPECT_THAT(walked, ElementsAre(0, 7, 24));
  EXPECT_EQ(pool.UsedCount(), 0U);
  // The rebuild queued the unused indices from 1 upwards, and 0, freed during the walk, waits
  // behind them.
  EXPECT_EQ(Take(pool), 1U);
  pool.Destroy();
}

TEST_F(Pool, AFailedCreationLeavesNothing) {
  for (size_t allowed = 0; allowed < 4; ++allowed) {
    const AllocationLimit limit(allowed);
    // No Destroy follows, so a failed creation has to give back by itself what it took.
    EXPECT_EQ(SipPool<int>().Create(3), kFailed);
  }
}

// Two halves of 32767 and one more character make 65535, one above the longest key allowed.
constexpr size_t kHalfOfTooLong = 65535 / 2;

class HashTable : public StackBaseTest {
 protected:
  void Create(uint32_t size) {
    ASSERT_EQ(SipHmCreateTable(&gSipSysStaticMemCp, &gSipSystemMemCp, size, table.out()), kOk);
  }
  uintptr_t Find(std::string_view key) {
    uintptr_t value = 0;
    return SipHmSearch(table.get(), key, value) == kOk ? value : kSipNullU32;
  }
  std::vector<uint32_t> Items(std::string_view key) {
    std::span<const uint32_t> items;
    SipHmGetMultiHashData(table.get(), key, items);
    // Copied, because later changes to the table may move the items the span points to.
    return {items.begin(), items.end()};
  }

  SipHandle<SipHmTable, SipHmDestroyTable> table;
};

TEST_F(HashTable, KeepsItsCapacityThroughRefusalsAndDeletes) {
  Create(33);
  // Keys of 1 to 65 characters, all different.
  const auto key = [](uint32_t i) { return std::string(i, 'k') + std::to_string(i); };
  for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(SipHmInsert(table.get(), key(i), i), kOk);
  // The requested size of 33 gave room for 64 entries, and the next one is refused.
  EXPECT_EQ(SipHmInsert(table.get(), "more", 1), kFailed);
  for (uint32_t i = 0; i < 64; i += 2) SipHmDelete(table.get(), key(i));
  for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(Find(key(i)), i % 2 ? i : kSipNullU32);
  // The even keys fit into the room freed by the deletes. The odd ones are still present, and a
  // refused insert leaves their value alone.
  for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(SipHmInsert(table.get(), key(i), 99), i % 2 ? kFailed : kOk);
  EXPECT_EQ(Find(key(1)), 1U);
  EXPECT_EQ(Find("K1"), kSipNullU32);
  EXPECT_EQ(SipHmUpdate(table.get(), key(1), UINTPTR_MAX), kOk);
  EXPECT_EQ(Find(key(1)), UINTPTR_MAX);
}

TEST_F(HashTable, BoundsTheKeyLength) {
  Create(1);
  EXPECT_EQ(SipHmInsert(table.get(), "", 1), kFailed);
  EXPECT_EQ(SipHmInsert(table.get(), std::string(65535, 'k'), 1), kFailed);
  EXPECT_EQ(SipHmInsert(table.get(), std::string(65534, 'k'), 1), kOk);
}

TEST_F(HashTable, KeepsSeveralItemsInOrder) {
  Create(4);
  for (uint32_t item = 1; item <= 4; ++item) ASSERT_EQ(SipHmInsertMultiHashData(table.get(), "call", item), kOk);
  // The last argument is a position, not an item: 4 lies past the end and does nothing, while 0
  // removes item 1.
  SipHmDeleteMultiHashData(table.get(), "call", 4);
  SipHmDeleteMultiHashData(table.get(), "call", 0);
  ASSERT_EQ(SipHmInsertMultiHashData(table.get(), "call", 5), kOk);
  EXPECT_THAT(Items("call"), ElementsAre(2, 3, 4, 5));

  ASSERT_EQ(SipHmInsertMultiHashData(table.get(), "other", 1), kOk);
  SipHmDeleteMultiHashData(table.get(), "other", 0);
  ASSERT_EQ(SipHmInsertMultiHashData(table.get(), "one", 1), kOk);
  const AllocationLimit limit(0);
  EXPECT_EQ(SipHmInsertMultiHashData(table.get(), "other", 1), kFailed);
  // A second item needs an allocation, and when that fails the first must stay as it was.
  EXPECT_EQ(SipHmInsertMultiHashData(table.get(), "one", 2), kFailed);
  EXPECT_THAT(Items("one"), ElementsAre(1));
  // Only call and one are left, as other went with its last item.
  EXPECT_EQ(SipHmGetCount(table.get()), 2U);
}

// The key's copy is its only allocation, and it is the same key as one given whole.
TEST_F(HashTable, TakesAKeyInPartsAndGivesBackItsNode) {
  Create(4);
  const std::string_view parts[] = {"ca", "", "ll"};
  SipHmNode* node = nullptr;
  {
    const AllocationLimit limit(1);
    ASSERT_EQ(SipHmInsertMultiHashDataOfParts(table.get(), parts, 1, node), kOk);
  }
  ASSERT_EQ(SipHmInsertMultiHashData(table.get(), "call", 2), kOk);
  SipHmNode* again = nullptr;
  ASSERT_EQ(SipHmInsertMultiHashDataOfParts(table.get(), parts, 3, again), kOk);
  // The parts join to call, so all three inserts reach one node, whichever form the key came in.
  EXPECT_EQ(again, node);
  EXPECT_THAT(Items("call"), ElementsAre(1, 2, 3));
  EXPECT_EQ(SipHmGetCount(table.get()), 1U);

  SipHmDeleteNodeItem(*table.get(), *node, 1);
  EXPECT_THAT(SipHmGetNodeItems(*node), ElementsAre(1, 3));
  SipHmDeleteNodeItem(*table.get(), *node, 0);
  // Removing the last item removes the node too, so the pointer must not be used after this.
  SipHmDeleteNodeItem(*table.get(), *node, 0);
  EXPECT_THAT(Items("call"), ElementsAre());
  EXPECT_EQ(SipHmGetCount(table.get()), 0U);

  const std::string half(kHalfOfTooLong, 'k');
  for (const auto& refused : {std::vector<std::string_view>{"", ""}, std::vector<std::string_view>{half, half, "k"}}) {
    EXPECT_EQ(SipHmInsertMultiHashDataOfParts(table.get(), refused, 1, node), kFailed);
    // A refused insert clears the node, so no pointer from an earlier call remains.
    EXPECT_EQ(node, nullptr);
  }

  // Past the node's own room the items move out, and move again each time they outgrow their array.
  std::vector<uint32_t> many(10);
  std::iota(many.begin(), many.end(), 1);
  for (const uint32_t item : many) ASSERT_EQ(SipHmInsertMultiHashDataOfParts(table.get(), parts, item, node), kOk);
  EXPECT_THAT(Items("call"), ElementsAreArray(many));
}

// Lengths on both sides of the 12-byte blocks, and bytes with the high bit set, which a block's words take unsigned.
TEST(HashOfKey, IsLookup2OfItsBytes) {
  const struct {
    std::string_view key;
    uint32_t hash;
  } kCases[] = {
      {"", 0xbd49d10d},
      {"a", 0x29eec818},
      {"call", 0xfef641a0},
      {"abcdefghijk", 0xe52b8e4c},
      {"abcdefghijkl", 0x0b1b3ea5},
      {"abcdefghijklm", 0x3122b031},
      {"z9hG4bK-524287-1---8c52c3d9a3f1a0b7", 0xc2883a6b},
      {"\xff\x80\x7f\x01 high\xfe", 0x10d88775},
      {"\xff\x80\x7f\x01\xfe\x81\xc0\xee\x90\xa0\xb0\xc0 tail\xf0", 0x9d0f0df9},
      {"012345678901234567890123", 0x14e529bf},
  };
  for (const auto& [key, hash] : kCases) EXPECT_EQ(SipHmHashOf(key), hash) << key;
}

}  // namespace

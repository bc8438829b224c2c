#include <gmock/gmock.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "media/capability/bounded_list.h"

namespace {

using Entry = std::pair<int, int>;  // A key and the place the entry started at.

// Every order of keys with ties, of every length up to a full list, sorts as std::stable_sort sorts it.
TEST(BoundedList, SortsAsStableSortDoes) {
  constexpr size_t kCapacity = 6;
  std::vector<int> keys = {1, 1, 2, 2, 2, 3};
  do {
    for (size_t length = 0; length <= keys.size(); ++length) {
      media::BoundedList<Entry, kCapacity> list;
      std::vector<Entry> expected;
      for (size_t i = 0; i < length; ++i) {
        list.Add({keys[i], static_cast<int>(i)});
        expected.emplace_back(keys[i], static_cast<int>(i));
      }
      std::ranges::stable_sort(expected, {}, &Entry::first);
      media::StableSort(list, &Entry::first);
      EXPECT_THAT(std::vector<Entry>(list.begin(), list.end()), testing::ElementsAreArray(expected));
    }
  } while (std::ranges::next_permutation(keys).found);
}

}  // namespace

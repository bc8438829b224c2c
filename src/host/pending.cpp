#include "host/pending.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/util/immortal.h"

namespace {

// Tokens are given in rising order and mostly come back in that order, so the items wait in a queue sorted by token,
// which takes no memory of its own for each item. A claimed item leaves an empty place until those before it are
// claimed too. One that never comes back would keep every later place, so the empty places are swept out once they
// outnumber the items.
struct Entry {
  HostToken enToken;
  std::unique_ptr<HostPendingItem> pstItem;  // Null once claimed.
};

using Items = std::deque<Entry>;

// Empty places kept beyond as many as the items, so that a table of a few items is not swept at every claim.
constexpr size_t kEmptyPlacesKept = 64;

std::mutex itemsMutex;  // Guards all below.
Immortal<Items> items;
size_t waiting = 0;  // The places that still hold an item.
uint64_t lastToken = 0;

void SweepEmptyPlaces(Items& queue) {
  while (!queue.empty() && queue.front().pstItem == nullptr) queue.pop_front();
  if (queue.size() - waiting <= waiting + kEmptyPlacesKept) return;
  std::erase_if(queue, [](const Entry& entry) { return entry.pstItem == nullptr; });
}

// Takes out the first place if its token is not past `last`; false once none is left. It takes no memory, so the
// library can stop even when none is left.
bool DropFirstPlace(HostToken last) {
  std::unique_ptr<HostPendingItem> item;  // Destroyed after the lock is given up: an item's destructor may do anything.
  const std::lock_guard lock(itemsMutex);
  if (items->empty() || items->front().enToken > last) return false;
  item = std::move(items->front().pstItem);
  items->pop_front();
  if (item != nullptr) --waiting;
  return true;
}

}  // namespace

HostToken HostParkItem(std::unique_ptr<HostPendingItem> item) {
  const std::lock_guard lock(itemsMutex);
  const HostToken token{++lastToken};
  // Should no place come, the item stays in the argument, which is freed after the lock is given up.
  items->push_back({token, nullptr});
  items->back().pstItem = std::move(item);
  ++waiting;
  return token;
}

std::unique_ptr<HostPendingItem> HostClaimItem(HostToken token) {
  const std::lock_guard lock(itemsMutex);
  const auto place = std::ranges::lower_bound(*items, token, {}, &Entry::enToken);
  if (place == items->end() || place->enToken != token || place->pstItem == nullptr) return nullptr;
  std::unique_ptr<HostPendingItem> item = std::move(place->pstItem);
  --waiting;
  SweepEmptyPlaces(*items);
  return item;
}

void HostDropPending() {
  // What is parked while the items are freed belongs to the next run.
  const HostToken last = [] {
    const std::lock_guard lock(itemsMutex);
    return HostToken{lastToken};
  }();
  while (DropFirstPlace(last)) {
  }
}

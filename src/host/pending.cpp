#include "host/pending.h"

#include <map>
#include <mutex>

#include "platform/util/immortal.h"

namespace {

using Items = std::map<HostToken, std::unique_ptr<HostPendingItem>>;

std::mutex itemsMutex;
Immortal<Items> items;
uint64_t lastToken = 0;

}  // namespace

HostToken HostParkItem(std::unique_ptr<HostPendingItem> item) {
  const std::lock_guard lock(itemsMutex);
  const HostToken token{++lastToken};
  items->emplace(token, std::move(item));
  return token;
}

std::unique_ptr<HostPendingItem> HostClaimItem(HostToken token) {
  const std::lock_guard lock(itemsMutex);
  Items::node_type node = items->extract(token);
  return node.empty() ? nullptr : std::move(node.mapped());
}

void HostDropPending() {
  Items dropped;  // Destroyed after the lock is given up: an item's destructor may do anything.
  const std::lock_guard lock(itemsMutex);
  dropped.swap(*items);
}

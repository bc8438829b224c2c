// Items that wait here while a token for them crosses the host's queue. A token is never reused, so one that comes
// back late or twice finds nothing. Safe from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>

enum class HostToken : uint64_t { None = 0 };

struct HostPendingItem {
  virtual ~HostPendingItem() = default;
};

template <typename Value>
struct HostPendingValue final : HostPendingItem {
  explicit HostPendingValue(Value&& parked) : value(std::move(parked)) {}
  Value value;
};

HostToken HostParkItem(std::unique_ptr<HostPendingItem> item);
std::unique_ptr<HostPendingItem> HostClaimItem(HostToken token);

// The table owns the value until it is claimed or the library stops.
template <typename Value>
HostToken HostPark(Value value) {
  return HostParkItem(std::make_unique<HostPendingValue<Value>>(std::move(value)));
}

// Takes the value out of the table. Gives nothing for an unknown token.
template <typename Value>
std::optional<Value> HostClaim(HostToken token) {
  const std::unique_ptr<HostPendingItem> item = HostClaimItem(token);
  // The value's type is final, so comparing the types is the whole of a cast's check.
  HostPendingItem* parked = item.get();
  if (parked == nullptr || typeid(*parked) != typeid(HostPendingValue<Value>)) return std::nullopt;
  return std::move(static_cast<HostPendingValue<Value>*>(parked)->value);
}

// Frees whatever the host has not handed back.
void HostDropPending();

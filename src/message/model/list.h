// Lists in header values: a count, then an array of pointers to separately allocated items.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/memory.h"

template <typename Item>
constexpr std::span<Item*> SipItems(int32_t count, Item** items) {
  return count > 0 && items != nullptr ? std::span<Item*>(items, static_cast<size_t>(count)) : std::span<Item*>();
}

// Declares a record's list under its own field names, with the accessors that code for any list uses.
#define SIP_LIST_FIELDS(ItemType, count, items)                               \
  using Item = ItemType;                                                      \
  int32_t count;                                                              \
  Item** items;                                                               \
  constexpr std::span<Item*> Items() const { return SipItems(count, items); } \
  constexpr int32_t& Count() { return count; }                                \
  constexpr Item**& Array() { return items; }

// A record that is nothing but a list.
#define SIP_LIST(Name, ItemType, count, items)                              \
  struct Name {                                                             \
    SIP_LIST_FIELDS(ItemType, count, items)                                 \
    static constexpr size_t ArrayOffset() { return offsetof(Name, items); } \
  }

// The items of a list that may be absent.
template <typename List>
constexpr std::span<typename List::Item*> SipItems(const List* list) {
  return list != nullptr ? list->Items() : std::span<typename List::Item*>();
}

template <typename List>
constexpr typename List::Item* SipFirstItem(const List* list) {
  const auto items = SipItems(list);
  return items.empty() ? nullptr : items.front();
}

enum class SipListEnd { Top, Bottom };

// Takes `item` into a new array that is one longer. On kSipNoMemory the list is as it was.
template <typename Item>
uint32_t SipListAdd(SipMemCp* memCp, int32_t& count, Item**& items, Item* item, SipListEnd end = SipListEnd::Bottom) {
  const auto old = SipItems(count, items);
  Item** grown = SipMmNew<Item*>(memCp, static_cast<uint32_t>(old.size() + 1));
  if (grown == nullptr) return kSipNoMemory;
  std::copy(old.begin(), old.end(), end == SipListEnd::Top ? grown + 1 : grown);
  grown[end == SipListEnd::Top ? 0 : old.size()] = item;
  SipMmDelete(memCp, items);
  items = grown;
  count = static_cast<int32_t>(old.size() + 1);
  return kSipOk;
}

// Adds a zeroed item; null when memory runs out.
template <typename Item>
Item* SipListAddNew(SipMemCp* memCp, int32_t& count, Item**& items, SipListEnd end = SipListEnd::Bottom) {
  Item* item = SipMmNew<Item>(memCp);
  if (item != nullptr && SipListAdd(memCp, count, items, item, end) != kSipOk) SipMmDelete(memCp, item);
  return item;
}

template <typename List>
typename List::Item* SipListAddNew(SipMemCp* memCp, List& list, SipListEnd end = SipListEnd::Bottom) {
  return SipListAddNew(memCp, list.Count(), list.Array(), end);
}

// Takes out item `index`, which must exist, and keeps the order of the others. The caller owns the item.
template <typename Item>
Item* SipListRemove(int32_t& count, Item** items, size_t index) {
  Item* removed = items[index];
  std::copy(items + index + 1, items + count, items + index);
  items[--count] = nullptr;
  return removed;
}

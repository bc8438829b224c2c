// Lists and elements, the two containers of the object model.
//
// Setters throughout the library take a `position`: one that names an existing item replaces it; kSdpAppend, any
// other value past the end, or none appends. The index used is written back.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/util/result.h"
#include "sdp/core/pool.h"

constexpr uint16_t kSdpAppend = UINT16_MAX;
constexpr uint16_t kSdpMaxListItems = 100;  // What a decoder accepts; setters may go beyond.

struct SdpAnyList {
  uint16_t usCount;
  uint16_t usCapacity;
  void** ppvItems;

  bool Exists() const { return ppvItems != nullptr; }  // False until the first item is added.
  bool Names(const uint16_t* position) const { return position != nullptr && *position < usCount; }
};

template <class Item>
struct SdpList : SdpAnyList {
  struct Iterator {
    void* const* ppvSlot;
    Item& operator*() const { return *static_cast<Item*>(*ppvSlot); }
    void operator++() { ++ppvSlot; }
    bool operator==(const Iterator&) const = default;
  };

  Iterator begin() const { return {ppvItems}; }
  Iterator end() const { return {ppvItems + usCount}; }
  Item& operator[](uint16_t index) const { return *static_cast<Item*>(ppvItems[index]); }
  Item* Find(uint16_t index) const { return index < usCount ? &(*this)[index] : nullptr; }
  uint32_t OwnTexts(SdpPool& pool);
};

enum class SdpElementKind : uint16_t { Unparsed = 0, Parsed = 1 };

// One line: its record, or the text between "=" and the line end.
template <class Record>
struct SdpElement {
  using Value = Record;

  SdpElementKind enKind;
  union {
    SdpStr stText;
    Record stValue;
  };

  bool IsParsed() const { return enKind == SdpElementKind::Parsed; }
};

uint32_t SdpListSetItem(SdpPool& pool, SdpAnyList& list, void* item, uint16_t* position = nullptr);
uint32_t SdpListRemove(SdpAnyList& list, uint16_t index);

inline uint16_t SdpListGetCount(const SdpAnyList* list) { return list != nullptr ? list->usCount : 0; }

template <class Item>
uint32_t SdpListGetItem(const SdpList<Item>& list, uint16_t index, const Item*& item) {
  item = list.Find(index);
  return item != nullptr ? kSdpOk : kSdpNoSuchItem;
}

// Stores a deep copy of the item.
template <class Item>
uint32_t SdpListSetCopy(SdpPool& pool, SdpList<Item>& list, const Item& item, uint16_t* position = nullptr) {
  Item* copy = nullptr;
  SIP_TRY(sdp::CloneRecord(pool, item, copy));
  return SdpListSetItem(pool, list, copy, position);
}

template <class Item>
uint32_t SdpList<Item>::OwnTexts(SdpPool& pool) {
  SdpList copy{};
  for (const Item& item : *this) SIP_TRY(SdpListSetCopy(pool, copy, item));
  *this = copy;
  return kSdpOk;
}

template <class Record>
uint32_t SdpElemGetParsed(const SdpElement<Record>* element, const Record*& record) {
  record = nullptr;
  if (element == nullptr) return kSdpNoSuchItem;
  if (!element->IsParsed()) return kSdpNotParsed;
  record = &element->stValue;
  return kSdpOk;
}

// An element that held text starts from an empty record.
template <class Record>
Record& SdpElemSetParsed(SdpElement<Record>& element) {
  if (!element.IsParsed()) element.stValue = Record{};
  element.enKind = SdpElementKind::Parsed;
  return element.stValue;
}

template <class Record>
uint32_t SdpElemSetRaw(SdpPool& pool, SdpElement<Record>& element, std::string_view text) {
  SdpStr copy{};
  SIP_TRY(SdpPoolStrCopy(pool, text, copy));
  element.enKind = SdpElementKind::Unparsed;
  element.stText = copy;
  return kSdpOk;
}

template <class Element>
uint32_t SdpListGetRawItem(const SdpList<Element>& list, uint16_t index, std::string_view& text) {
  text = {};
  if (index >= list.usCount) return kSdpNoSuchItem;
  if (list[index].IsParsed()) return kSdpNotText;
  text = list[index].stText;
  return kSdpOk;
}

template <class Element>
uint32_t SdpListGetParsedItem(const SdpList<Element>& list, uint16_t index, const typename Element::Value*& record) {
  return SdpElemGetParsed<typename Element::Value>(list.Find(index), record);
}

// An element at the position is reused, so a t= keeps its r= lines and a media description its other lines.
template <class Element>
uint32_t SdpListAddRaw(SdpPool& pool, SdpList<Element>& list, std::string_view text, uint16_t* position = nullptr) {
  if (list.Names(position)) return SdpElemSetRaw(pool, list[*position], text);
  Element* element = nullptr;
  SIP_TRY(SdpPoolNew(pool, element));
  SIP_TRY(SdpElemSetRaw(pool, *element, text));
  return SdpListSetItem(pool, list, element, position);
}

template <class Element>
uint32_t SdpListAddParsed(SdpPool& pool, SdpList<Element>& list, typename Element::Value*& record,
                          uint16_t* position = nullptr) {
  Element* element = nullptr;
  SIP_TRY(SdpPoolNew(pool, element));
  element->enKind = SdpElementKind::Parsed;
  record = &element->stValue;
  return SdpListSetItem(pool, list, element, position);
}

template <class Element>
uint32_t SdpListGetOrAddParsed(SdpPool& pool, SdpList<Element>& list, typename Element::Value*& record,
                               uint16_t* position = nullptr) {
  if (!list.Names(position)) return SdpListAddParsed(pool, list, record, position);
  record = &SdpElemSetParsed(list[*position]);
  return kSdpOk;
}

// Adds list items, keywords and generic parameters to a value that is being decoded. Whatever fails, the value stays
// fit to be freed.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "message/decoder/lexer/cursor.h"
#include "message/model/header_values.h"
#include "message/model/keywords.h"

namespace decoder {

// The decoder's item arrays double, so that a long list takes linear time and memory. Their capacity is not stored:
// it is the count rounded up to a power of two. So these functions serve only lists that they built themselves.
//
// One slot more than the capacity is allocated and stays null. An item in the slot after the last one is what a failed
// header line left behind: the array has then been doubled already, and is not doubled for every such line again.
inline constexpr uint32_t kFirstListCapacity = 4;

constexpr size_t ItemArraySize(size_t capacity) { return (capacity + 1) * sizeof(void*); }

template <typename Item>
bool HasRoom(uint32_t count, Item* const* items) {
  return count != 0 && (count < kFirstListCapacity || (count & (count - 1)) != 0 || items[count] != nullptr);
}

// The next larger array, with the pointers of `items`, which it frees. Null when memory runs out.
void* GrowItemArray(Cursor& in, void* items, uint32_t count, Line line);

// A zeroed item at the end of the list, or null.
template <typename Count, typename Item>
Item* SipParseAppendNewItem(Cursor& in, Count& count, Item**& items, Line line = __builtin_LINE()) {
  if (!HasRoom(static_cast<uint32_t>(count), items)) {
    void* const grown = items == nullptr
                            ? in.Allocate(ItemArraySize(kFirstListCapacity), line)
                            : GrowItemArray(in, static_cast<void*>(items), static_cast<uint32_t>(count), line);
    if (grown == nullptr) return nullptr;
    items = static_cast<Item**>(grown);
  }
  Item* item = nullptr;
  if (in.New(item, line)) items[count++] = item;
  return item;
}

// The fields for which zero does not mean absent.
template <typename Item>
void SipParseSetItemDefaults(Item&) {}
inline void SipParseSetItemDefaults(SipAcceptRange& item) { item.stQValue = kSipNoQValue; }
inline void SipParseSetItemDefaults(SipChallenge& item) { item.iStale = SipStale::Absent; }
inline void SipParseSetItemDefaults(SipCredentials& item) { item.iIntegrityProtected = SipIntegrityProtected::Absent; }
inline void SipParseSetItemDefaults(SipInfo& item) { item.iPurpose = SipPurposeType::Absent; }
inline void SipParseSetItemDefaults(SipOptionTag& item) { item.iOptionTag = SipOptionTagType::Absent; }
inline void SipParseSetItemDefaults(SipContact& item) {
  item.ulExpires = kSipNullU32;
  item.stQValue = kSipNoQValue;
}
inline void SipParseSetItemDefaults(SipSecMechanism& item) {
  item.iMechanism = SipMechanismType::Absent;
  item.stQValue = kSipNoQValue;
}
inline void SipParseSetItemDefaults(SipVia& item) {
  item.stSentBy.iPort = kSipNoPort;
  item.iTtl = kSipNullU32;
  item.iRport = kSipRportAbsent;
}

// An item with nothing set at the end of the list, or null.
template <typename List>
typename List::Item* SipParseAppendListItem(Cursor& in, List& list, Line line = __builtin_LINE()) {
  typename List::Item* const item = SipParseAppendNewItem(in, list.Count(), list.Array(), line);
  if (item != nullptr) SipParseSetItemDefaults(*item);
  return item;
}

// The same for a list that comes into being with its first item.
template <typename List>
typename List::Item* SipParseAppendListItem(Cursor& in, List*& list, Line line = __builtin_LINE()) {
  return in.NewIfAbsent(list, line) ? SipParseAppendListItem(in, *list, line) : nullptr;
}

// Adds `text` to a list of strings.
template <typename List>
bool AppendString(Cursor& in, List& list, std::string_view text, Line line = __builtin_LINE()) {
  SipString* const item = SipParseAppendListItem(in, list, line);
  return item != nullptr && in.Store(text, *item, line);
}

// A parameter without a value at the end of the list, or null.
SipNameValue* SipParseAddGenericParam(Cursor& in, SipGenericParamList*& list, std::string_view name,
                                      Line line = __builtin_LINE());
bool SipParseAddGenericParamCopy(Cursor& in, SipGenericParamList*& list, std::string_view name, std::string_view value,
                                 Line line = __builtin_LINE());

// Whether the two agree, apart from the case bit, in the word at `offset`.
template <typename Word>
bool AgreeAt(const char* a, const char* b, size_t offset) {
  constexpr auto kCaseBits = static_cast<Word>(0x2020202020202020);
  Word left;
  Word right;
  std::memcpy(&left, a + offset, sizeof left);
  std::memcpy(&right, b + offset, sizeof right);
  return (left | kCaseBits) == (right | kCaseBits);
}

// Compares a word at a time; the last word may overlap the one before it.
template <typename Word>
bool AgreeByWords(const char* a, const char* b, size_t length) {
  for (size_t offset = 0; offset + sizeof(Word) < length; offset += sizeof(Word)) {
    if (!AgreeAt<Word>(a, b, offset)) return false;
  }
  return AgreeAt<Word>(a, b, length - sizeof(Word));
}

// Compares a token with a name of the grammar, ignoring case. Ignoring the case bit of every byte is exact here: a
// token has no control bytes, and a name has only letters, digits and the marks below "@".
[[gnu::always_inline]] inline bool SipParseIsNameEqualNoCase(std::string_view name, std::string_view token) {
  const size_t length = name.size();
  if (length != token.size()) return false;
  if (length >= sizeof(uint64_t)) return AgreeByWords<uint64_t>(name.data(), token.data(), length);
  if (length >= sizeof(uint32_t)) return AgreeByWords<uint32_t>(name.data(), token.data(), length);
  if (length >= sizeof(uint16_t)) return AgreeByWords<uint16_t>(name.data(), token.data(), length);
  return AgreeByWords<uint8_t>(name.data(), token.data(), length);
}

enum class Case { Any, Exact };

template <typename Kind>
std::optional<Kind> FindKeyword(std::string_view text, Case letterCase = Case::Any) {
#pragma GCC unroll 32  // Each keyword then becomes a few comparisons with constants.
  for (const SipKeyword<Kind>& keyword : kSipKeywords<Kind>) {
    if (SipParseIsNameEqualNoCase(keyword.text, text)) {
      return letterCase == Case::Any || keyword.text == text ? std::optional(keyword.kind) : std::nullopt;
    }
  }
  return std::nullopt;
}

// Sets `kind` to the keyword that `text` is, or else to Other with a copy of the text.
template <typename Kind>
bool StoreKeyword(Cursor& in, std::string_view text, Kind& kind, SipString*& otherText, Case letterCase = Case::Any,
                  Line line = __builtin_LINE()) {
  kind = FindKeyword<Kind>(text, letterCase).value_or(Kind::Other);
  return kind != Kind::Other || in.Store(text, otherText, line);
}

// The value of a text that MatchQValue accepts.
SipQValue ToQValue(std::string_view text);

}  // namespace decoder

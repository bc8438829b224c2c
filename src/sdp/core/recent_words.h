// The words that each token table found last, which the word readers look at before the table's tree, and a reader
// that does so in line at a call site that knows the class and the ends of its words, so that a usual word costs no
// call.
#pragma once

#include <atomic>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/util/number.h"
#include "sdp/core/tokens.h"

namespace sdp {

inline constexpr size_t kRecentSlots = 64;
static_assert(std::has_single_bit(kRecentSlots));

// By RecentSlot, an entry that the tree gave for a word spelled exactly as the entry. The tree only grows by leaves,
// so what it gave for a word it gives again. Decoders on several threads may share a table: a slot is one atomic
// pointer, and one that another word has taken is only a miss.
struct RecentWords {
  std::atomic<const TokenEntry*> apstSlots[kRecentSlots];
};

// The recent words of each table numbered below SdpWordIndex::kTables, from when the table is made until the tables
// go. Written only while words are registered, as the tables are.
inline constinit RecentWords* gRecentWords[SdpWordIndex::kTables] = {};

// Whether two texts of `count` bytes are the same. Words are short, and two overlapping loads of a machine word
// compare one without a call.
inline bool SameBytes(const char* a, const char* b, size_t count) {
  const auto same = [&]<class Word>(Word) {
    Word headA;
    Word headB;
    Word tailA;
    Word tailB;
    std::memcpy(&headA, a, sizeof(Word));
    std::memcpy(&headB, b, sizeof(Word));
    std::memcpy(&tailA, a + count - sizeof(Word), sizeof(Word));
    std::memcpy(&tailB, b + count - sizeof(Word), sizeof(Word));
    return ((headA ^ headB) | (tailA ^ tailB)) == 0;
  };
  if (count > sizeof(uint64_t) * 2) return std::memcmp(a, b, count) == 0;
  if (count >= sizeof(uint64_t)) return same(uint64_t{});
  if (count >= sizeof(uint32_t)) return same(uint32_t{});
  for (size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

inline bool SpelledAs(const TokenEntry& entry, std::string_view word) {
  return entry.stText.ulLen == word.size() && SameBytes(entry.stText.pcData, word.data(), word.size());
}

// Spreads a word over the slots of the words last found, by its length and its first and last four bytes. The word is
// never empty: the word readers and SdpRegToken refuse an empty one before it is looked up.
inline size_t RecentSlot(std::string_view word) {
  constexpr uint32_t kSpread = 0x9E3779B1;
  constexpr int kSlotBits = std::countr_zero(kRecentSlots);
  uint32_t head = 0;
  uint32_t tail = 0;
  if (word.size() >= sizeof head) {
    std::memcpy(&head, word.data(), sizeof head);
    std::memcpy(&tail, word.data() + word.size() - sizeof tail, sizeof tail);
  } else {
    // The first, middle and last bytes are all the bytes of a word this short.
    const auto byte = [&](size_t at) { return uint32_t{static_cast<uint8_t>(word[at])}; };
    head = byte(0) | byte(word.size() / 2) << CHAR_BIT | byte(word.size() - 1) << CHAR_BIT * 2;
  }
  const uint32_t mixed = (head ^ std::rotl(tail, CHAR_BIT + 3) ^ static_cast<uint32_t>(word.size())) * kSpread;
  return mixed >> (sizeof mixed * CHAR_BIT - kSlotBits);
}

// Reads a word that is among the table's recent words as SdpDecodeToken would read it, and answers whether it did;
// otherwise the cursor stays where it was. In line, so that a call site's constant class and ends make its scan.
[[gnu::always_inline]] inline bool ReadRecentWord(SdpCursor& in, uint32_t charClass, const SdpCharSet& ends,
                                                  SdpDelimiters delimiters, SdpTable table, uint16_t& id) {
  const RecentWords* const recent = Number(table) < SdpWordIndex::kTables ? gRecentWords[Number(table)] : nullptr;
  if (recent == nullptr) return false;
  const char* const start = in.pcText + in.usOffset;
  const char* const limit = in.pcText + in.usOrgLen;
  const char* const end = EndOfWord(start, limit, charClass, ends);
  if (end == start || end == limit || !ends.Has(*end)) return false;
  const std::string_view word(start, static_cast<size_t>(end - start));
  const TokenEntry* const entry = recent->apstSlots[RecentSlot(word)].load(std::memory_order_relaxed);
  if (entry == nullptr || !SpelledAs(*entry, word)) return false;
  const char* next = end;
  if (delimiters == SdpDelimiters::Skip) {
    while (next != limit && ends.Has(*next)) ++next;
  }
  in.usOffset = static_cast<uint16_t>(next - in.pcText);
  id = entry->usId;
  return true;
}

// SdpDecodeToken, with a recent word read in line.
template <uint32_t kClass, const SdpCharSet& kEnds, SdpDelimiters kDelimiters = SdpDelimiters::Keep>
[[gnu::always_inline]] inline uint32_t DecodeWord(SdpCursor& in, SdpTable table, SdpUnknown unknown, SdpToken& token) {
  uint16_t id = kSdpUnknownToken;
  if (!ReadRecentWord(in, kClass, kEnds, kDelimiters, table, id)) {
    return SdpDecodeToken(in, kClass, kEnds, table, unknown, token, kDelimiters);
  }
  token = SdpToken::Of(id);
  return kSdpOk;
}

}  // namespace sdp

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
#include "platform/util/word.h"
#include "sdp/core/fast_paths.h"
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

// The bytes of a word that choose its slot and that a registered word's text is compared with: the first eight and
// the last eight, the first with NULs past the end of a shorter word, as a registered word's padded text holds them
// (see TokenEntry).
struct WordBytes {
  uint64_t ulHead;
  uint64_t ulTail;
};

// The first `count` bytes of a load, fewer than eight, as they lie in memory, and NULs for the others.
inline uint64_t FirstBytes(uint64_t loaded, size_t count) {
  const auto dropped = static_cast<unsigned>((sizeof loaded - count) * CHAR_BIT);
  return std::endian::native == std::endian::little ? loaded << dropped >> dropped : loaded >> dropped << dropped;
}

// `readable` is how many bytes from the word's first may be read, its own and those behind it. The word is never
// empty: the word readers and SdpRegToken refuse an empty one before it is looked up.
inline WordBytes BytesOf(std::string_view word, size_t readable) {
  constexpr size_t kLoad = sizeof(uint64_t);
  if (word.size() >= kLoad) return {LoadWord(word.data()), LoadWord(word.data() + word.size() - kLoad)};
  if (readable >= kLoad) return {FirstBytes(LoadWord(word.data()), word.size()), 0};
  uint64_t head = 0;
  for (size_t i = 0; i < word.size(); ++i) {
    const size_t place = std::endian::native == std::endian::little ? i : kLoad - 1 - i;
    head |= uint64_t{static_cast<uint8_t>(word[i])} << (place * CHAR_BIT);
  }
  return {head, 0};
}

inline bool SpelledAs(const TokenEntry& entry, std::string_view word, const WordBytes& bytes) {
  constexpr size_t kLoad = sizeof(uint64_t);
  const char* const text = entry.stText.pcData;
  if (entry.stText.ulLen != word.size() || LoadWord(text) != bytes.ulHead) return false;
  if (word.size() <= kLoad) return true;
  if (LoadWord(text + word.size() - kLoad) != bytes.ulTail) return false;
  return word.size() <= 2 * kLoad || std::memcmp(text + kLoad, word.data() + kLoad, word.size() - 2 * kLoad) == 0;
}

inline bool SpelledAs(const TokenEntry& entry, std::string_view word) {
  return SpelledAs(entry, word, BytesOf(word, word.size()));
}

// Spreads a word over the slots of the words last found, by its length and its bytes.
inline size_t RecentSlot(std::string_view word, const WordBytes& bytes) {
  constexpr uint64_t kSpread = 0x9E3779B97F4A7C15;
  constexpr int kSlotBits = std::countr_zero(kRecentSlots);
  constexpr int kTailTurn = 29;
  const uint64_t mixed = (bytes.ulHead ^ std::rotl(bytes.ulTail, kTailTurn) ^ word.size()) * kSpread;
  return mixed >> (sizeof mixed * CHAR_BIT - kSlotBits);
}

// Reads a word that is among the table's recent words as SdpDecodeToken would read it, and answers whether it did;
// otherwise the cursor stays where it was.
inline bool ReadRecentWord(SdpCursor& in, uint32_t charClass, const SdpCharSet& ends, SdpDelimiters delimiters,
                           SdpTable table, uint16_t& id) {
  const RecentWords* const recent = Number(table) < SdpWordIndex::kTables ? gRecentWords[Number(table)] : nullptr;
  if (recent == nullptr || !gFastPaths) return false;
  const char* const start = in.pcText + in.usOffset;
  const char* const limit = in.pcText + in.usOrgLen;
  const char* const end = EndOfWord(start, limit, charClass, ends);
  if (end == start || end == limit || !ends.Has(*end)) return false;
  const std::string_view word(start, static_cast<size_t>(end - start));
  const WordBytes bytes = BytesOf(word, static_cast<size_t>(limit - start));
  const TokenEntry* const entry = recent->apstSlots[RecentSlot(word, bytes)].load(std::memory_order_relaxed);
  if (entry == nullptr || !SpelledAs(*entry, word, bytes)) return false;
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
inline uint32_t DecodeWord(SdpCursor& in, SdpTable table, SdpUnknown unknown, SdpToken& token) {
  uint16_t id = kSdpUnknownToken;
  if (!ReadRecentWord(in, kClass, kEnds, kDelimiters, table, id)) {
    return SdpDecodeToken(in, kClass, kEnds, table, unknown, token, kDelimiters);
  }
  token = SdpToken::Of(id);
  return kSdpOk;
}

}  // namespace sdp

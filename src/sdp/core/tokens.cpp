/*
 * Turns words into numeric ids for decoding and ids back into text for encoding. A table reaches
 * the same entries in two ways: an array by id, which is where they are released from, and a hash
 * by word, with a cache of recent words in front of it. The first registered word creates its
 * table, and each registration fills both indexes or neither. The tables hang off gContext, and
 * pointers into them are also kept outside, so those must be dropped whenever the tables are
 * freed.
 */
#include "sdp/core/tokens.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cstring>

#include "platform/util/number.h"
#include "platform/util/scope_guard.h"
#include "platform/util/short_copy.h"
#include "platform/util/text.h"
#include "sdp/core/context.h"
#include "sdp/core/hash_table.h"
#include "sdp/core/recent_words.h"
#include "sdp/core/short_words.h"
#include "sdp/core/staging.h"

using sdp::gContext;
using sdp::RecentSlot;
using sdp::SpelledAs;

namespace {

constexpr uint16_t kBucketCount = 40;
constexpr size_t kPaddedText = kShortCopyMost;

// The first four bytes, each with the bit set that makes a letter lower case.
uint32_t SdpTokenHash(std::string_view word) {
  // Spellings that differ only in case must share a bucket: "IN" and "in" both give 0x2020696E.
  // Setting the bit also merges a few bytes that are not letters, which costs only a further
  // comparison.
  constexpr uint32_t kLowerCaseBits = 0x20202020;
  uint32_t hash = 0;
  if (word.size() >= sizeof hash) {
    std::memcpy(&hash, word.data(), sizeof hash);
  } else {
    for (const char c : word) hash = hash << CHAR_BIT | static_cast<uint8_t>(c);
  }
  return hash | kLowerCaseBits;
}

// Whether two texts of `count` bytes are the same. Words are short, and two overlapping loads of a machine word
// compare one without a call.
bool SameBytes(const char* a, const char* b, size_t count) {
  // Holds for counts from one to two times the size of Word. Five bytes compared with 4-byte loads
  // are covered as bytes 0 to 3 and 1 to 4; a smaller count would read in front of the text, and a
  // larger one would leave a gap in the middle.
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

// Orders by length, which settles most comparisons at once, and then without regard to case, so that entries of both
// kinds can share a tree.
int SdpTokenCompare(const sdp::TokenEntry& entry, std::string_view word) {
  // The order must be the same for inserting and finding, as both walk by it.
  if (entry.stText.ulLen != word.size()) return entry.stText.ulLen < word.size() ? -1 : 1;
  if (SameBytes(entry.stText.pcData, word.data(), word.size())) return 0;
  const int order = SdpStrCaseCmp(entry.stText, word);
  // The bytes are known to differ here, so an exact entry never answers 0, while a caseless
  // "audio" does for "AUDIO".
  return order == 0 && entry.enCase == SdpCase::Exact ? SdpStrCmp(entry.stText, word) : order;
}

}  // namespace

struct SdpTokenTable {
  struct Lookup {
    using Value = sdp::TokenEntry;
    using Key = std::string_view;
    static uint32_t Hash(Key word) { return SdpTokenHash(word); }
    static int Compare(const Value& entry, Key word) { return SdpTokenCompare(entry, word); }
  };

  SdpArr<sdp::TokenEntry> stById;
  SdpHash<Lookup> stByWord;
  sdp::RecentWords stRecent;  // So that the usual words skip the tree.
};

namespace {

// Needs gContext. Null means that no word has been registered for the table yet.
SdpTokenTable* FindTable(SdpTable table) { return gContext->stTokenTables.At(Number(table)); }

uint32_t PutWord(SdpCursor& out, const SdpStr& word) {
  return sdp::PutPaddedWord(word, out) ? kSdpOk : SdpCursorPutText(out, word);
}

// `readable` is as for BytesOf.
const sdp::TokenEntry* FindWord(SdpTokenTable* table, std::string_view word, size_t readable) {
  if (table == nullptr) return nullptr;
  const sdp::WordBytes bytes = sdp::BytesOf(word, readable);
  // Threads may overwrite each other's slot, which costs only another search, since what is loaded
  // is checked against the word before it is used.
  std::atomic<const sdp::TokenEntry*>& recent = table->stRecent.apstSlots[RecentSlot(word, bytes)];
  const sdp::TokenEntry* seen = recent.load(std::memory_order_relaxed);
  if (seen != nullptr && SpelledAs(*seen, word, bytes)) return seen;
  sdp::TokenEntry* entry = nullptr;
  SdpHashFind(table->stByWord, word, entry);
  // Kept only if it would pass the test above; otherwise the entry would occupy the slot without
  // ever answering for this word.
  if (entry != nullptr && SpelledAs(*entry, word, bytes)) recent.store(entry, std::memory_order_relaxed);
  return entry;
}

// Whether the table holds the word under its id with its case ignored, and no other word that differs from it only in
// case, so that every spelling of it finds that entry.
bool GivesIdInAnyCase(const SdpTokenTable& table, sdp::Word word) {
  const sdp::TokenEntry* const held = table.stById.At(word.usId);
  if (held == nullptr || held->enCase != SdpCase::Ignore || !SpelledAs(*held, word.text)) return false;
  // A rival can exist: if an exact "Audio" is registered first, a caseless "audio" under another
  // id does not match it and is accepted too. The spelling "Audio" then fits both entries, so the
  // whole array is searched.
  for (uint16_t id = 0; id < table.stById.usCapacity; ++id) {
    const sdp::TokenEntry* const entry = table.stById.At(id);
    if (entry != nullptr && entry != held && SdpStrCaseCmp(entry->stText, word.text) == 0) return false;
  }
  return true;
}

void EmptyTable(SdpTokenTable& table) {
  // The hash goes first, while the entries it refers to still exist. The table's own record is
  // left to the caller.
  SdpHashDestroy(table.stByWord);
  sdp::DestroyWithItems(table.stById);
}

uint32_t CreateTable(SdpTable id, SdpTokenTable*& table) {
  const SdpCallbacks& callbacks = gContext->stCallbacks;
  table = callbacks.NewRecord<SdpTokenTable>();
  if (table == nullptr) return kSdpNoMemory;
  // Undoes a partly built table on any failure, after which the caller must not use `table`.
  ScopeGuard undo([&] {
    EmptyTable(*table);
    callbacks.Release(table);
  });
  SIP_TRY(SdpArrCreate(table->stById, sdp::gOptions.usFirstCapacity, callbacks));
  SIP_TRY(SdpHashCreate(callbacks, kBucketCount, table->stByWord));
  // The last step that can fail, so the context never holds an unfinished table and the undo never
  // frees one that the context holds.
  SIP_TRY(SdpArrInsert(gContext->stTokenTables, Number(id), *table));
  undo.Dismiss();
  if (Number(id) < SdpWordIndex::kTables) sdp::gRecentWords[Number(id)] = &table->stRecent;
  return kSdpOk;
}

// Points the table's row of the word index at its slots, which may have moved.
void IndexWords(SdpTable id, const SdpTokenTable& table) {
  // With the default options, id 45 takes a table from 20 slots to 60, and SdpArrRealloc releases
  // the old ones; a row not refreshed would point at freed memory. Tables from kTables on have no
  // row.
  if (Number(id) < SdpWordIndex::kTables) {
    gContext->stWordIndex.astTables[Number(id)] = {table.stById.ppSlots, table.stById.usCapacity};
  }
}

uint32_t AddEntry(SdpTable tableId, SdpTokenTable& table, std::string_view word, uint16_t id, SdpCase letterCase) {
  const SdpCallbacks& callbacks = gContext->stCallbacks;
  // Entry and text share one block, so a single Release frees both. The text gets at least
  // kPaddedText bytes, zeroed beyond the word, and always room for a NUL.
  const size_t textSize = std::max(word.size() + 1, kPaddedText);
  auto* entry = callbacks.NewZeroed<sdp::TokenEntry>(sizeof(sdp::TokenEntry) + textSize);
  if (entry == nullptr) return kSdpNoMemory;
  auto* text = reinterpret_cast<char*>(entry + 1);
  callbacks.pfnCopy(text, word.size() + 1, word.data(), word.size());
  *entry = {SdpStr::Of({text, word.size()}), id, letterCase};

  ScopeGuard release([&callbacks, entry] { callbacks.Release(entry); });
  const uint32_t inserted = SdpArrInsert(table.stById, id, *entry);
  IndexWords(tableId, table);  // Also after a failure: the slots may have grown all the same.
  SIP_TRY(inserted);
  // Set up only once the insert has succeeded, so a slot that belongs to another entry is never
  // cleared. Guards run in reverse order: if the hash refuses the word, the entry first leaves the
  // array and is then released.
  ScopeGuard remove([&] { SdpArrRemove(table.stById, id, entry); });
  SIP_TRY(SdpHashInsert(table.stByWord, word, *entry));
  remove.Dismiss();
  release.Dismiss();
  return kSdpOk;
}

}  // namespace

uint32_t SdpRegToken(SdpTable table, std::string_view word, uint16_t id, SdpCase letterCase) {
  if (gContext == nullptr) return kSdpNotInitialised;
  // kSdpUnknownToken is reserved, as it marks a token that carries its own text instead of an id.
  if (word.empty() || word.size() > UINT16_MAX || id == kSdpUnknownToken) return kSdpBadArgument;
  SdpTokenTable* found = FindTable(table);
  if (found == nullptr) SIP_TRY(CreateTable(table, found));
  // Both the id and the word must be free. A caseless entry blocks every spelling of its word. The
  // readable length is the word's own, since nothing is known about the bytes behind a caller's
  // text.
  if (found->stById.At(id) != nullptr || FindWord(found, word, word.size()) != nullptr) return kSdpAlreadyPresent;
  return AddEntry(table, *found, word, id, letterCase);
}

void SdpFreeTokenTables() {
  if (gContext == nullptr) return;
  // Without this, ReadShortWord would go on answering with ids that no table holds. The
  // recent-word pointers and the word index below refer to memory of the tables and are cleared
  // for the same reason.
  sdp::gShortWordsHold = false;
  std::fill(std::begin(sdp::gRecentWords), std::end(sdp::gRecentWords), nullptr);
  sdp::DestroyWithItems(gContext->stTokenTables, EmptyTable);
  gContext->stWordIndex = {};
  for (SdpKeptAttr& kept : gContext->astKeptAttrs) kept.pstName.store(nullptr, std::memory_order_relaxed);
}

// Flattened, as it is the decoder's hottest path.
[[gnu::flatten]] uint32_t SdpDecodeToken(SdpCursor& in, uint32_t charClass, const SdpCharSet& ends, SdpTable table,
                                         SdpUnknown unknown, SdpToken& token, SdpDelimiters delimiters) {
  if (gContext == nullptr) return kSdpNotInitialised;
  const uint16_t start = in.usOffset;
  std::string_view word;
  SIP_TRY(SdpCursorReadUntil(in, charClass, ends, delimiters, SdpMove::Advance, word));
  // Counted from the start of the word to the end of the input, as the cursor has already moved
  // past the word.
  const size_t readable = in.usOrgLen - start;
  if (const sdp::TokenEntry* entry = FindWord(FindTable(table), word, readable)) {
    token = SdpToken::Of(entry->usId);
    return kSdpOk;
  }
  if (unknown == SdpUnknown::Refuse || (unknown == SdpUnknown::ByOption && !in.stCtx.bKeepUnknown)) {
    // Puts the cursor back in front of the word, so that the caller can read it in another way.
    in.usOffset = start;
    return kSdpUnknownWord;
  }
  token.usId = kSdpUnknownToken;
  // The word is only a view of the input, so the token gets its own copy from the pool.
  return SdpPoolStrCopy(in.Pool(), word, token.stText);
}

uint32_t SdpEncodeToken(SdpTable table, const SdpToken& token, SdpCursor& out) {
  if (token.IsKnown()) return SdpEncodeWord(table, token.usId, out);
  if (gContext == nullptr) return kSdpNotInitialised;
  return token.stText.ulLen != 0 ? SdpCursorPutText(out, token.stText) : kSdpBadSyntax;
}

uint32_t SdpEncodeWord(SdpTable table, uint16_t id, SdpCursor& out) {
  if (gContext == nullptr) return kSdpNotInitialised;
  if (id == kSdpUnknownToken) return kSdpBadSyntax;
  const SdpStr* text = SdpFindWordText(table, id);
  return text != nullptr ? PutWord(out, *text) : kSdpNoSuchItem;
}

// The text belongs to the entry and stays valid until SdpFreeTokenTables: a growing table moves
// its slots, not its entries.
const SdpStr* SdpFindWordText(SdpTable table, uint16_t id) {
  const SdpTokenTable* found = gContext != nullptr ? FindTable(table) : nullptr;
  const sdp::TokenEntry* entry = found != nullptr ? found->stById.At(id) : nullptr;
  return entry != nullptr ? &entry->stText : nullptr;
}

namespace sdp {

[[gnu::flatten]] uint32_t ReadTokenId(SdpCursor& in, uint32_t charClass, const SdpCharSet& ends, SdpTable table,
                                      uint16_t& id, SdpDelimiters delimiters) {
  SdpToken token{};
  // With Refuse, success means a registered id and no copy in the pool. On failure `id` keeps its
  // value.
  SIP_TRY(SdpDecodeToken(in, charClass, ends, table, SdpUnknown::Refuse, token, delimiters));
  id = token.usId;
  return kSdpOk;
}

bool TablesGiveIds(std::span<const BaseWords> vocabularies) {
  if (gContext == nullptr) return false;
  return std::all_of(vocabularies.begin(), vocabularies.end(), [](const BaseWords& vocabulary) {
    const SdpTokenTable* table = FindTable(vocabulary.enTable);
    // A table not yet created fails the check, even for an empty list of words.
    return table != nullptr && std::all_of(vocabulary.words.begin(), vocabulary.words.end(),
                                           [table](Word word) { return GivesIdInAnyCase(*table, word); });
  });
}

uint32_t RegisterWord(SdpTable table, Word word, SdpCase letterCase) {
  const uint32_t result = SdpRegToken(table, word.text, word.usId, letterCase);
  // Makes repeated registration harmless, but also hides a word or id that is already taken by a
  // different pairing. Success therefore does not prove that the word has this id; TablesGiveIds
  // checks that.
  return result == kSdpAlreadyPresent ? kSdpOk : result;
}

uint32_t RegisterWords(SdpTable table, std::span<const Word> words, SdpCase letterCase) {
  for (const Word& word : words) SIP_TRY(RegisterWord(table, word, letterCase));
  return kSdpOk;
}

uint32_t RegisterSeries(SdpTable table, std::initializer_list<std::string_view> words, SdpCase letterCase,
                        uint16_t firstId) {
  uint16_t id = firstId;
  // The position in the list decides the id: three words from firstId 5 get 5, 6 and 7, and a word
  // already present still uses up its number. Reordering the list renumbers it.
  for (const std::string_view word : words) SIP_TRY(RegisterWord(table, {word, id++}, letterCase));
  return kSdpOk;
}

}  // namespace sdp

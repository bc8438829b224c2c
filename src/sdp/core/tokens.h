// Token tables map the words of a fixed vocabulary to small ids and back.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/util/number.h"
#include "platform/util/short_copy.h"
#include "sdp/core/cursor.h"

namespace sdp {

// The word and a NUL follow the entry in the same allocation, padded with NULs to at least kShortCopyMost bytes, so
// that the encoder can copy a short word in one move of that size.
struct TokenEntry {
  SdpStr stText;
  uint16_t usId;
  SdpCase enCase;
};

}  // namespace sdp

// The entries of each table by id, as the tables hold them, so that an encode writes a registered word without a
// call. Registering a word points a table's row at its slots again, as they may have moved.
struct SdpWordIndex {
  static constexpr uint16_t kTables = 160;  // Beyond the numbers of the tables.

  struct Table {
    sdp::TokenEntry* const* ppEntries;
    uint16_t usCapacity;  // Of the table's slots, which may hold no entry.
  };
  Table astTables[kTables];
};

// kSdpAlreadyPresent when the table has the id or the word.
uint32_t SdpRegToken(SdpTable table, std::string_view word, uint16_t id, SdpCase letterCase = SdpCase::Ignore);
void SdpFreeTokenTables();

// What becomes of a word that is not registered: kSdpUnknownWord, or id 0 with the word as its text.
enum class SdpUnknown : uint8_t { Refuse, Keep, ByOption };

uint32_t SdpDecodeToken(SdpCursor& in, uint32_t charClass, const SdpCharSet& ends, SdpTable table, SdpUnknown unknown,
                        SdpToken& token, SdpDelimiters delimiters = SdpDelimiters::Keep);
uint32_t SdpEncodeToken(SdpTable table, const SdpToken& token, SdpCursor& out);
// The same for a registered word given by its id.
uint32_t SdpEncodeWord(SdpTable table, uint16_t id, SdpCursor& out);
// The text of a registered word, NUL-padded to kShortCopyMost bytes at least; null when the id has none. It stays in
// place while the library is initialised.
const SdpStr* SdpFindWordText(SdpTable table, uint16_t id);

uint32_t SdpRegBaseTokens();

namespace sdp {

// Writes a registered word of at most kShortCopyMost bytes, which is padded (see TokenEntry), in one move at `place`,
// where that many bytes are free, and gives the length of the word. What lands beyond the word is overwritten by what
// follows or never handed over.
inline uint16_t PutShortWord(char* place, const SdpStr& word) {
  std::memcpy(place, word.pcData, kShortCopyMost);
  return static_cast<uint16_t>(word.ulLen);
}

// The same where the cursor is staged and its window has room for the padding, and answers whether it did: the bytes
// past the word then stay in the stage.
inline bool PutPaddedWord(const SdpStr& word, SdpCursor& out) {
  if (out.pstStage == nullptr || word.ulLen > kShortCopyMost || SdpCursorGetRemain(out) < kShortCopyMost) return false;
  out.usOffset += PutShortWord(out.pcOutput + out.usOffset, word);
  return true;
}

// The entry of a registered word that the encode's index has and that one move of kShortCopyMost bytes writes, or
// null.
inline const TokenEntry* ShortIndexedWord(SdpTable table, uint16_t id, const SdpCursor& out) {
  const SdpWordIndex* index = out.stCtx.pstWords;
  if (index == nullptr || Number(table) >= SdpWordIndex::kTables) return nullptr;
  const SdpWordIndex::Table& words = index->astTables[Number(table)];
  const TokenEntry* entry = id < words.usCapacity ? words.ppEntries[id] : nullptr;
  return entry != nullptr && entry->stText.ulLen <= kShortCopyMost ? entry : nullptr;
}

// Writes a registered word in one move where the encode's index has it and the stage's window has room for its
// padding, and answers whether it did.
inline bool PutIndexedWord(SdpTable table, uint16_t id, SdpCursor& out) {
  const TokenEntry* entry = ShortIndexedWord(table, id, out);
  return entry != nullptr && PutPaddedWord(entry->stText, out);
}

}  // namespace sdp

namespace sdp {

// Reads a word that must be registered.
uint32_t ReadTokenId(SdpCursor& in, uint32_t charClass, const SdpCharSet& ends, SdpTable table, uint16_t& id,
                     SdpDelimiters delimiters = SdpDelimiters::Keep);

struct Word {
  std::string_view text;
  uint16_t usId;
};

// Modules share some words, so these count one that is already registered as success.
uint32_t RegisterWord(SdpTable table, Word word, SdpCase letterCase = SdpCase::Ignore);
uint32_t RegisterWords(SdpTable table, std::span<const Word> words, SdpCase letterCase = SdpCase::Ignore);
inline uint32_t RegisterWords(SdpTable table, std::initializer_list<Word> words, SdpCase letterCase = SdpCase::Ignore) {
  return RegisterWords(table, std::span(words.begin(), words.size()), letterCase);
}

// Gives the words consecutive ids.
uint32_t RegisterSeries(SdpTable table, std::initializer_list<std::string_view> words,
                        SdpCase letterCase = SdpCase::Ignore, uint16_t firstId = 1);

}  // namespace sdp

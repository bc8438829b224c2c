// Readers of the few short words that the base vocabulary gives the tables of the o=, c=, b= and m= lines, such as
// "IN", "IP4" and "audio", which nearly every body holds. The bytes at the cursor, loaded as one machine word, are
// compared with each word at once, in place of the scan, the table's look-up and its recent words. A reader answers
// only where the table would give the word the same id, and leaves every other word to the table's reader.
#pragma once

#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include "platform/util/text.h"
#include "platform/util/word.h"
#include "sdp/core/fast_paths.h"
#include "sdp/core/tokens.h"

namespace sdp {

// Some words of one table, all of which the base vocabulary registers with their case ignored.
struct BaseWords {
  SdpTable enTable;
  std::span<const Word> words;
};

// Set while the tables give each of the base vocabulary's short words its id, whatever the case of its letters; see
// SdpRegBaseTokens. A table only grows and never gives a registered word another id, so this holds until the tables
// go. Written only while the library is set up or taken down, as the context is.
inline constinit bool gShortWordsHold = false;

// Whether the tables give each word its id, ignoring case, and give no other word that differs from one only in case.
bool TablesGiveIds(std::span<const BaseWords> vocabularies);

namespace short_words {

// A word and the byte that ends it fit in one load.
constexpr size_t kMost = sizeof(uint64_t) - 1;

struct Key {
  uint64_t ulBytes;  // Letters in lower case, placed as a load from memory places them.
  uint64_t ulMask;   // Of the word's bytes.
  uint64_t ulCase;   // The bit that makes each letter lower case.
  uint16_t usLength;
  uint16_t usId;
};

constexpr uint64_t Place(size_t index, uint8_t byte) {
  const size_t slot = std::endian::native == std::endian::little ? index : sizeof(uint64_t) - 1 - index;
  return uint64_t{byte} << (slot * CHAR_BIT);
}

constexpr Key KeyOf(Word word) {
  constexpr uint8_t kCaseBit = 'a' ^ 'A';
  constexpr uint8_t kWholeByte = UINT8_MAX;
  Key key{.usLength = static_cast<uint16_t>(word.text.size()), .usId = word.usId};
  for (size_t i = 0; i < word.text.size(); ++i) {
    const char c = word.text[i];
    key.ulBytes |= Place(i, static_cast<uint8_t>(AsciiLower(c)));
    key.ulMask |= Place(i, kWholeByte);
    if (IsAsciiLetter(c)) key.ulCase |= Place(i, kCaseBit);
  }
  return key;
}

// Whether the word reader would read the word whole, up to the byte behind it.
constexpr bool FitsLoad(std::string_view text, uint32_t charClass, const SdpCharSet& ends) {
  if (text.empty() || text.size() > kMost) return false;
  for (const char c : text) {
    if (!ends.Continues(c, charClass)) return false;
  }
  return true;
}

// The keys of the words that fit a load, in the order of the words.
template <const BaseWords& kWords, uint32_t kClass, const SdpCharSet& kEnds>
constexpr auto KeysOf() {
  constexpr size_t kCount = [] {
    size_t count = 0;
    for (const Word& word : kWords.words) count += FitsLoad(word.text, kClass, kEnds) ? 1 : 0;
    return count;
  }();
  std::array<Key, kCount> keys{};
  size_t next = 0;
  for (const Word& word : kWords.words) {
    if (FitsLoad(word.text, kClass, kEnds)) keys[next++] = KeyOf(word);
  }
  return keys;
}

template <class Keys, size_t... kAt>
const Key* Match(const Keys& keys, uint64_t loaded, const char* start, const SdpCharSet& ends,
                 std::index_sequence<kAt...>) {
  const Key* found = nullptr;
  static_cast<void>(((((loaded | keys[kAt].ulCase) & keys[kAt].ulMask) == keys[kAt].ulBytes &&
                      ends.Has(start[keys[kAt].usLength]) && (found = &keys[kAt])) ||
                     ...));
  return found;
}

}  // namespace short_words

// Reads a word of kWords as SdpDecodeToken would read it with the same class, ends and delimiters, and answers whether
// it did; otherwise the cursor stays where it was.
template <const BaseWords& kWords, uint32_t kClass, const SdpCharSet& kEnds, SdpDelimiters kDelimiters>
inline bool ReadShortWord(SdpCursor& in, uint16_t& id) {
  static constexpr auto kKeys = short_words::KeysOf<kWords, kClass, kEnds>();
  if (!gShortWordsHold || !gFastPaths || SdpCursorGetRemain(in) < sizeof(uint64_t)) return false;
  const char* const start = in.pcText + in.usOffset;
  const uint64_t loaded = LoadWord(start);
  const short_words::Key* key =
      short_words::Match(kKeys, loaded, start, kEnds, std::make_index_sequence<kKeys.size()>());
  if (key == nullptr) return false;
  const char* next = start + key->usLength;
  const char* const limit = in.pcText + in.usOrgLen;
  if constexpr (kDelimiters == SdpDelimiters::Skip) {
    while (next != limit && kEnds.Has(*next)) ++next;
  }
  in.usOffset = static_cast<uint16_t>(next - in.pcText);
  id = key->usId;
  return true;
}

// SdpDecodeToken for a table of kWords, with one of them read at once.
template <const BaseWords& kWords, uint32_t kClass, const SdpCharSet& kEnds,
          SdpDelimiters kDelimiters = SdpDelimiters::Keep>
inline uint32_t DecodeBaseWord(SdpCursor& in, SdpUnknown unknown, SdpToken& token) {
  uint16_t id = kSdpUnknownToken;
  if (!ReadShortWord<kWords, kClass, kEnds, kDelimiters>(in, id)) {
    return SdpDecodeToken(in, kClass, kEnds, kWords.enTable, unknown, token, kDelimiters);
  }
  token = SdpToken::Of(id);
  return kSdpOk;
}

// ReadTokenId for a table of kWords, with one of them read at once.
template <const BaseWords& kWords, uint32_t kClass, const SdpCharSet& kEnds,
          SdpDelimiters kDelimiters = SdpDelimiters::Keep>
inline uint32_t ReadBaseWordId(SdpCursor& in, uint16_t& id) {
  if (ReadShortWord<kWords, kClass, kEnds, kDelimiters>(in, id)) return kSdpOk;
  return ReadTokenId(in, kClass, kEnds, kWords.enTable, id, kDelimiters);
}

}  // namespace sdp

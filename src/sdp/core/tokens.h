// Token tables map the words of a fixed vocabulary to small ids and back.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "sdp/core/cursor.h"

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

// Reads a word that must be registered.
uint32_t ReadTokenId(SdpCursor& in, uint32_t charClass, const SdpCharSet& ends, SdpTable table, uint16_t& id,
                     SdpDelimiters delimiters = SdpDelimiters::Keep);

struct Word {
  std::string_view text;
  uint16_t usId;
};

// Modules share some words, so these count one that is already registered as success.
uint32_t RegisterWord(SdpTable table, Word word, SdpCase letterCase = SdpCase::Ignore);
uint32_t RegisterWords(SdpTable table, std::initializer_list<Word> words, SdpCase letterCase = SdpCase::Ignore);

// Gives the words consecutive ids.
uint32_t RegisterSeries(SdpTable table, std::initializer_list<std::string_view> words,
                        SdpCase letterCase = SdpCase::Ignore, uint16_t firstId = 1);

}  // namespace sdp

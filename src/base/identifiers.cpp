/*
 * Makes random tags, branches and Call-IDs from one global ISAAC generator. Seeding must come
 * first, as it also draws the table of characters that the identifiers are written in. Each
 * identifier is then allocated at its full length and filled by SipUtilGenRandomStr, which turns
 * every four bits of generator output into one character.
 */
#include "base/identifiers.h"

#include <algorithm>

#include "base/isaac.h"
#include "base/log.h"
#include "base/porting.h"
#include "platform/crypto/random.h"

namespace {

constexpr uint32_t kLogFileId = 188;
constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr uint32_t kCharacterCount = 32;
constexpr uint32_t kBitsPerCharacter = 4;  // So one process uses sixteen characters: a tag has 32 bits, a branch 100.
constexpr uint32_t kCharacterMask = (1U << kBitsPerCharacter) - 1;
constexpr uint32_t kCharactersPerWord = 32 / kBitsPerCharacter;

constexpr uint32_t kTagLength = 8;
constexpr uint32_t kBranchLength = 32;
constexpr uint32_t kCallIdRandomLength = 32;

struct Generator {
  SipIsaac stIsaac;
  uint32_t ulCursor;  // The next result word that has not been used.
  uint32_t ulSeed;
  char acCharacters[kCharacterCount];  // All different; identifiers use the first sixteen.
};

Generator gGenerator;

void DrawCharacterTable() {
  bool taken[kAlphabet.size()] = {};
  for (uint32_t k = 0; k < kCharacterCount; ++k) {
    // A character already drawn is replaced by the next free one, wrapping from 'z' to '0'. The
    // search ends because only 32 of the 36 are drawn. The results are read without moving the
    // cursor.
    size_t position = (gGenerator.stIsaac.Results()[k] ^ gGenerator.ulSeed) % kAlphabet.size();
    while (taken[position]) position = (position + 1) % kAlphabet.size();
    taken[position] = true;
    gGenerator.acCharacters[k] = kAlphabet[position];
  }
}

void Refill() {
  gGenerator.stIsaac.Step();
  gGenerator.ulCursor = 0;
}

uint32_t NextWord() {
  if (gGenerator.ulCursor == SipIsaac::kWordCount) Refill();
  return gGenerator.stIsaac.Results()[gGenerator.ulCursor++];
}

// A new string of `length` bytes: `prefix`, then `randomLength` random characters, then room for the caller.
uint32_t NewIdentifier(SipMemCp* memCp, uint32_t length, std::string_view prefix, uint32_t randomLength,
                       SipString& out) {
  SipString text{};
  if (SipSmAllocString(memCp, text, length) != kSipOk) {
    SIP_BASE_LOG(NoMemory, kSipLogNoMemory);
    return kSipNoMemory;
  }
  // The copy returns the position after the prefix, where the random part begins. `out` is set
  // only on success, so a failed allocation leaves the caller's string alone.
  SipUtilGenRandomStr({std::copy(prefix.begin(), prefix.end(), text.pcData), randomLength});
  out = text;
  return kSipOk;
}

}  // namespace

uint32_t SipUtilRandomInit(uint32_t seed) {
  SipIsaac::Words entropy;
  // On failure the generator keeps its previous state.
  if (CRYPT_random(entropy.data(), sizeof entropy) != 0) return kSipFailure;
  SipUtilRandomSeed(seed, entropy);
  return kSipOk;
}

void SipUtilRandomSeed(uint32_t seed, const SipIsaac::Words& entropy) {
  // The generator and the seed must both be in place before the table is drawn, since each
  // character depends on the two.
  gGenerator.stIsaac.Seed(entropy);
  gGenerator.ulSeed = seed;
  DrawCharacterTable();
  Refill();  // The words that chose the characters are not used again.
}

void SipUtilGenRandomStr(std::span<char> text) {
  if (text.empty()) return;
  // Starts a new batch unless more characters remain than are needed. For 32 characters, 5 words
  // left (40) are enough, while 4 (exactly 32) cause a refill. A text longer than a whole batch is
  // refilled along the way by NextWord.
  if (kCharactersPerWord * (SipIsaac::kWordCount - gGenerator.ulCursor) <= text.size()) Refill();
  const uint32_t salt = gGenerator.ulSeed ^ SS_GetTick();
  uint32_t word = 0;
  // Each word gives eight characters, lowest four bits first. A text of 25 takes four words and
  // uses only four bits of the last.
  for (size_t i = 0; i < text.size(); ++i, word >>= kBitsPerCharacter) {
    if (i % kCharactersPerWord == 0) word = NextWord() ^ salt;
    text[i] = gGenerator.acCharacters[word & kCharacterMask];
  }
}

uint32_t SipUtilGenTag(SipMemCp* memCp, SipString& tag) {
  if (memCp == nullptr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "pMemCp = %p, pTag = %p", nullptr, static_cast<void*>(&tag));
    return kSipBadArgument;
  }
  return NewIdentifier(memCp, kTagLength, {}, kTagLength, tag);
}

uint32_t SipUtilGenEtag(SipMemCp* memCp, SipString& etag) {
  if (memCp == nullptr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "pstMemCp = %p, pstETag = %p", nullptr, static_cast<void*>(&etag));
    return kSipBadArgument;
  }
  const uint32_t result = SipUtilGenTag(memCp, etag);
  if (result != kSipOk) SIP_BASE_LOG(Error, kSipLogTagFailed);
  return result;
}

uint32_t SipUtilGenBranchID(SipMemCp* memCp, SipString& branch) {
  if (memCp == nullptr) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "pMemCp = %p, pBranchID = %p", nullptr, static_cast<void*>(&branch));
    return kSipBadArgument;
  }
  // The cookie counts towards the 32 characters, so only the rest is random.
  constexpr auto kRandomLength = static_cast<uint32_t>(kBranchLength - kSipBranchMagicCookie.size());
  return NewIdentifier(memCp, kBranchLength, kSipBranchMagicCookie, kRandomLength, branch);
}

uint32_t SipUtilGenCallId(SipMemCp* memCp, std::string_view host, SipString& callId) {
  if (memCp == nullptr) return kSipBadArgument;
  // The extra 1 is for the '@': a host of 11 characters gives 44 in all, and without a host the
  // random part stands alone.
  const auto suffixLength = static_cast<uint32_t>(host.empty() ? 0 : 1 + host.size());
  SIP_TRY(NewIdentifier(memCp, kCallIdRandomLength + suffixLength, {}, kCallIdRandomLength, callId));
  if (!host.empty()) {
    callId.pcData[kCallIdRandomLength] = '@';
    host.copy(callId.pcData + kCallIdRandomLength + 1, host.size());
  }
  return kSipOk;
}

#include "message/decoder/header_names.h"

#include <array>
#include <cstdint>

#include "base/cache_line.h"
#include "message/decoder/lexer/build.h"
#include "message/model/header_types.h"
#include "platform/util/number.h"
#include "platform/util/text.h"

namespace decoder {
namespace {

struct HeaderName {
  SipHdrId enId;
  std::string_view name;
  char cCompactName;
};

#define HEADER_NAME(id, name, compact, ...) {SipHdrId::id, name, compact},
constexpr HeaderName kNames[] = {{SipHdrId::Extension, "", 0}, SIP_HEADER_TABLE(HEADER_NAME)};
#undef HEADER_NAME

// A known name and its id, held where a look-up lands, so that a look-up reads one cache line of the table and
// nothing else: it runs for every header line, and the table is seldom still cached by then.
struct Slot {
  static constexpr size_t kMaxName = 30;

  uint8_t ucId;  // 0 for an empty slot, which ends a search.
  uint8_t ucLength;
  char acName[kMaxName];

  std::string_view Name() const { return {acName, ucLength}; }
};
static_assert(kSipCacheLineSize % sizeof(Slot) == 0, "no slot straddles two cache lines");

// Open addressing, so sparse that nearly every name is found at the first probe or the one beside it.
constexpr size_t kBuckets = 256;

constexpr size_t Hash(std::string_view name) {
  constexpr size_t kMultiplier = 31;
  constexpr size_t kCaseBit = 'a' ^ 'A';
  const auto folded = [](char byte) { return static_cast<unsigned char>(byte) | kCaseBit; };
  return ((name.size() * kMultiplier + folded(name.front())) * kMultiplier + folded(name.back())) % kBuckets;
}

static_assert(kSipHdrCount <= UINT8_MAX, "an id fits a slot's byte");
static_assert(kSipHdrCount < kBuckets, "a search always ends at an empty slot");

alignas(kSipCacheLineSize) constexpr std::array<Slot, kBuckets> kSlots = [] {
  std::array<Slot, kBuckets> slots{};
  for (size_t index = 1; index <= kSipHdrCount; ++index) {
    const HeaderName& known = kNames[index];
    if (known.name.size() > Slot::kMaxName) throw "a header name is longer than a slot";
    size_t bucket = Hash(known.name);
    while (slots[bucket].ucId != 0) bucket = (bucket + 1) % kBuckets;
    Slot& slot = slots[bucket];
    slot.ucId = static_cast<uint8_t>(Number(known.enId));
    slot.ucLength = static_cast<uint8_t>(known.name.size());
    for (size_t at = 0; at < known.name.size(); ++at) slot.acName[at] = known.name[at];
  }
  return slots;
}();

constexpr std::array<SipHdrId, UINT8_MAX + 1> kIdByCompactName = [] {
  std::array<SipHdrId, UINT8_MAX + 1> ids{};
  ids.fill(SipHdrId::Extension);
  for (size_t index = 1; index <= kSipHdrCount; ++index) {
    if (const char letter = kNames[index].cCompactName) ids[static_cast<uint8_t>(letter)] = kNames[index].enId;
  }
  return ids;
}();

}  // namespace

SipHdrId LookUpHeaderName(std::string_view name) {
  if (name.size() == 1) return kIdByCompactName[static_cast<uint8_t>(AsciiLower(name[0]))];
  for (size_t bucket = Hash(name); kSlots[bucket].ucId != 0; bucket = (bucket + 1) % kBuckets) {
    const Slot& known = kSlots[bucket];
    if (SipParseIsNameEqualNoCase(known.Name(), name)) return static_cast<SipHdrId>(known.ucId);
  }
  return SipHdrId::Extension;
}

}  // namespace decoder

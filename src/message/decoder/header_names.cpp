#include "message/decoder/header_names.h"

#include <array>
#include <cstdint>

#include "message/decoder/lexer/build.h"
#include "message/model/header_types.h"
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

// Open addressing over indexes into kNames, so sparse that nearly every name is found at the first probe.
constexpr size_t kBuckets = 1024;

constexpr size_t Hash(std::string_view name) {
  constexpr size_t kMultiplier = 31;
  constexpr size_t kCaseBit = 'a' ^ 'A';
  const auto folded = [](char byte) { return static_cast<unsigned char>(byte) | kCaseBit; };
  return ((name.size() * kMultiplier + folded(name.front())) * kMultiplier + folded(name.back())) % kBuckets;
}

constexpr std::array<uint8_t, kBuckets> kIndexByHash = [] {
  std::array<uint8_t, kBuckets> buckets{};
  for (uint8_t index = 1; index <= kSipHdrCount; ++index) {
    size_t bucket = Hash(kNames[index].name);
    while (buckets[bucket] != 0) bucket = (bucket + 1) % kBuckets;
    buckets[bucket] = index;
  }
  return buckets;
}();

constexpr std::array<uint8_t, UINT8_MAX + 1> kIndexByCompactName = [] {
  std::array<uint8_t, UINT8_MAX + 1> indexes{};
  for (uint8_t index = 1; index <= kSipHdrCount; ++index) {
    if (const char letter = kNames[index].cCompactName) indexes[static_cast<uint8_t>(letter)] = index;
  }
  return indexes;
}();

}  // namespace

SipHdrId LookUpHeaderName(std::string_view name) {
  if (name.size() == 1) return kNames[kIndexByCompactName[static_cast<uint8_t>(AsciiLower(name[0]))]].enId;
  for (size_t bucket = Hash(name); kIndexByHash[bucket] != 0; bucket = (bucket + 1) % kBuckets) {
    const HeaderName& known = kNames[kIndexByHash[bucket]];
    if (SipParseIsNameEqualNoCase(known.name, name)) return known.enId;
  }
  return SipHdrId::Extension;
}

}  // namespace decoder

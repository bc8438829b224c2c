/*
 * Creates, fills, compares and frees strings that are a length and a pointer, and converts between
 * decimal text and numbers. The bytes come from a SipMemCp, and the same one must be passed when
 * they are freed. No terminating zero is added, so readers must go by the length. Functions that
 * allocate clear their output first, so it holds no stale pointer after a failure.
 */
#include "base/string.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "platform/util/text.h"

namespace {

constexpr uint32_t kLogFileId = 103;
constexpr uint32_t kDecimal = 10;

}  // namespace

// Takes two allocations, the SipString and its bytes, and gives the first back if the second
// fails. With null `data` the bytes are left for the caller to fill.
uint32_t SipSmCreateString(SipMemCp* memCp, const char* data, uint32_t length, SipString*& out) {
  out = nullptr;
  if (memCp == nullptr || length == 0) return kSipFailure;
  auto* string = SipMmNew<SipString>(memCp);
  if (string == nullptr) return kSipFailure;
  if (SipSmAllocString(memCp, *string, length) != kSipOk) {
    SipMmDelete(memCp, string);
    return kSipFailure;
  }
  if (data != nullptr) std::memcpy(string->pcData, data, length);
  out = string;
  return kSipOk;
}

uint32_t SipSmCloneString(SipMemCp* memCp, std::string_view text, SipString*& out) {
  return SipSmCreateString(memCp, text.data(), static_cast<uint32_t>(text.size()), out);
}

// Overwrites `string` without freeing what it held, so a string in use must be freed first.
uint32_t SipSmAllocString(SipMemCp* memCp, SipString& string, uint32_t length) {
  string = {};
  char* data = memCp != nullptr ? SipMmNew<char>(memCp, length) : nullptr;
  if (data == nullptr) return kSipFailure;
  string = {length, data};
  return kSipOk;
}

// Accepts empty text and leaves `out` empty, whereas SipSmCopyDataToString treats it as a failure.
uint32_t SipSmCopyString(SipMemCp* memCp, std::string_view text, SipString& out) {
  out = {};
  return text.empty() ? kSipOk : SipSmCopyDataToString(memCp, text, out);
}

uint32_t SipSmCopyDataToString(SipMemCp* memCp, std::string_view text, SipString& out) {
  out = {};
  if (text.empty()) return kSipFailure;
  SIP_TRY(SipSmAllocString(memCp, out, static_cast<uint32_t>(text.size())));
  std::memcpy(out.pcData, text.data(), out.iLength);
  return kSipOk;
}

uint32_t SipSmFillDataToString(SipString& string, std::string_view text, uint32_t index) {
  const auto count = static_cast<uint32_t>(text.size());
  if (count == 0) {
    SIP_BASE_LOG(Warning, kSipLogBadArgument, "pInStr = %p, pszData = %p, ulLen = %u", static_cast<void*>(&string),
                 static_cast<const void*>(text.data()), count);
    return kSipFailure;
  }
  // The text must fit the existing length, since the string never grows: with length 10 and index
  // 8, two characters fit and three are refused.
  if (uint64_t{index} + count > string.iLength) {
    SIP_BASE_LOG(Warning, kSipLogBadArgument, "ulLenCheck = %u, ulLen = %u, ulIndex = %u, pInStr->iLength = %u",
                 index + count, count, index, string.iLength);
    return kSipFailure;
  }
  // The source may overlap the string's own bytes.
  std::memmove(string.pcData + index, text.data(), count);
  return kSipOk;
}

// For a SipString held by value: its bytes go, the struct stays.
void SipSmFreeStringData(SipMemCp* memCp, SipString& string) {
  SipMmDelete(memCp, string.pcData);
  string.iLength = 0;
}

void SipSmFreeString(SipMemCp* memCp, SipString*& string) {
  if (string == nullptr) return;
  // The bytes go first, because the struct holds the pointer to them.
  SipSmFreeStringData(memCp, *string);
  SipMmDelete(memCp, string);
}

bool SipSmIsStrEqualNoCase(std::string_view a, std::string_view b) { return EqualsNoCase(a, b); }

// Both texts need at least `length` characters: "INV" and "INVITE" match for 3 but not for 4.
bool SipSmIsStrPrefixEqual(std::string_view a, std::string_view b, uint32_t length) {
  return a.size() >= length && b.size() >= length && a.substr(0, length) == b.substr(0, length);
}

bool SipSmIsStrPrefixEqualNoCase(std::string_view a, std::string_view b, uint32_t length) {
  return a.size() >= length && b.size() >= length && EqualsNoCase(a.substr(0, length), b.substr(0, length));
}

// Writes digits from the buffer's end backwards: 407 in ten characters fills positions 7 to 9, and
// `out` starts at 7 with length 3. `out` points into `buffer`, so it lasts only as long as that
// and must not be freed. Ten characters hold any value.
uint32_t SipSmNumToString(uint32_t value, std::span<char> buffer, SipString& out) {
  if (buffer.empty()) return kSipFailure;
  size_t first = buffer.size();
  // Tests after writing, so that 0 still yields one digit.
  do {
    buffer[--first] = static_cast<char>('0' + value % kDecimal);
    value /= kDecimal;
  } while (value != 0 && first != 0);
  out = {static_cast<uint32_t>(buffer.size() - first), &buffer[first]};
  return kSipOk;
}

uint32_t SipSmIntToString(int32_t value, std::span<char> buffer, SipString& out) {
  return value < 0 ? kSipFailure : SipSmNumToString(static_cast<uint32_t>(value), buffer, out);
}

// Builds the value digit by digit: "507" goes 5, 50, 507. Empty text gives 0 and kSipOk; `out` is
// untouched when a character is not a digit.
uint32_t SipSmStringToNum(std::string_view digits, uint32_t& out) {
  uint32_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return kSipFailure;
    value = value * kDecimal + static_cast<uint32_t>(c - '0');
  }
  out = value;
  return kSipOk;
}

uint32_t SipSmStringToU16(std::string_view digits, uint16_t& out) {
  uint32_t value = 0;
  // Empty text is refused here because SipSmStringToNum would take it as 0.
  if (digits.empty() || SipSmStringToNum(digits, value) != kSipOk) return kSipFailure;
  out = static_cast<uint16_t>(value);
  return kSipOk;
}

// False for an empty span.
bool SipIsMemNonZero(std::span<const uint32_t> words) {
  return std::any_of(words.begin(), words.end(), [](uint32_t word) { return word != 0; });
}

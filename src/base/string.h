// The stack's plain counted string. Functions read text as std::string_view, to which a SipString converts.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/memory.h"

// Not terminated. The bytes belong to the control point that allocated them; the empty string is {0, null}.
struct SipString {
  uint32_t iLength;
  char* pcData;

  constexpr std::string_view View() const { return {pcData, iLength}; }
  constexpr operator std::string_view() const { return View(); }
  constexpr bool Empty() const { return iLength == 0; }
};

// A string over someone else's text, for values that are only read or copied from.
constexpr SipString SipSmBorrow(std::string_view text) {
  return {static_cast<uint32_t>(text.size()), const_cast<char*>(text.data())};
}

// The text of an optional string; empty when there is none.
constexpr std::string_view SipSmView(const SipString* string) {
  return string != nullptr ? string->View() : std::string_view();
}

// All of these answer kSipOk or kSipFailure, and leave the target empty or null when they fail.

// A new record of `length` (not 0) bytes, copied from `data` unless that is null.
uint32_t SipSmCreateString(SipMemCp* memCp, const char* data, uint32_t length, SipString*& out);
// A new record with a copy of `text`, which must not be empty.
uint32_t SipSmCloneString(SipMemCp* memCp, std::string_view text, SipString*& out);
uint32_t SipSmAllocString(SipMemCp* memCp, SipString& string, uint32_t length);
// Copies `text`; an empty one gives {0, null}. What `out` held before is not freed.
uint32_t SipSmCopyString(SipMemCp* memCp, std::string_view text, SipString& out);
// The same, but an empty text is a failure.
uint32_t SipSmCopyDataToString(SipMemCp* memCp, std::string_view text, SipString& out);
// Overwrites part of the string with `text`, which must not be empty and must fit.
uint32_t SipSmFillDataToString(SipString& string, std::string_view text, uint32_t index);
void SipSmFreeStringData(SipMemCp* memCp, SipString& string);
void SipSmFreeString(SipMemCp* memCp, SipString*& string);

// Case is folded for ASCII letters only. The pointer forms are false when either string is absent.
inline bool SipSmIsStrEqual(std::string_view a, std::string_view b) { return a == b; }
bool SipSmIsStrEqualNoCase(std::string_view a, std::string_view b);
inline bool SipSmIsStrEqual(const SipString* a, const SipString* b) { return a && b && SipSmIsStrEqual(*a, *b); }
inline bool SipSmIsStrEqualNoCase(const SipString* a, const SipString* b) {
  return a && b && SipSmIsStrEqualNoCase(*a, *b);
}
// Both are at least `length` long and agree that far.
bool SipSmIsStrPrefixEqual(std::string_view a, std::string_view b, uint32_t length);
bool SipSmIsStrPrefixEqualNoCase(std::string_view a, std::string_view b, uint32_t length);

constexpr uint32_t kSipMaxDecimalDigits = 10;

// Writes the digits at the end of `buffer` and points `out` at them. A short buffer keeps the lowest digits.
uint32_t SipSmNumToString(uint32_t value, std::span<char> buffer, SipString& out);
uint32_t SipSmIntToString(int32_t value, std::span<char> buffer, SipString& out);  // Refuses a negative value.
// Digits only. The value wraps, so these are not for a number whose range matters. Empty text is 0 for the first
// and a failure for the second.
uint32_t SipSmStringToNum(std::string_view digits, uint32_t& out);
uint32_t SipSmStringToU16(std::string_view digits, uint16_t& out);

bool SipIsMemNonZero(std::span<const uint32_t> words);

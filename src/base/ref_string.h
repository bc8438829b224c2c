// Reference-counted byte strings: encoded messages, received packets and small records that layers share.
// Any thread may take and drop references. The bytes are 8-aligned, so they can hold a plain record.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/memory.h"

struct SipRefString;

constexpr uint32_t kSipMaxRefStringLength = 0x6400000;

// `length` bytes, copied from `data` unless that is null. `memCp` must outlive the string.
uint32_t SipSmCreateRefString(SipMemCp* memCp, uint32_t length, const void* data, SipRefString*& out);
// Takes one more reference. A null string gives null and kSipFailure.
uint32_t SipSmCopyRefString(SipRefString* string, SipRefString*& out);
// Drops one reference and clears the handle. Null is ignored.
void SipSmReleaseRefString(SipRefString*& string);

// Null, 0 or empty for a null string.
char* SipSmGetDataFromRefString(const SipRefString* string);
uint32_t SipSmGetLenFromRefString(const SipRefString* string);
std::string_view SipSmViewRefString(const SipRefString* string);

// The caller keeps the length within the bytes at the data pointer.
uint32_t SipSmSetLenToRefString(SipRefString* string, uint32_t length);
uint32_t SipSmSetDataToRefString(SipRefString* string, char* data);
uint32_t SipSmFillDataToRefString(SipRefString* string, const void* data, uint32_t offset, uint32_t count);

using SipRefStringPtr = SipHandle<SipRefString, SipSmReleaseRefString>;

// A new reference to `string`, or an empty guard for null.
inline SipRefStringPtr SipSmShareRefString(SipRefString* string) {
  SipRefStringPtr shared;
  SipSmCopyRefString(string, shared.out());
  return shared;
}

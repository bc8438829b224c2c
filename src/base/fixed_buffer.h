// A string buffer over a caller's bytes, which never grows: backup records are written and read through one.
// Appends, patches and the length work as on any string buffer; it is released only by the functions here.
#pragma once

#include <cstdint>
#include <span>

#include "base/string_buffer.h"

uint32_t SipSbCreateStaticFiniteStringBuffer(SipMemCp* memCp, SipStringBuffer*& out);
// Points the buffer at `area`, which must not be empty, with the cursor at its start.
uint32_t SipSbSetStaticFiniteStringBuffer(SipStringBuffer* buffer, std::span<uint8_t> area);
// Moves the cursor over bytes that were read.
uint32_t SipSbSkipStaticFiniteStringBuffer(SipStringBuffer* buffer, uint32_t count);
// Detaches the area; `used` is the part of it that was written or read.
uint32_t SipSbResetStaticFiniteStringBuffer(SipStringBuffer* buffer, std::span<uint8_t>& used);
void SipSbReleaseStaticFiniteStringBuffer(SipStringBuffer*& buffer);
void SipSbReleaseFixedStringBuffer(SipStringBuffer*& buffer, std::span<uint8_t>& used);

using SipFixedBufferPtr = SipHandle<SipStringBuffer, SipSbReleaseStaticFiniteStringBuffer>;

// Overwrites credentials, keys and, at the host's wish, telephone numbers with '*' before a text is logged.
// Pure computation, in place: a masked text keeps its length.
#pragma once

#include <cstdint>
#include <span>

// The host's answer on how to log the user parts of URIs. Any other value leaves them readable.
enum class SipLmNumPrintMode : uint32_t { MaskFeatureCodes = 0, MaskNumbers = 1, Readable = 2 };

// `numberMode` is asked once for SIP URIs and once for tel URIs.
void SipLmMaskTrace(std::span<char> trace, SipLmNumPrintMode (*numberMode)());

// Masks the whole body of a directory-address notification, which is binary and holds a password.
void SipLmMaskDirectoryBody(std::span<char> message);

// Tags, branches, Call-IDs and other random text. Drawn on the host's thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/isaac.h"
#include "base/memory.h"
#include "base/string.h"

// Marks a branch as unique (RFC 3261, section 8.1.1.7).
constexpr std::string_view kSipBranchMagicCookie = "z9hG4bK";

// Seeds the generator from the system's random source, mixed with `seed`.
uint32_t SipUtilRandomInit(uint32_t seed);
// The same from given words: the character table comes from the words of the seeded initialisation, and identifiers
// from those of the following steps.
void SipUtilRandomSeed(uint32_t seed, const SipIsaac::Words& entropy);

// The result belongs to `memCp`. These answer kSipOk, kSipNoMemory or, without a control point, kSipBadArgument.
uint32_t SipUtilGenTag(SipMemCp* memCp, SipString& tag);
uint32_t SipUtilGenEtag(SipMemCp* memCp, SipString& etag);
uint32_t SipUtilGenBranchID(SipMemCp* memCp, SipString& branch);
// 32 random characters, then "@" and the host unless that is empty.
uint32_t SipUtilGenCallId(SipMemCp* memCp, std::string_view host, SipString& callId);

// Fills all of `text`; writes no terminator.
void SipUtilGenRandomStr(std::span<char> text);

// The encoder's own result codes. Most name the field that held a value outside its range.
#pragma once

#include <cstdint>

#include "base/result.h"

// Numbers the ways in which encoding can fail, so that a caller can tell from the result which
// part of a message was at fault. The writers hand a code to the Writer along with the value they
// write, and the public functions return it.
constexpr uint32_t kSipEncBadUriKind = 42;  // Also a URI's transport.
constexpr uint32_t kSipEncBadArgument = 2001;
constexpr uint32_t kSipEncBadPriority = 2002;
constexpr uint32_t kSipEncBadSecAlg = 2003;
constexpr uint32_t kSipEncBadSecProt = 2004;
constexpr uint32_t kSipEncBadSecMod = 2005;
constexpr uint32_t kSipEncBadSecEAlg = 2006;
constexpr uint32_t kSipEncBadSubReason = 2007;
constexpr uint32_t kSipEncBadAcceptType = 2008;
constexpr uint32_t kSipEncBadAcceptSubType = 2009;
constexpr uint32_t kSipEncBadCoding = 2010;
constexpr uint32_t kSipEncBadPurpose = 2011;
constexpr uint32_t kSipEncBadDisposition = 2012;
constexpr uint32_t kSipEncBadContentType = 2013;
constexpr uint32_t kSipEncBadContentSubType = 2014;
constexpr uint32_t kSipEncBadOptionTag = 2015;
constexpr uint32_t kSipEncBadViaTransport = 2016;
constexpr uint32_t kSipEncBadSubState = 2017;
constexpr uint32_t kSipEncBadReasonProtocol = 2018;
constexpr uint32_t kSipEncBadEventPackage = 2019;
constexpr uint32_t kSipEncBadEventTemplate = 2020;
constexpr uint32_t kSipEncBadAccessType = 2021;
constexpr uint32_t kSipEncBadDirective = 2022;
constexpr uint32_t kSipEncBadPrivacy = 2023;
// Kept apart from the code for a challenge's algorithm, as both go through the same FoldedParams
// method and only the code tells them apart.
constexpr uint32_t kSipEncBadCredentialsAlgorithm = 2024;
constexpr uint32_t kSipEncBadIntegrityProtected = 2025;
constexpr uint32_t kSipEncBadChallengeAlgorithm = 2026;
// Comes from the list in a challenge. The qop of credentials and of Authentication-Info is plain
// text and is not checked against known values.
constexpr uint32_t kSipEncBadQop = 2027;
constexpr uint32_t kSipEncBadInfoParamUri = 2028;
constexpr uint32_t kSipEncBadCallInfoUri = 2029;
constexpr uint32_t kSipEncBadContactUri = 2030;
constexpr uint32_t kSipEncBadReplyToUri = 2031;
constexpr uint32_t kSipEncBadRouteUri = 2032;
constexpr uint32_t kSipEncBadFromToUri = 2033;  // Also Geolocation.
constexpr uint32_t kSipEncBadReferToUri = 2034;
constexpr uint32_t kSipEncBadIdentityUri = 2035;
constexpr uint32_t kSipEncBadCalledPartyUri = 2036;
constexpr uint32_t kSipEncBadReferredByUri = 2037;
constexpr uint32_t kSipEncBadRequestUri = 2038;
constexpr uint32_t kSipEncBadUri = 2039;
constexpr uint32_t kSipEncBadMethod = 2040;
constexpr uint32_t kSipEncBadCSeqMethod = 2041;
constexpr uint32_t kSipEncBadRAckMethod = 2042;
constexpr uint32_t kSipEncBadRequestMethod = 2043;
constexpr uint32_t kSipEncBadViaSentBy = 2044;
constexpr uint32_t kSipEncBadViaMaddr = 2045;
constexpr uint32_t kSipEncBadViaReceived = 2046;
// Stands for a null item in a list that is written one line for each item, or in a header written
// on its own. A list on one line of a message gives kSipFailure instead.
constexpr uint32_t kSipEncMissingItem = 2047;
constexpr uint32_t kSipEncNoBuffer = 2048;
constexpr uint32_t kSipEncNumberNotWritten = 2049;
// Covers the empty line after a message's headers and also the two NULs after a URI.
constexpr uint32_t kSipEncEndNotWritten = 2050;
// The numbers skip 2051 and 2054, so a value cannot be found by counting lines.
constexpr uint32_t kSipEncBadGeolocationParam = 2052;
constexpr uint32_t kSipEncBadAnswerMode = 2053;
constexpr uint32_t kSipEncMissingGeolocationValue = 2055;
constexpr uint32_t kSipEncMissingGeolocationErrorCode = 2056;
constexpr uint32_t kSipEncBadServedUserUri = 2057;
constexpr uint32_t kSipEncMissingServedUserText = 2058;
constexpr uint32_t kSipEncBadServedUserIdentityUri = 2059;

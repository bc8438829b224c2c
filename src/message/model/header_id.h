// The numbers of the headers that the stack knows, and sets of them. The numbers appear in stored data, so they
// never change.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "base/result.h"

enum class SipHdrId : uint32_t {
  None = 0,
  Accept = 1,
  AcceptEncoding = 2,
  AcceptLanguage = 3,
  AlertInfo = 4,
  Allow = 5,
  AuthenticationInfo = 6,
  Authorization = 7,
  CallId = 8,
  CallInfo = 9,
  Contact = 10,
  ContentDisposition = 11,
  ContentEncoding = 12,
  ContentLanguage = 13,
  ContentLength = 14,
  ContentType = 15,
  CSeq = 16,
  Date = 17,
  ErrorInfo = 18,
  Expires = 19,
  From = 20,
  InReplyTo = 21,
  MaxForwards = 22,
  MimeVersion = 23,
  MinExpires = 24,
  Organization = 25,
  Priority = 26,
  ProxyAuthenticate = 27,
  ProxyAuthorization = 28,
  ProxyRequire = 29,
  RecordRoute = 30,
  ReplyTo = 31,
  Require = 32,
  RetryAfter = 33,
  Route = 34,
  Server = 35,
  Subject = 36,
  Supported = 37,
  Timestamp = 38,
  To = 39,
  Unsupported = 40,
  UserAgent = 41,
  Via = 42,
  Warning = 43,
  WwwAuthenticate = 44,
  RSeq = 45,
  RAck = 46,
  Event = 47,
  AllowEvents = 48,
  SubscriptionState = 49,
  Reason = 50,
  SessionExpires = 51,
  MinSe = 52,
  Replaces = 53,
  ReferTo = 54,
  ReferredBy = 55,
  PAssertedIdentity = 56,
  PPreferredIdentity = 57,
  ServiceRoute = 58,
  Path = 59,
  Privacy = 60,
  PAssociatedUri = 61,
  PCalledPartyId = 62,
  PVisitedNetworkId = 63,
  PAccessNetworkInfo = 64,
  PChargingFunctionAddresses = 65,
  PChargingVector = 66,
  SipETag = 67,
  SipIfMatch = 68,
  RequestDisposition = 69,
  PMediaAuthorization = 70,
  SecurityClient = 71,
  SecurityServer = 72,
  SecurityVerify = 73,
  HistoryInfo = 74,
  Diversion = 75,
  PEarlyMedia = 76,
  ResourcePriority = 77,
  AcceptResourcePriority = 78,
  Join = 79,
  AnswerMode = 80,
  PrivAnswerMode = 81,
  PUserDatabase = 82,
  Geolocation = 83,
  GeolocationError = 84,
  AcceptContact = 85,
  RejectContact = 86,
  PServedUser = 87,
  PServedUserIdentity = 88,
  PDcsLaes = 89,
  SuppressIfMatch = 90,
  ReferSub = 91,
  Extension = 92,  // Only in a message's decode-failed list; no set has a bit for it.
};

constexpr uint32_t kSipHdrCount = 91;
constexpr auto kSipNoHdr = static_cast<SipHdrId>(kSipNullU32);

constexpr bool SipDsmIsValidHdrId(SipHdrId id) { return id >= SipHdrId::Accept && id <= SipHdrId::ReferSub; }

// One bit for each header. The members expect a valid id.
struct SipHdrSet {
  static constexpr uint32_t kWordBits = 32;
  static constexpr uint32_t kWordCount = 3;

  uint32_t aulWords[kWordCount];

  constexpr bool Has(SipHdrId id) const { return (aulWords[WordOf(id)] & BitOf(id)) != 0; }
  constexpr void Set(SipHdrId id) { aulWords[WordOf(id)] |= BitOf(id); }
  constexpr void Clear(SipHdrId id) { aulWords[WordOf(id)] &= ~BitOf(id); }
  constexpr bool operator==(const SipHdrSet&) const = default;

 private:
  static constexpr uint32_t WordOf(SipHdrId id) { return (static_cast<uint32_t>(id) - 1) / kWordBits; }
  static constexpr uint32_t BitOf(SipHdrId id) { return 1U << ((static_cast<uint32_t>(id) - 1) % kWordBits); }
};

constexpr SipHdrSet SipHdrSetOf(std::initializer_list<SipHdrId> ids) {
  SipHdrSet set{};
  for (SipHdrId id : ids) set.Set(id);
  return set;
}

constexpr bool SipDsmGetHdrBitValInner(SipHdrId id, const SipHdrSet& set) { return set.Has(id); }
constexpr void SipDsmSetHdrBitValInner(SipHdrId id, SipHdrSet& set, bool on) { on ? set.Set(id) : set.Clear(id); }

// The lowest id of `mask` that `present` lacks, or kSipNoHdr.
SipHdrId SipDsmGetFirstMissingHdr(const SipHdrSet& present, const SipHdrSet& mask);

// Whether further lines of the header are duplicates or add to its value.
enum class SipHdrInstances : uint8_t { List = 0, Single = 1 };
// Where a message keeps the value: core and content headers have slots of their own.
enum class SipHdrStorage : uint8_t { None = 0, Core = 1, Content = 2, General = 3 };

struct SipAbnfElmDefS;

struct SipHdrInfo {
  std::string_view name;
  char cCompactName;  // Lower case; 0 when there is none.
  SipHdrInstances enInstances;
  SipHdrStorage enStorage;
  const SipAbnfElmDefS* pstValue;
};

// Indexed by header id; row 0 is empty.
extern const SipHdrInfo gSipHdrRegistry[kSipHdrCount + 1];

// These expect a valid id.
inline const SipHdrInfo& SipDsmGetHdrInfo(SipHdrId id) { return gSipHdrRegistry[static_cast<uint32_t>(id)]; }
inline bool SipDsmGetHdrSingletonFlag(SipHdrId id) {
  return SipDsmGetHdrInfo(id).enInstances == SipHdrInstances::Single;
}

// The addresses of a dialog and its route: From, To, Contact, Route and the headers that are written like them.
#include <algorithm>

#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/headers/name_address.h"
#include "message/decoder/headers/time.h"

namespace decoder {
namespace {

// From, To, Reply-To, Refer-To, P-Called-Party-ID and Referred-By hold one address, so a comma separates nothing.
constexpr CharSet kSpaceOrComma = kSpace + ",";

constexpr Forms kTagValue{&kToken, false, MatchUriLikeValue};

constexpr AddressRules kFromRules = {
    .stValue = {&kToken, true, MatchUriLikeValueOrIpV6},
    .stHeaderValue = kTagValue,
    .bQuestionAfterName = false,
    .bQuestionAmongHeaders = true,
};

// A repeated tag is kept among the parameters.
bool ReadTag(Cursor& in, SipNameAddr& out) {
  const bool first = in.IsFirst(IsSet(out.strTag));
  if (in.Next('?')) return true;
  std::string_view tag;
  if (!in.Value(kTagValue, tag)) return false;
  return first ? in.Store(tag, out.strTag) : SipParseAddGenericParamCopy(in, out.pParams, "tag", tag);
}

constexpr Param<SipNameAddr> kFromParams[] = {{"tag", ReadTag}};

constexpr AddressRules kReferredByRules = {
    .stName = kTokenOrQuoted,
    .stValue = kFromRules.stValue,
    .stHeaderValue = kFromRules.stValue,
    .enAfterHeaderEqual = MayEnd::AtLineEnd,
    .bQuestionAfterName = false,
    .bQuestionAmongHeaders = true,
};

// DQUOTE token "@" (token / IPv6reference) DQUOTE
bool IsMessageId(std::string_view value) {
  if (value.front() != '"') return false;
  const std::string_view id = Unwrap(value);
  const size_t at = kToken.Span(id);
  const std::string_view host = From(id, at + 1);
  return at != 0 && !host.empty() && id[at] == '@' && (kToken.Covers(host) || MatchIpV6Reference(host) == host.size());
}

// A message id is stored with the white space after it.
bool ReadCid(Cursor& in, SipReferredBy& out) {
  const bool first = in.IsFirst(IsSet(out.strCid));
  if (in.Next('?')) return true;
  std::string_view cid;
  if (!in.Value({nullptr, true, MatchUriLikeValue}, cid)) return false;
  if (IsMessageId(cid)) in.Match(MatchSpace);
  return !first || in.Store(in.Since(cid), out.strCid);
}

constexpr Param<SipReferredBy> kReferredByParams[] = {{"cid", ReadCid}};

bool IsQuotedDate(std::string_view value) { return value.front() == '"' && IsDate(Unwrap(value)); }

constexpr AddressRules kContactRules = {.fnRefusesValue = IsQuotedDate};

// A repeated q or expires is kept among the parameters.

size_t MatchContactQ(std::string_view text) { return std::max(kDigit.Span(text), MatchQValue(text)); }

bool ReadContactQ(Cursor& in, SipContact& out) {
  std::string_view q;
  if (!in.Value(kValueOf<MatchContactQ>, q)) return false;
  if (!in.IsFirst(out.stQValue.usQInteger != kSipNullU16))
    return SipParseAddGenericParamCopy(in, out.pContactParams, "q", q);
  if (!kDigit.Covers(q)) {
    out.stQValue = ToQValue(q);
    return true;
  }
  const std::optional<uint32_t> integer = BoundedNumber(q, 1);
  if (!integer) return in.Fail();
  out.stQValue.usQInteger = static_cast<uint16_t>(*integer);
  return true;
}

bool ReadContactExpires(Cursor& in, SipContact& out) {
  constexpr uint32_t kSecondsForDate = 3600;  // RFC 3261, section 10.2.1.1: a malformed value is one hour.
  std::string_view value;
  if (!in.Value({&kDigit, true}, value)) return false;
  const bool quoted = value.front() == '"';
  if (quoted && !IsQuotedDate(value)) return in.Fail();
  if (!in.IsFirst(out.ulExpires != kSipNullU32))
    return SipParseAddGenericParamCopy(in, out.pContactParams, "expires", value);
  const std::optional<uint32_t> seconds = quoted ? kSecondsForDate : BoundedNumber(value);
  if (!seconds) return in.Fail();
  out.ulExpires = *seconds;
  return true;
}

constexpr Param<SipContact> kContactParams[] = {{"expires", ReadContactExpires}, {"q", ReadContactQ}};

bool ReadContact(Cursor& in, SipContact& out) {
  return ReadNameAddress(in, out.pstrDisplayName, out.uri) &&
         ReadAddressParams(in, kContactRules, kContactParams, out, out.pContactParams);
}

// A "*" is the star form unless more words follow it, which make it the start of a display name. So "* <sip:h>" is a
// star with something after it, and fails.
bool StartsWithStar(std::string_view text) {
  if (ByteAt(text, 0) != '*') return false;
  return !kToken.Has(ByteAt(text, 1 + MatchSpace(From(text, 1))));
}

bool ReadRoute(Cursor& in, SipRouteItem& out) {
  static constexpr AddressRules kRules{};
  return ReadNameAddress(in, out.pstrDisplayName, out.uri) && ReadAddressParams(in, kRules, {}, out, out.pParams);
}

}  // namespace

// (name-addr / addr-spec) *(";" (tag-param / generic-param))
bool SipDecodeFrom(Cursor& in, SipNameAddr& out) {
  in.UseSpace(kSpaceOrComma);
  return ReadNameAddress(in, out.pstrDisplayName, out.uri) &&
         ReadAddressParams(in, kFromRules, kFromParams, out, out.pParams) && in.End();
}

// As From, but the tag has no field and becomes the last parameter.
bool SipDecodeReplyTo(Cursor& in, SipRouteItem& out) {
  SipNameAddr address{};
  const bool read = SipDecodeFrom(in, address);
  out = {address.pstrDisplayName, address.uri, address.pParams};
  const bool stored =
      read && (address.strTag.Empty() || SipParseAddGenericParamCopy(in, out.pParams, "tag", address.strTag));
  SipSmFreeStringData(in.MemCp(), address.strTag);
  return stored;
}

// (name-addr / addr-spec) *(";" (cid-param / generic-param))
bool SipDecodeReferredBy(Cursor& in, SipReferredBy& out) {
  in.UseSpace(kSpaceOrComma);
  return ReadNameAddress(in, out.pstrDisplayName, out.uri) &&
         ReadAddressParams(in, kReferredByRules, kReferredByParams, out, out.pParams) && in.End();
}

// "*" / contact *("," contact)
bool SipDecodeContact(Cursor& in, SipContactList& out) {
  in.SkipSpace();
  if (!StartsWithStar(in.Rest())) return ReadList(in, out, ReadContact);
  if (!in.Expect('*') || !in.End()) return false;  // A failed line leaves the list of earlier lines as it was.
  out.bIsStarSet = true;
  out.ulStarExpires = kSipNullU32;
  return true;
}

bool SipDecodeRoute(Cursor& in, SipRouteList& out) { return ReadList(in, out, ReadRoute); }

}  // namespace decoder

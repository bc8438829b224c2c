/*
 * Decides whether URIs, hosts, methods, contacts and parameter lists are equal, field by field.
 * SipDsmIsUriEqual checks the scheme and hands over to the comparison for that kind; contacts go
 * through it, and SIP URIs go on to hosts, tokens and parameter lists. Small helpers settle two
 * questions for a field: whether case matters, and what an absent value means. The skip mask has
 * an effect only on SIP URIs.
 */
#include "message/model/equality.h"

#include <algorithm>

#include "platform/util/text.h"

namespace {

bool SameText(const SipString& a, const SipString& b) { return a.View() == b.View(); }
bool SameTextNoCase(const SipString& a, const SipString& b) { return EqualsNoCase(a, b); }

// With one pointer null, a == b is false; with both null it is true. `same` therefore runs only on
// two present values.
template <typename T, typename Same>
bool BothAbsentOr(const T* a, const T* b, Same same) {
  return a != nullptr && b != nullptr ? same(*a, *b) : a == b;
}

// For any record that is a kind and the text of Other.
template <typename Token>
bool SameToken(const Token& a, const Token& b) {
  // The binding compiles only for a record of exactly two members, the kind first and the text
  // second.
  const auto& [kindA, textA] = a;
  const auto& [kindB, textB] = b;
  using Kind = std::remove_cv_t<decltype(kindA)>;
  // A text beside any other kind is ignored. Two of kind Other match when both texts are null or
  // when they differ at most in case.
  return kindA == kindB && (kindA != Kind::Other || BothAbsentOr(textA, textB, SameTextNoCase));
}

template <typename Same>
bool SameTexts(std::span<SipString*> a, std::span<SipString*> b, Same same) {
  // Count and order matter. The entries are dereferenced unchecked, so neither list may hold a
  // null.
  return std::ranges::equal(a, b, [&](const SipString* x, const SipString* y) { return same(*x, *y); });
}

bool SameUserInfo(const SipUserInfo& a, const SipUserInfo& b) {
  return SameText(a.strUser, b.strUser) && BothAbsentOr(a.pstrPassword, b.pstrPassword, SameText);
}

// Leaves the port out. A SIP URI's own port has a separate check, while pMaddr is matched by host
// alone.
bool SameHost(const SipHostPort& a, const SipHostPort& b) { return SipDsmIsHostEqual(a.stHost, b.stHost); }

bool Holds(const SipGenericParamList* list, const SipNameValue& wanted) {
  return std::ranges::any_of(SipItems(list), [&](const SipNameValue* param) {
    return SameTextNoCase(param->strName, wanted.strName) && SameText(param->strValue, wanted.strValue);
  });
}

// A name may come twice, and a list must not contradict itself for that.
bool Contradicts(const SipGenericParamList& a, const SipGenericParamList& b) {
  // Looks through all parameters of the name, not just the first: x=1;x=2 agrees with itself, but
  // against x=1 alone its x=2 is a contradiction.
  return std::ranges::any_of(a.Items(), [&](const SipNameValue* param) {
    return SipDsmGetGenericParamByName(&b, param->strName) != nullptr && !Holds(&b, *param);
  });
}

// Unlike SipDsmIsParamListCompatible, this lets a list on one side only pass.
bool NoConflict(const SipGenericParamList* a, const SipGenericParamList* b) {
  return a == nullptr || b == nullptr || SipDsmIsParamListCompatible(a, b);
}

bool SameNumber(const SipPhoneNumber& a, const SipPhoneNumber& b) { return SameTextNoCase(a.strDigits, b.strDigits); }

bool SameTelParams(const SipTelParams& a, const SipTelParams& b) {
  return BothAbsentOr(a.pstrIsub, b.pstrIsub, SameText) && BothAbsentOr(a.pstExtension, b.pstExtension, SameNumber) &&
         SipDsmIsParamListEqualUnordered(a.pParams, b.pParams);
}

bool SameTelUri(const SipTelUri& a, const SipTelUri& b) {
  return a.iTelNumberType == b.iTelNumberType && SameNumber(a.stPhoneNumber, b.stPhoneNumber) &&
         (a.iTelNumberType != SipTelNumberType::Local || SameTexts(a.Items(), b.Items(), SameText)) &&
         BothAbsentOr(a.pstTelParams, b.pstTelParams, SameTelParams);
}

bool SameUrnService(const SipUrnService& a, const SipUrnService& b) {
  return SameTextNoCase(a.strService, b.strService) && SameTexts(a.Items(), b.Items(), SameTextNoCase);
}

}  // namespace

bool SipDsmIsUriEqual(uint32_t skip, const SipAddrSpec& a, const SipAddrSpec& b) {
  // A URI without a value equals nothing, not even itself. Equal schemes are also what lets the
  // lines below dereference b's value after testing only a's.
  if (a.iURISchemeType != b.iURISchemeType || a.pValue == nullptr || b.pValue == nullptr) return false;
  if (a.AsSipUri() != nullptr) return SipDsmIsSipUriEqual(skip, *a.AsSipUri(), *b.AsSipUri());
  if (a.AsTelUri() != nullptr) return SameTelUri(*a.AsTelUri(), *b.AsTelUri());
  if (a.AsUrnService() != nullptr) return SameUrnService(*a.AsUrnService(), *b.AsUrnService());
  return a.AsOtherText() != nullptr && BothAbsentOr(a.pstrScheme, b.pstrScheme, SameTextNoCase) &&
         SameTextNoCase(*a.AsOtherText(), *b.AsOtherText());
}

bool SipDsmIsSipUriEqual(uint32_t skip, const SipUri& a, const SipUri& b) {
  const auto skips = [skip](uint32_t part) { return (skip & part) != 0; };
  // With kSipUriSkipForDialog this still compares the host, user info, stComp, pStrTokenizedBy,
  // pUser and pUriParams.
  return SameHost(a.stHostPort, b.stHostPort) &&
         (skips(kSipUriSkipUserInfo) || SameUserInfo(a.stUserInfo, b.stUserInfo)) &&
         (skips(kSipUriSkipPort) || a.stHostPort.iPort == b.stHostPort.iPort) &&
         (skips(kSipUriSkipTtl) || a.usTtl == b.usTtl) && (skips(kSipUriSkipComp) || SameToken(a.stComp, b.stComp)) &&
         (skips(kSipUriSkipTokenizedBy) || BothAbsentOr(a.pStrTokenizedBy, b.pStrTokenizedBy, SameTextNoCase)) &&
         (skips(kSipUriSkipMethod) || BothAbsentOr(a.pMethod, b.pMethod, SameToken<SipMethod>)) &&
         (skips(kSipUriSkipTransport) || BothAbsentOr(a.pTransport, b.pTransport, SameToken<SipTransport>)) &&
         (skips(kSipUriSkipUserParam) || BothAbsentOr(a.pUser, b.pUser, SameToken<SipUserParam>)) &&
         (skips(kSipUriSkipMaddr) || BothAbsentOr(a.pMaddr, b.pMaddr, SameHost)) &&
         (skips(kSipUriSkipHeaders) || NoConflict(a.pUriHeaders, b.pUriHeaders)) &&
         (skips(kSipUriSkipOtherParams) || NoConflict(a.pUriParams, b.pUriParams));
}

bool SipDsmIsHostEqual(const SipHost& a, const SipHost& b) {
  if (a.iHostType != b.iHostType) return false;
  if (a.iHostType == SipHostType::Name) return SipSmIsStrEqualNoCase(a.pstrHostName, b.pstrHostName);
  // Without the check for empty, two hosts that have no address bytes would count as equal.
  return !SipDsmIpBytes(a).empty() && std::ranges::equal(SipDsmIpBytes(a), SipDsmIpBytes(b));
}

bool SipDsmIsHostEqual(const SipHost& host, const TptAddr& address) {
  return !SipDsmIpBytes(host).empty() && std::ranges::equal(SipDsmIpBytes(host), SipDsmIpBytes(address));
}

bool SipDsmIsMethodEqual(const SipMethod& a, const SipMethod& b) {
  // The text of an Extension is case-sensitive here, whereas the method within a SIP URI goes
  // through SameToken, which ignores case.
  return a.iMethodType == b.iMethodType &&
         (a.iMethodType != SipMethodType::Extension || SipSmIsStrEqual(a.pstrMethodType, b.pstrMethodType));
}

bool SipDsmIsContactItemEqual(uint32_t skip, const SipContact& a, const SipContact& b) {
  return SipDsmIsUriEqual(skip, a.uri, b.uri) && a.ulExpires == b.ulExpires &&
         a.stQValue.usQInteger == b.stQValue.usQInteger && a.stQValue.usQFraction == b.stQValue.usQFraction &&
         SipDsmIsParamListEqualUnordered(a.pContactParams, b.pContactParams) &&
         BothAbsentOr(a.pstrDisplayName, b.pstrDisplayName, SameText);
}

SipUserPart SipDsmGetUserPart(const SipAddrSpec& uri) {
  const SipUri* sip = uri.AsSipUri();
  return {uri.iURISchemeType, sip != nullptr ? &sip->stUserInfo : uri.pValue};
}

bool SipDsmIsUserPartEqual(const SipUserPart& a, const SipUserPart& b) {
  if (a.enKind != b.enKind) return false;
  const bool isTel = a.enKind == SipUriScheme::Tel;
  if (!isTel && a.enKind != SipUriScheme::Sip && a.enKind != SipUriScheme::Sips) return true;
  // Must stay ahead of the casts, which rely on enKind alone for the type behind pValue.
  if (a.pValue == nullptr || b.pValue == nullptr) return false;
  if (isTel) return SameTelUri(*static_cast<const SipTelUri*>(a.pValue), *static_cast<const SipTelUri*>(b.pValue));
  return SameUserInfo(*static_cast<const SipUserInfo*>(a.pValue), *static_cast<const SipUserInfo*>(b.pValue));
}

bool SipDsmIsParamListCompatible(const SipGenericParamList* a, const SipGenericParamList* b) {
  if (a == nullptr || b == nullptr) return a == b;
  // Both directions are needed: x=1 finds its match in x=1;x=2, but that list's x=2 finds only x=1
  // on the other side.
  return !Contradicts(*a, *b) && !Contradicts(*b, *a);
}

bool SipDsmIsParamListEqualUnordered(const SipGenericParamList* a, const SipGenericParamList* b) {
  // A copy drops an empty list, and must still equal its source.
  return SipItems(a).size() == SipItems(b).size() &&
         std::ranges::all_of(SipItems(a), [&](const SipNameValue* param) { return Holds(b, *param); });
}

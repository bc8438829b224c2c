// Credentials, challenges and Authentication-Info (RFC 2617). Quoted values keep their quotes.
#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/lexer/grammar.h"

namespace decoder {
namespace {

// Exactly eight hex digits match: "00000001" gives 8, while seven or nine digits in a row give 0,
// which means no match.
size_t MatchNonceCount(std::string_view text) {
  constexpr size_t kDigits = 8;
  return kHexDigit.Span(text) == kDigits ? kDigits : 0;
}

constexpr Forms kNonceCount{nullptr, false, MatchNonceCount};
constexpr Forms kQuotedHex{nullptr, false, MatchQuotedHex};

// The known algorithms may come in quotes.
template <typename T>
bool ReadAlgorithm(Cursor& in, T& out) {
  // The pointer doubles as the mark that an algorithm was seen. A repeated one must still be well
  // formed, but the value of the first stays.
  const bool first = in.IsFirst(out.pAlgorithm != nullptr);
  std::string_view value;
  if (!in.Value(kTokenOrQuoted, value)) return false;
  const std::string_view name = value.front() == '"' ? Unwrap(value) : value;
  // A pair of quotes with nothing inside unwraps to an empty name and fails.
  if (name.empty()) return in.Fail();
  if (!first) return true;
  if (!in.New(out.pAlgorithm)) return false;
  const bool known = FindKeyword<SipAlgorithmType>(name).has_value();
  // A known name is stored without its quotes, so "MD5" and MD5 end up the same. An unknown one is
  // passed on as written, quotes included.
  return StoreKeyword(in, known ? name : value, out.pAlgorithm->iAlgorithm, out.pAlgorithm->pstrAlgorithm);
}

// Tokens with any commas and blanks between them.
bool SipDecodeQopList(Cursor& in, std::string_view text, SipQopList& out) {
  // Leading, trailing and doubled separators are all skipped: auth,,auth-int gives two items, and
  // text made of separators alone gives none and succeeds.
  static constexpr CharSet kBetween = kBlank + ",";
  for (;;) {
    text.remove_prefix(kBetween.Span(text));
    if (text.empty()) return true;
    const std::string_view token = text.substr(0, kToken.Span(text));
    // The text is not empty here, so front() is valid. An empty token means that its first byte
    // can't be in a token; a NUL byte gets an error code of its own.
    if (token.empty()) return text.front() == '\0' ? in.FailWith(kSipParseNulByte) : in.Fail();
    SipQop* const qop = SipParseAppendListItem(in, out);
    if (qop == nullptr || !StoreKeyword(in, token, qop->iQopType, qop->pstrQopType)) return false;
    // At least one byte goes in each round, which is what ends the loop.
    text.remove_prefix(token.size());
  }
}

bool ReadQopOptions(Cursor& in, SipChallenge& out) {
  // A later qop is still checked for its quotes, but the list inside them is not read.
  const bool first = in.IsFirst(out.pQopOptions != nullptr);
  std::string_view value;
  if (!in.Value(kQuotedValue, value)) return false;
  return !first || (in.New(out.pQopOptions) && SipDecodeQopList(in, Unwrap(value), *out.pQopOptions));
}

// The last one stays.
bool ReadStale(Cursor& in, SipChallenge& out) { return ReadKnownKeyword(in, out.iStale); }

using Digest = SipDigestCredentials;

// Names missing from this table go to the readOther callback of ReadAuthParams. Here qop is one
// token, the choice made, whereas in a challenge it is a quoted list of offers.
constexpr Param<Digest> kCredentialParams[] = {
    {"username", TextOnce<&Digest::strUserName, kQuotedValue>}, {"realm", TextOnce<&Digest::strRealm, kQuotedValue>},
    {"nonce", TextOnce<&Digest::strNonce, kQuotedValue>},       {"uri", TextOnce<&Digest::strUri, kQuotedValue>},
    {"response", TextOnce<&Digest::strResponse, kQuotedHex>},   {"algorithm", ReadAlgorithm},
    {"cnonce", TextOnce<&Digest::pstrCNonce, kQuotedValue>},    {"opaque", TextOnce<&Digest::pstrOpaque, kQuotedValue>},
    {"qop", TextOnce<&Digest::pstrQop, kTokenValue>},           {"nc", TextOnce<&Digest::pstrNonceCount, kNonceCount>},
};

// Its readers fill SipChallenge itself, while those for credentials fill the nested stDigest.
constexpr Param<SipChallenge> kChallengeParams[] = {
    {"realm", TextOnce<&SipChallenge::strRealm, kQuotedValue>},
    {"nonce", TextOnce<&SipChallenge::strNonce, kQuotedValue>},
    {"qop", ReadQopOptions},
    {"algorithm", ReadAlgorithm},
    {"opaque", TextOnce<&SipChallenge::pstrOpaque, kQuotedValue>},
    {"stale", ReadStale},
    {"domain", TextOnce<&SipChallenge::pstrDomain, kQuotedValue>},
    {"ik", TextOnce<&SipChallenge::pstrIk, kQuotedValue>},
    {"ck", TextOnce<&SipChallenge::pstrCk, kQuotedValue>},
};

// A name that is not listed here fails the value, so a new parameter has to be added to this table
// to be accepted.
constexpr Param<SipDigestInfo> kInfoParams[] = {
    {"nextnonce", TextOnce<&SipDigestInfo::strNextNonce, kQuotedValue>},
    {"qop", TextOnce<&SipDigestInfo::pstrQop, kTokenValue>},
    {"rspauth", TextOnce<&SipDigestInfo::pstrRspAuth, kQuotedHex>},
    {"cnonce", TextOnce<&SipDigestInfo::pstrCNonce, kQuotedValue>},
    {"nc", TextOnce<&SipDigestInfo::pstrNonceCount, kNonceCount>},
};

// param *("," param), to the end of the value.
template <typename T, typename ReadOther>
[[gnu::always_inline]] inline bool ReadAuthParams(Cursor& in, Params<T> known, T& out, ReadOther readOther) {
  // The first parameter is read without a test for the end of the value, so a scheme with nothing
  // after it reaches ReadParam too. After a comma another parameter has to follow.
  do {
    if (!ReadParam(in, known, out, readOther)) return false;
  } while (in.Separator(','));
  return in.End();
}

// "=" value, after `name`.
bool ReadOtherAuthParam(Cursor& in, std::string_view name, SipGenericParamList*& params) {
  // Next only looks at the "=" and leaves it for ReadGenericParam. A bare name is refused before
  // any parameter is added.
  return in.Next('=') ? ReadGenericParam(in, name, params, {kTokenOrQuoted}) : in.Unexpected();
}

constexpr std::string_view kIntegrityProtected = "integrity-protected";

// Of any scheme but Digest.
bool ReadOtherAuthParams(Cursor& in, SipGenericParamList*& params) {
  // With an empty table each name falls through to the callback, so even realm or nonce becomes a
  // generic parameter here.
  return ReadAuthParams(in, {}, params, [&](std::string_view name) { return ReadOtherAuthParam(in, name, params); });
}

// "=" value. One that is no keyword is kept as a generic parameter.
bool ReadIntegrityProtected(Cursor& in, SipCredentials& out, bool& seen) {
  std::string_view value;
  if (!in.Expect('=') || !in.Value(kTokenOrQuoted, value)) return false;
  // The flag is needed because the field can't tell a first value from a second: an unknown first
  // value leaves it Absent. A later value is then read but dropped, even if it is a keyword.
  if (!in.IsFirst(std::exchange(seen, true))) return true;
  // The value is looked up as written, so quotes count as part of it, unlike in ReadAlgorithm.
  out.iIntegrityProtected = FindKeyword<SipIntegrityProtected>(value).value_or(SipIntegrityProtected::Absent);
  return out.iIntegrityProtected != SipIntegrityProtected::Absent ||
         SipParseAddGenericParamCopy(in, out.pAuthParams, kIntegrityProtected, value);
}

}  // namespace

// One line is one item. Only the Digest scheme has parameters with fields of their own.

bool SipDecodeAuthorization(Cursor& in, SipCredentialsList& out) {
  // The item joins the list before anything is read, so a line that fails midway leaves a partly
  // filled item behind.
  SipCredentials* const item = SipParseAppendListItem(in, out);
  if (item == nullptr || !ReadKeyword(in, item->iAuthScheme, item->pstrAuthScheme)) return false;
  if (item->iAuthScheme != SipAuthSchemeType::Digest) return ReadOtherAuthParams(in, item->pAuthParams);
  // Declared outside the callback so that it lasts through all parameters of this line, and starts
  // afresh with the next line.
  bool integritySeen = false;
  return ReadAuthParams(in, kCredentialParams, item->stDigest, [&](std::string_view name) {
    return SipParseIsNameEqualNoCase(kIntegrityProtected, name) ? ReadIntegrityProtected(in, *item, integritySeen)
                                                                : ReadOtherAuthParam(in, name, item->pAuthParams);
  });
}

bool SipDecodeProxyAuthenticate(Cursor& in, SipChallengeList& out) {
  SipChallenge* const item = SipParseAppendListItem(in, out);
  if (item == nullptr || !ReadKeyword(in, item->iAuthScheme, item->pstrAuthScheme)) return false;
  if (item->iAuthScheme != SipAuthSchemeType::Digest) return ReadOtherAuthParams(in, item->pAuthParams);
  return ReadAuthParams(in, kChallengeParams, *item,
                        [&](std::string_view name) { return ReadOtherAuthParam(in, name, item->pAuthParams); });
}

bool SipDecodeAuthenticationInfo(Cursor& in, SipDigestInfoList& out) {
  SipDigestInfo* const item = SipParseAppendListItem(in, out);
  // This item has no list for generic parameters to go to, hence the callback that fails.
  return item != nullptr && ReadAuthParams(in, kInfoParams, *item, [&](std::string_view) { return in.Fail(); });
}

}  // namespace decoder

// Location conveyance: Geolocation and Geolocation-Error.
#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/headers/name_address.h"

namespace decoder {
namespace {

// Reported when a bracketed URI stands where something else was due, such as "<a> <b>" without a
// comma.
constexpr Line kSecondUri = 1726;
constexpr Sites kSites = {
    .ulEndOfText = 2259,
    .ulLineEnd = 2238,
    .ulNul = 2339,
    .ulSemi = 1819,
    .ulComma = 2218,
    .ulEqual = 1843,
    .ulBadQuote = 1990,
    .ulOther = 2277,
    .fnSpecial = [](std::string_view rest) { return MatchBracketed(rest) != 0 ? kSecondUri : 0; },
};

constexpr Forms kPathValue{&kPathToken};
constexpr Forms kPathOrQuoted{&kPathToken, true};

bool ReadLocationParam(Cursor& in, SipGeolocationParam& out) {
  using Type = SipGeolocationParamType;
  std::string_view name;
  if (!in.Token(name)) return false;
  const std::optional<Type> known = FindKeyword<Type>(name);
  // The "=" is taken here only for a known name that needs a value. "recipient" without one
  // becomes Other and is kept as an extension. For an unknown name the "=" stays for
  // ReadNameValue.
  out.iParamType = known && (known == Type::UsedForRouting || in.Separator('=')) ? *known : Type::Other;
  switch (out.iParamType) {
    case Type::InsertedBy: return in.Read(kPathOrQuoted, out.pstrInsertedBy);
    // The type alone says it all, so there is no value to store.
    case Type::UsedForRouting: return true;
    case Type::Recipient:
      return in.New(out.pRecipient) &&
             ReadKeyword(in, out.pRecipient->iRecipient, out.pRecipient->pstrRecipient, kTokenOrQuoted);
    default: return in.New(out.pstExtParam) && ReadNameValue(in, name, *out.pstExtParam, kPathOrQuoted);
  }
}

// "<" uri ">" *(";" param)
bool ReadLocation(Cursor& in, SipGeolocation& out) {
  return ReadBracketedUri(in, out.uri) && ReadParamRecords(in, out.pLocParams, ReadLocationParam);
}

// number ";" text ";" ["inserter" "=" text ";"] ("code" "=" value / generic-param)
bool ReadLocationError(Cursor& in, SipGeolocationError& out) {
  std::string_view name;
  // Each call overwrites `name`, so the tests below look at the latest one.
  const auto nextName = [&] { return in.Expect(';') && in.Token(name); };
  // The number, the text and one more name are required; a value that stops after the text fails.
  if (!in.Number(out.ulErrorCode) || !in.Expect(';') || !in.Read(kPathValue, out.strErrorText) || !nextName())
    return false;
  if (SipParseIsNameEqualNoCase("inserter", name)) {
    // An inserter can't be the last part: another name has to follow it.
    if (!in.Expect('=') || !in.Read(kPathValue, out.pstrInserter) || !nextName()) return false;
  }
  if (SipParseIsNameEqualNoCase("code", name)) return in.Expect('=') && in.Read(kTokenOrQuoted, out.pstrCode);
  // One parameter ends the item, whether code or generic. A second "inserter" would land here as a
  // generic one.
  return in.New(out.pstExtParam) && ReadNameValue(in, name, *out.pstExtParam, kTokenOrQuoted);
}

}  // namespace

bool SipDecodeGeolocation(Cursor& in, SipGeolocationList& out) {
  // Set before ReadList so that the errors of each location use these sites.
  in.UseSites(kSites);
  return ReadList(in, out, ReadLocation);
}

bool SipDecodeGeolocationError(Cursor& in, SipGeolocationErrorList& out) {
  return ReadList(in, out, ReadLocationError);
}

}  // namespace decoder

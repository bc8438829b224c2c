// Media types and ranges: Content-Type and Accept.
#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/lexer/grammar.h"

namespace decoder {
namespace {

constexpr Line kMisplacedQ = 5493;
constexpr Line kParamWithoutValue = 5532;
constexpr Line kCommaInContentType = 5872;
constexpr Line kMisplacedComma = 5881;
constexpr Line kNoAnyRangeItem = 4940;
constexpr Line kNoRangeItem[] = {4975, 5085, 5019, 4997, 5041, 5063, 5107};
constexpr Line kNoOtherRangeItem = 5624;
constexpr Line kNoStarText = 5124;
constexpr Line kNoTypeText = 5630;
constexpr Line kNoSubtypeText = 5660;
constexpr Line kNoQuotedSubtype = 5739;
constexpr Line kNoBoundary = 5696;
constexpr Line kNoQuotedBoundary = 5776;

constexpr std::string_view kAnyRange = "*/*";

Line MisplacedQ(std::string_view rest) {
  const bool q =
      SipParseIsNameEqualNoCase("q", rest.substr(0, 1)) && ByteAt(rest, 1 + MatchSpace(From(rest, 1))) == '=';
  return q ? kMisplacedQ : 0;
}

Line NoRangeItem(std::string_view rest) {
  return rest.starts_with(kAnyRange) ? kNoAnyRangeItem
                                     : LineOfKeyword<SipMediaTypeKind>(rest, kNoRangeItem, kNoOtherRangeItem);
}

constexpr Sites kContentTypeSites = {
    .ulEndOfText = 5924,
    .ulLineEnd = 5860,
    .ulNul = 5996,
    .ulSemi = 5540,
    .ulComma = kCommaInContentType,
    .ulEqual = 5564,
    .ulSlash = 4956,
    .ulToken = 5706,
    .ulQuoted = 5785,
    .ulBadQuote = 5725,
    .ulIpV6 = 5832,
    .ulOther = 5934,
    .ulNoParam = 5651,
    .ulNoName = 5633,
    .ulNoValue = 5680,
    .ulNoQuoted = 5761,
};

constexpr Sites kRangeSites = [] {
  Sites sites = kContentTypeSites;
  sites.ulComma = kMisplacedComma;
  sites.fnSpecial = MisplacedQ;
  sites.fnNoItem = NoRangeItem;
  return sites;
}();

// After the q parameter.
constexpr Sites kAcceptExtensionSites = [] {
  Sites sites = kRangeSites;
  sites.ulNoParam = 5640;
  sites.ulNoValue = 5673;
  sites.ulNoQuoted = 5753;
  sites.ulNoIpV6 = 5823;
  return sites;
}();

// In Accept, a comma may cut a range short anywhere but right after the slash.
enum class Header { ContentType, Accept };

bool IsCutShort(Cursor& in, Header header) { return header == Header::Accept && in.Next(','); }

// type ["/"] subtype. Only a known subtype and "*" can do without the slash. A type alone stands for all its subtypes.
bool ReadTypes(Cursor& in, Header header, SipMediaType& out) {
  if (!ReadKeyword(in, out.iMediaType, out.pstrMediaType, kTokenValue, kNoTypeText)) return false;
  if (IsCutShort(in, header)) {
    out.bAllSubMediaTypes = true;
    return true;
  }

  const bool slash = in.Separator('/');
  std::string_view subtype;
  if (!in.Value(slash ? kTokenOrQuoted : kTokenValue, subtype)) return false;
  const bool star = subtype == "*";
  if (star && header == Header::Accept) {
    out.bAllSubMediaTypes = true;
    return true;
  }
  if (!slash && !star && !FindKeyword<SipMediaSubType>(subtype)) return in.Fail(kContentTypeSites.ulToken);
  const Line noText = star ? kNoStarText : subtype.front() == '"' ? kNoQuotedSubtype : kNoSubtypeText;
  return StoreKeyword(in, subtype, out.iSubMediaType, out.pstrSubMediaType, Case::Any, noText);
}

// "=" value, after `name`.
bool ReadMediaParam(Cursor& in, Header header, std::string_view name, SipMediaType& out) {
  if (in.Separator(';')) return in.Fail(kParamWithoutValue);
  if (!in.Next('=') && !IsCutShort(in, header)) return in.Unexpected();
  return ReadGenericParam(in, name, out.pParams, {kTokenOrQuoted, header == Header::Accept});
}

// The first one stays, without a remark.
bool ReadBoundary(Cursor& in, SipMediaType& out) {
  static constexpr CharSet kBoundary = kToken + "(),/:=?";
  std::string_view boundary;
  if (!in.Value({&kBoundary, true}, boundary)) return false;
  return out.pstrBoundary != nullptr ||
         in.Store(boundary, out.pstrBoundary, boundary.front() == '"' ? kNoQuotedBoundary : kNoBoundary);
}

constexpr Param<SipMediaType> kContentTypeParams[] = {{"boundary", ReadBoundary}};

bool ReadQ(Cursor& in, SipAcceptRange& out) {
  const bool first = in.IsFirst(out.stQValue.usQInteger != kSipNullU16);
  std::string_view q;
  if (IsCutShort(in, Header::Accept)) return true;
  if (!in.Value(kValueOf<MatchQValue>, q)) return false;
  if (first) out.stQValue = ToQValue(q);
  in.UseSites(kAcceptExtensionSites);
  return true;
}

constexpr Param<SipAcceptRange> kRangeParams[] = {{"q", ReadQ}};

// media-range *(";" m-parameter) [";" "q" "=" qvalue *(";" accept-extension)]
bool ReadRange(Cursor& in, SipAcceptRange& out) {
  static constexpr GenericRules kExtensionRules = {{&kToken, true, MatchLooseIpV6Reference}, true};
  SipMediaType& range = out.stMediaRange;
  in.UseSites(kRangeSites);
  if (in.Rest().starts_with(kAnyRange)) {
    in.Take(kAnyRange.size());
    range.bAllMediaTypes = range.bAllSubMediaTypes = true;
  } else if (!ReadTypes(in, Header::Accept, range)) {
    return false;
  }

  const auto readOther = [&](std::string_view name) {
    return out.stQValue.usQInteger == kSipNullU16 ? ReadMediaParam(in, Header::Accept, name, range)
                                                  : ReadGenericParam(in, name, out.pAcceptParams, kExtensionRules);
  };
  while (in.Separator(';') && !IsCutShort(in, Header::Accept)) {
    if (!ReadParam(in, kRangeParams, out, readOther)) return false;
  }
  return true;
}

}  // namespace

// type "/" subtype *(";" m-parameter)
bool SipDecodeContentType(Cursor& in, SipMediaType& out) {
  in.UseSites(kContentTypeSites);
  const auto readOther = [&](std::string_view name) { return ReadMediaParam(in, Header::ContentType, name, out); };
  if (!ReadTypes(in, Header::ContentType, out)) return false;
  while (in.Separator(';')) {
    if (!ReadParam(in, kContentTypeParams, out, readOther)) return false;
  }
  return in.End();
}

bool SipDecodeAccept(Cursor& in, SipAcceptList& out) {
  in.UseSites(kRangeSites);
  return ReadList(in, out, ReadRange, {MayEnd::Anywhere, MayEnd::Anywhere});
}

}  // namespace decoder

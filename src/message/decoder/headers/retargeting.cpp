// How a request came to its target: History-Info (RFC 4244) and Diversion (RFC 5806).
#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/headers/name_address.h"

namespace decoder {
namespace {

// 1*DIGIT *("." 1*DIGIT)
size_t MatchIndex(std::string_view text) {
  size_t end = kDigit.Span(text);
  // A dot is taken only when a digit follows it, so "1.2." matches as "1.2" and the last dot is
  // left for whoever reads on. Text that does not start with a digit gives 0.
  while (end != 0 && ByteAt(text, end) == '.' && kDigit.Has(ByteAt(text, end + 1)))
    end += 1 + kDigit.Span(From(text, end + 1));
  return end;
}

// A repeated index is kept among the parameters.
bool ReadIndex(Cursor& in, SipHistoryInfo& out) {
  std::string_view index;
  if (!in.Value(kValueOf<MatchIndex>, index)) return false;
  // The number of levels doubles as the sign that an index was read, so this test has to come
  // before the loop adds any.
  if (!in.IsFirst(out.iNoOfIndex != 0)) return SipParseAddGenericParamCopy(in, out.pParams, "index", index);
  // The entry itself is the list of levels. "1.12.3" appends 1, 12 and 3; a level that does not
  // fit fails the header, with the earlier levels left in the list.
  while (!index.empty()) {
    const size_t digits = kDigit.Span(index);
    const std::optional<uint32_t> number = BoundedNumber(index.substr(0, digits));
    if (!number) return in.Fail();
    uint32_t* const level = SipParseAppendListItem(in, out);
    if (level == nullptr) return false;
    *level = *number;
    // Steps over the dot too. After the last level this asks for one past the end, where an empty
    // rest ends the loop.
    index = From(index, digits + 1);
  }
  return true;
}

constexpr Param<SipHistoryInfo> kHistoryParams[] = {{"index", ReadIndex}};
constexpr AddressRules kHistoryRules = {.stHeaderValue = kTokenOrQuoted, .bMovesParams = false};

bool ReadHistoryEntry(Cursor& in, SipHistoryInfo& out) {
  return ReadNameAddress(in, out.pstrDisplayName, out.uri, BareUri::BeforeSeparator) &&
         ReadAddressParams(in, kHistoryRules, kHistoryParams, out, out.pParams);
}

// 1*2DIGIT
bool ReadCount(Cursor& in, uint32_t& out) {
  constexpr size_t kMaxDigits = 2;
  std::string_view value;
  if (!in.Value(kTokenOrQuoted, value)) return false;
  // "7" and "07" both give 7, while "100" fails on its length before any conversion.
  if (value.size() > kMaxDigits || !kDigit.Covers(value)) return in.FailWith(kSipBadArgument);
  out = BoundedNumber(value).value_or(0);
  return true;
}

template <typename Pair>
bool ReadTokenPair(Cursor& in, Pair& pair) {
  // The binding goes by member order, kind first and text second, and refers to the members
  // themselves, so one template fills the reason, privacy and screen pairs in place.
  auto& [kind, otherText] = pair;
  return ReadKeyword(in, kind, otherText, kTokenOrQuoted);
}

bool ReadDiversionParam(Cursor& in, SipDiversionParam& out) {
  using Type = SipDiversionParamType;
  std::string_view name;
  if (!in.Token(name)) return false;
  const std::optional<Type> known = FindKeyword<Type>(name);
  // The "=" is consumed only after a known name. A known name without one, such as a bare
  // "reason", becomes Other and is read as an extension parameter under that name.
  out.iParamType = known && in.Separator('=') ? *known : Type::Other;
  switch (out.iParamType) {
    case Type::Reason: return ReadTokenPair(in, out.stReason);
    case Type::Counter: return ReadCount(in, out.ulCounter);
    case Type::Limit: return ReadCount(in, out.ulLimit);
    case Type::Privacy: return ReadTokenPair(in, out.stPrivacy);
    case Type::Screen: return ReadTokenPair(in, out.stScreen);
    default: return ReadNameValue(in, name, out.stExtParam, kTokenOrQuoted);
  }
}

// name-addr *(";" diversion-param)
bool ReadDiversion(Cursor& in, SipDiversion& out) {
  return ReadNameAddress(in, out.pstrDisplayName, out.uri, BareUri::Refused) &&
         ReadParamRecords(in, out.pDiversionParams, ReadDiversionParam);
}

}  // namespace

bool SipDecodeHistoryInfo(Cursor& in, SipHistoryInfoList& out) { return ReadList(in, out, ReadHistoryEntry); }

bool SipDecodeDiversion(Cursor& in, SipDiversionList& out) { return ReadList(in, out, ReadDiversion); }

}  // namespace decoder

/*
 * Reads a URI into a SipAddrSpec, picking the grammar by its scheme. ReadUri takes the scheme,
 * creates the value that fits it and hands on to the service, telephone or SIP reader, or keeps
 * the rest as plain text. ReadSipUri goes from left to right through user info, host and port,
 * parameters and headers, with the cursor as the shared state. White space needs care throughout:
 * a single blank ends the URI, so the helpers look ahead before they take it. The two public
 * functions differ in the cursor they read from and in the number reported for an early end.
 */
#include "message/decoder/uri/uri.h"

#include "message/decoder/lexer/build.h"
#include "message/decoder/uri/host_port.h"
#include "message/decoder/uri/tel_urn.h"
#include "platform/util/text.h"

namespace decoder {
namespace {

constexpr Line kMisplacedQuestion = 6749;
constexpr Line kMisplacedBracket = 7163;
constexpr Line kMisplacedBlank = 7226;
constexpr Line kSecondUser = 6141;
constexpr Line kSecondUserAndPassword = 6178;
constexpr Line kBlankLineForHost = 6248;
constexpr Line kPortTooLarge = 6335;
constexpr Line kMaddrWithoutHost = 6980;
constexpr HostSites kHostSites = {.ulBadIpV4 = 6266, .ulBadIpV6 = 6285, .ulNoMemory = __LINE__};

// `rest` must not be empty, as its first byte is read unchecked. The result is 0 for a byte that
// has no number of its own here.
Line MisplacedMark(std::string_view rest) {
  if (kBlank.Has(rest.front())) return kMisplacedBlank;
  return rest.front() == '?' ? kMisplacedQuestion : rest.front() == '>' ? kMisplacedBracket : 0;
}

constexpr Sites SitesEndingAt(Line endOfText) {
  return {.ulEndOfText = endOfText,
          .ulLineEnd = 7128,
          .ulNul = 7335,
          .ulSemi = 6361,
          .ulEqual = 7249,
          .ulOther = 7273,
          .fnSpecial = MisplacedMark};
}
constexpr Sites kWholeTextSites = SitesEndingAt(7202);
constexpr Sites kEnclosedSites = SitesEndingAt(kMisplacedBracket);  // The end of the text stands for the ">".

constexpr CharSet kUnreserved = kAlphanumeric + "-_.!~*'()";
constexpr CharSet kPassword = kUnreserved + "&=+$,";
constexpr CharSet kUser = kPassword + ";?/#";
static_assert(!kUser.Has(':') && !kUser.Has('@'));  // TakeUserInfo relies on it.
constexpr CharSet kParamText = kUnreserved + "[]/:&+$";
constexpr CharSet kHeaderText = kUnreserved + "[]/?:+$";
// Blanks are part of an opaque text, so just a ">" or a byte outside kInLine ends it; a
// subscriber's text ends at a blank as well.
constexpr CharSet kOpaqueText = kInLine - ">";
constexpr CharSet kSubscriberText = kOpaqueText - " ";

std::string_view TakeEscaped(Cursor& in, const CharSet& plain) { return in.Take(MatchEscaped(in.Rest(), plain)); }

// A single blank ends a URI; any longer white space is passed over.
inline void SkipGap(Cursor& in) {
  if (!kSpace.Has(in.Peek())) return;
  // Two blanks are taken, one is left at the cursor, where ReadEnd accepts it as the end.
  if (const size_t space = MatchSpace(in.Rest()); space > 1) in.Take(space);
}

// ";" and "=" may have any white space around them.
[[gnu::always_inline]] inline bool AcceptSpaced(Cursor& in, char mark) {
  if (kSpace.Has(in.Peek())) {
    const size_t space = MatchSpace(in.Rest());
    // The space is taken only when the mark follows it. Otherwise the cursor stays put, so that a
    // single blank can still end the URI.
    if (ByteAt(in.Rest(), space) == mark) in.Take(space);
  }
  if (!in.Accept(mark)) return false;
  in.SkipSpace();
  return true;
}

bool ReadEnd(Cursor& in) {
  SkipGap(in);
  // The blank or ">" is checked but not taken; it is left for the caller.
  return in.AtEnd() || kSpace.Has(in.Peek()) || in.Peek() == '>' || in.Unexpected();
}

// user [":" password] "@", with its "@"; empty when there is none. Neither part holds a bare ":" or "@", so the user
// is the first `userLength` bytes, and a colon follows it when it is shorter.
inline std::string_view TakeUserInfo(Cursor& in, size_t& userLength) {
  const std::string_view rest = in.Rest();
  const size_t at = rest.find('@');
  // Returns before `userLength` is set, so callers must not rely on it when the result is empty.
  if (at == std::string_view::npos) return {};
  size_t length = userLength = MatchEscaped(rest, kUser);
  // An "@" is known to lie ahead and a user cannot hold one, so rest[length] is inside the text.
  // In "alice:pw@host" the user is 5 bytes, colon and password make it 8, and the "@" is at 8, so
  // 9 bytes are taken. Any other byte in between breaks the equality, and nothing is taken.
  if (length != 0 && rest[length] == ':') length += 1 + MatchEscaped(From(rest, length + 1), kPassword);
  return length != 0 && length == at ? in.Take(at + 1) : std::string_view();
}

bool ReadUserInfo(Cursor& in, SipUserInfo& out) {
  SkipGap(in);
  size_t user = 0;
  std::string_view text = TakeUserInfo(in, user);
  if (text.empty()) return true;
  text.remove_suffix(1);
  if (!in.Store(text.substr(0, user), out.strUser)) return false;
  // The lengths differ when there is a colon, even with nothing behind it: "alice:@" stores an
  // empty password, "alice@" stores none.
  if (user != text.size() && !in.Store(text.substr(user + 1), out.pstrPassword)) return false;

  SkipGap(in);
  // A second user info is tried just to report it with its own code; otherwise it would fail later
  // as a broken host.
  const std::string_view second = TakeUserInfo(in, user);
  return second.empty() ||
         in.FailWith(kSipParseSecondUserInfo, ContainsText(second, ":") ? kSecondUserAndPassword : kSecondUser);
}

bool ReadHostPort(Cursor& in, SipHostPort& out) {
  const HostToken host = MatchHost(in.Rest());
  if (host.ulLength == 0) {
    // A blank line here means the headers ended inside the URI, which has its own code.
    return in.Match(MatchBlankLine).empty() ? in.Unexpected() : in.FailWith(kSipParseEndOfHeaders, kBlankLineForHost);
  }
  if (!ReadHost(in, host, out.stHost, kHostSites)) return false;
  SkipGap(in);
  const std::string_view port = TakePort(in);
  // The port is optional; without one iPort keeps the kSipNoPort that ReadSipUri has set.
  return port.empty() || StorePort(in, port, out.iPort, kPortTooLarge);
}

// Of a parameter with a field of its own, only the first occurrence counts.

template <auto Field, typename Record = std::remove_reference_t<decltype(*(SipUri().*Field))>>
bool StoreKeywordParam(Cursor& in, std::string_view value, SipUri& uri) {
  Record*& record = uri.*Field;
  // A repeat counts as success and leaves the first record alone.
  if (!in.IsFirst(record != nullptr)) return true;
  if (!in.New(record)) return false;
  auto& [kind, otherText] = *record;
  return StoreKeyword(in, value, kind, otherText);
}

bool StoreTtl(Cursor& in, std::string_view digits, SipUri& uri) {
  const std::optional<uint32_t> ttl = BoundedNumber(digits, UINT8_MAX);
  // IsFirst stands first so that it runs for an oversized number too. A value above 255 is dropped
  // without failing: after "ttl=300" the field is still kSipNullU16, so a later "ttl=5" is taken
  // as the first.
  if (in.IsFirst(uri.usTtl != kSipNullU16) && ttl) uri.usTtl = static_cast<uint16_t>(*ttl);
  return true;
}

bool StoreMaddr(Cursor& in, std::string_view value, SipUri& uri) {
  if (!in.IsFirst(uri.pMaddr != nullptr)) return true;
  if (!in.New(uri.pMaddr)) return false;
  // The host decoder's code is replaced, so that a broken maddr is reported as a bad URI.
  if (!SipDecodeHostPort(in, value, *uri.pMaddr)) return in.Recode(kSipParseBadUri);
  return uri.pMaddr->stHost.iHostType != SipHostType::None || in.Fail(kMaddrWithoutHost);
}

bool StoreTokenizedBy(Cursor& in, std::string_view value, SipUri& uri) {
  return !in.IsFirst(uri.pStrTokenizedBy != nullptr) || in.Store(value, uri.pStrTokenizedBy);
}

bool StoreComp(Cursor& in, std::string_view value, SipUri& uri) {
  auto& [kind, otherText] = uri.stComp;
  return !in.IsFirst(kind != SipCompType::None) || StoreKeyword(in, value, kind, otherText);
}

bool StoreLr(Cursor& in, std::string_view /*value*/, SipUri& uri) {
  // The result does not matter, as a repeat sets the same flag again.
  in.IsFirst(uri.usLr != 0);
  uri.usLr = 1;
  return true;
}

// Ties a parameter's name to the form its value must have and to the function that stores it.
// Where bValueOptional is false, the name without "=" does not match the entry.
struct UriParam {
  std::string_view name;
  Forms stValue;
  bool (*fnStore)(Cursor& in, std::string_view value, SipUri& uri);
  bool bValueOptional = false;
};

constexpr UriParam kUriParams[] = {
    {"lr", kTokenValue, StoreLr, true},
    {"transport", kTokenValue, StoreKeywordParam<&SipUri::pTransport>},
    {"user", kTokenValue, StoreKeywordParam<&SipUri::pUser>},
    {"method", kTokenValue, StoreKeywordParam<&SipUri::pMethod>},
    {"ttl", kDigitsValue, StoreTtl},
    {"maddr", {&kPathToken, false, MatchIpV6Reference}, StoreMaddr},
    {"tokenized-by", {&kPathToken}, StoreTokenizedBy},
    {"comp", kTokenValue, StoreComp},
};

bool ReadUriParam(Cursor& in, SipUri& uri) {
  const std::string_view name = TakeEscaped(in, kParamText);
  if (name.empty()) return in.Unexpected();
  const bool valued = AcceptSpaced(in, '=');
  std::string_view value;
  for (const UriParam& param : kUriParams) {
    if (SipParseIsNameEqualNoCase(param.name, name) && (valued || param.bValueOptional)) {
      // Without "=" the value is not read and the function gets an empty one, which happens for
      // "lr" alone.
      return (!valued || in.Value(param.stValue, value)) && param.fnStore(in, value, uri);
    }
  }
  // Reached for unknown names and for known ones that lack their value, so a bare "transport" is
  // kept as a generic parameter. "x=" passes with an empty value, while a header written that way
  // is refused.
  if (valued) value = TakeEscaped(in, kParamText);
  return SipParseAddGenericParamCopy(in, uri.pUriParams, name, value);
}

// header *("&" header), after the "?"
bool ReadUriHeaders(Cursor& in, SipUri& uri) {
  // The body runs before the "&" is looked for, so a "?" needs at least one header after it.
  do {
    SkipGap(in);
    const std::string_view name = TakeEscaped(in, kHeaderText);
    if (name.empty()) return in.Unexpected();
    const bool valued = AcceptSpaced(in, '=');
    const std::string_view value = valued ? TakeEscaped(in, kHeaderText) : std::string_view();
    if (valued && value.empty()) return in.Unexpected();
    if (!SipParseAddGenericParamCopy(in, uri.pUriHeaders, name, value)) return false;
    SkipGap(in);
  } while (in.Accept('&'));
  return in.Peek() != '>' || in.Rest().starts_with(">>") || in.Unexpected();
}

// [userinfo] hostport *(";" param) ["?" headers]
bool ReadSipUri(Cursor& in, SipUri& uri) {
  // These marks for "absent" are set before reading: StoreTtl compares with the first to find a
  // repeat, and the encoder leaves out a field that still holds its mark.
  uri.usTtl = kSipNullU16;
  uri.stHostPort.iPort = kSipNoPort;
  if (!ReadUserInfo(in, uri.stUserInfo) || !ReadHostPort(in, uri.stHostPort)) return false;
  while (AcceptSpaced(in, ';')) {
    if (!ReadUriParam(in, uri)) return false;
  }
  SkipGap(in);
  return (!in.Accept('?') || ReadUriHeaders(in, uri)) && ReadEnd(in);
}

template <typename Value>
Value* NewValue(Cursor& in, SipAddrSpec& out) {
  Value* value = nullptr;
  in.New(value);
  // The value is attached before it is decoded, so after a failure the partly filled value can
  // still be reached through `out`.
  out.pValue = value;
  return value;
}

template <typename Value>
bool ReadSubscriber(Cursor& in, SipAddrSpec& out, bool (*decode)(Cursor&, std::string_view, Value&)) {
  Value* const value = NewValue<Value>(in, out);
  // The order matters: the run is taken up to a blank or ">", decoded by itself, and then ReadEnd
  // looks at what stopped it.
  return value != nullptr && decode(in, in.Run(kSubscriberText), *value) && ReadEnd(in);
}

bool ReadUri(Cursor& in, SipAddrSpec& out) {
  constexpr std::string_view kService = "service:";
  SkipGap(in);
  std::string_view scheme = in.Match(MatchScheme);
  if (scheme.empty()) return in.Unexpected() || in.Recode(kSipParseBadUri);
  // The match includes the ":", which is not part of the scheme's name.
  scheme.remove_suffix(1);
  // Tested before the keyword lookup, because this scheme is recognised by two parts, "urn" and
  // "service:". Other urn texts go on to StoreKeyword.
  if (SipParseIsNameEqualNoCase("urn", scheme) && StartsWithNoCase(in.Rest(), kService)) {
    in.Take(kService.size());
    out.iURISchemeType = SipUriScheme::UrnService;
    return ReadSubscriber(in, out, SipDecodeUrnService);
  }
  if (!StoreKeyword(in, scheme, out.iURISchemeType, out.pstrScheme)) return false;

  if (out.iURISchemeType == SipUriScheme::Tel) return ReadSubscriber(in, out, SipDecodeTelUri);
  if (out.iURISchemeType == SipUriScheme::Other) {
    SipString* const text = NewValue<SipString>(in, out);
    // The text behind the scheme is kept as it is, blanks included, and ReadEnd is not called.
    return text != nullptr && in.Store(in.Run(kOpaqueText), *text);
  }
  // Schemes that are neither telephone nor unknown share the SIP grammar.
  SipUri* const uri = NewValue<SipUri>(in, out);
  return uri != nullptr && ReadSipUri(in, *uri);
}

}  // namespace

bool SipDecodeUriBuf(Cursor& in, SipAddrSpec& out) {
  in.UseSites(kWholeTextSites);
  return ReadUri(in, out);
}

bool SipDecodeUri(Cursor& outer, std::string_view text, SipAddrSpec& out) {
  return outer.Nested(text, kUriSyntax, [&](Cursor& in) {
    // Must be set inside the lambda, on the nested cursor, since that is the one ReadUri reports
    // through.
    in.UseSites(kEnclosedSites);
    return ReadUri(in, out);
  });
}

}  // namespace decoder

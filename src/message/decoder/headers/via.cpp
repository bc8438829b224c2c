// Via (RFC 3261, section 20.42), with rport (RFC 3581), alias (RFC 5923) and comp (RFC 3486).
#include <algorithm>

#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/lexer/grammar.h"
#include "message/decoder/uri/host_port.h"

namespace decoder {
namespace {

constexpr Sites kSites = {
    .ulEndOfText = 5672,
    .ulLineEnd = 5646,
    .ulNul = 5768,
    .ulSemi = 4666,
    .ulComma = 4643,
    .ulEqual = 4890,
    .ulSlash = 5151,
    .ulToken = 5507,
    .ulQuoted = 5621,
    .ulBadQuote = 5596,
    .ulOther = 5706,
};
constexpr Line kTtlTooLarge = 4910;
constexpr Line kRepeatedTtlTooLarge = 4918;
constexpr Line kVersionTooLong = 5131;
constexpr Line kPortTooLarge = 5201;
constexpr Line kBadBareIpV6 = 5548;

constexpr size_t kVersionLengthLimit = 8192;

bool IsVersionNumber(std::string_view token) {
  const size_t major = kDigit.Span(token);
  const std::string_view minor = From(token, major + 1);
  // The test that `minor` is not empty must precede token[major], as it proves that this position
  // exists. "2.0" passes; "2", "2." and "2.0.1" do not.
  return major != 0 && !minor.empty() && token[major] == '.' && kDigit.Covers(minor);
}

// protocol "/" version "/" transport. After a numeric version the slash may be missing, and the transport is then
// kept as text whatever it is.
bool ReadSentProtocol(Cursor& in, SipVia& out) {
  std::string_view version;
  if (!ReadKeyword(in, out.iProtocolType, out.pstrProtocolType) || !in.Expect('/') || !in.Token(version)) return false;
  // The longest version accepted has 8191 characters; the check comes before the text is stored.
  if (version.size() >= kVersionLengthLimit) return in.FailWith(kSipFailure, kVersionTooLong);
  if (!in.Store(version, out.strProtocolVersion)) return false;

  auto& [transport, otherText] = out.transport;
  if (in.Separator('/')) return ReadKeyword(in, transport, otherText);
  // "SIP/2.0 UDP" gets here with the version "2.0" and ends as Other with the text "UDP". With the
  // version "2x" the missing slash is an error.
  if (!IsVersionNumber(version)) return in.Unexpected();
  transport = SipTransportType::Other;
  return in.Read(kTokenValue, otherText);
}

// host [":" port]. An IPv6 address has many spellings, and the peer may look for its own in our answers.
bool ReadSentBy(Cursor& in, SipVia& via) {
  SipHostPort& out = via.stSentBy;
  std::string_view text;
  if (!in.Value(kHostValue, text) || !SipDecodeHostPort(in, text, out)) return false;
  // The text as received is kept beside the decoded bytes. This must happen before the port is
  // read, because `text` is then reused for the digits.
  if (out.stHost.iHostType == SipHostType::Ipv6 && !in.Store(text, via.pstrSentByHost)) return false;
  return !in.Separator(':') || (in.Value(kDigitsValue, text) && StorePort(in, text, out.iPort, kPortTooLarge));
}

bool ReadTtl(Cursor& in, SipVia& out) {
  const bool first = in.IsFirst(out.iTtl != kSipNullU32);
  std::string_view digits;
  if (!in.Value(kDigitsValue, digits)) return false;
  const std::optional<uint32_t> ttl = BoundedNumber(digits, UINT8_MAX);
  // A repeated ttl is checked like the first, so 256 fails in either place; only the reported line
  // differs. A valid repeat is dropped.
  if (!ttl) return in.Fail(first ? kTtlTooLarge : kRepeatedTtlTooLarge);
  if (first) out.iTtl = *ttl;
  return true;
}

bool ReadHostOnce(Cursor& in, SipHostPort*& out) {
  const bool first = in.IsFirst(out != nullptr);
  std::string_view host;
  // A repeat must still have the form of a host, but is neither decoded nor stored. If decoding
  // the first one fails, the new object stays in `out` and is released with the rest of the header
  // value.
  return in.Value(kHostValue, host) && (!first || (in.New(out) && SipDecodeHostPort(in, host, *out)));
}

bool ReadMaddr(Cursor& in, SipVia& out) { return ReadHostOnce(in, out.pMaddrHost); }

// An IPv6 address may come with or without its brackets here.
bool ReadReceived(Cursor& in, SipVia& out) {
  SipHostPort*& received = out.pReceivedIP4IP6;
  in.SkipSpace();
  const std::string_view address = in.Rest().substr(0, MatchIpV6Address(in.Rest()));
  if (address.find(':') == std::string_view::npos) return ReadHostOnce(in, received);

  in.Take(address.size());
  // A repeated bare address is consumed but not converted, so its number of groups goes unchecked.
  if (!in.IsFirst(received != nullptr)) return true;
  if (!in.New(received)) return false;
  // A new object is zeroed, and zero does not mean "no port".
  received->iPort = kSipNoPort;
  received->stHost.iHostType = SipHostType::Ipv6;
  // The match above checked only the form: "1:2:3" gets this far and fails here for having too few
  // groups.
  return IpV6FromText(address, received->stHost.aucIpV6Addr) || in.FailWith(kSipParseBadIpV6, kBadBareIpV6);
}

bool ReadRport(Cursor& in, SipVia& out) {
  int32_t port = kSipRportEmpty;
  std::string_view digits;
  // The value is optional: a bare "rport" keeps kSipRportEmpty, but after "=" a valid port is
  // required.
  if (in.Separator('=') && !(in.Value(kDigitsValue, digits) && StorePort(in, digits, port))) return false;
  if (in.IsFirst(out.iRport != kSipRportAbsent)) {
    out.iRport = port;
  } else if (out.iRport == kSipRportEmpty) {
    // Only a bare first rport is changed by a repeat, whatever the repeat holds. If the first one
    // had a port, that port stays.
    out.iRport = kSipRportEmptyRepeated;
  }
  return true;
}

bool ReadAlias(Cursor& in, SipVia& out) {
  // The result is not needed, since the flag ends up set either way; the call is there for the
  // remark on a repeat.
  in.IsFirst(out.bAlias);
  out.bAlias = true;
  return true;
}

// A repeat is dropped without a remark.
bool ReadComp(Cursor& in, SipVia& out) {
  auto& [kind, otherText] = out.stComp;
  std::string_view repeated;
  return kind == SipCompType::None ? ReadKeyword(in, kind, otherText) : in.Token(repeated);
}

constexpr Param<SipVia> kParams[] = {
    {"branch", TextOnce<&SipVia::strBranch, kTokenValue>},
    {"received", ReadReceived},
    {"rport", ReadRport, ParamForm::Name},
    {"ttl", ReadTtl},
    {"maddr", ReadMaddr},
    {"alias", ReadAlias, ParamForm::Name},
    {"comp", ReadComp},
};

// Spelled in any other case, these are generic parameters when they have no value.
constexpr std::string_view kNeedValue[] = {"ttl", "maddr", "branch", "received"};

// sent-protocol sent-by *(";" via-param)
bool ReadVia(Cursor& in, SipVia& out) {
  const auto readOther = [&](std::string_view name) {
    // The comparison is exact, unlike the one used for keywords. Names outside the list, "comp"
    // among them, are kept as generic parameters when they get here.
    if (std::find(std::begin(kNeedValue), std::end(kNeedValue), name) != std::end(kNeedValue)) return in.Fail();
    return ReadGenericParam(in, name, out.pParams, {kTokenOrQuoted});
  };
  if (!ReadSentProtocol(in, out) || !ReadSentBy(in, out)) return false;
  while (in.Separator(';')) {
    if (!ReadParam(in, kParams, out, readOther)) return false;
  }
  return true;
}

}  // namespace

bool SipDecodeVia(Cursor& in, SipViaList& out) {
  // The sites belong to the cursor, so they must be set before ReadList starts reading.
  in.UseSites(kSites);
  return ReadList(in, out, ReadVia);
}

}  // namespace decoder

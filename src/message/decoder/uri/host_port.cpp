/*
 * Turns the text of a host and an optional port into a SipHostPort. MatchHost measures the host
 * without moving the cursor, ReadHost takes that many bytes and converts them, and TakePort and
 * StorePort do the same for the digits after a colon. SipDecodeHostPortBuf runs these steps in a
 * loop until a port, a separator or white space ends the text. The host in `out` has to come in
 * with type None, since that type marks that none has been read yet.
 */
#include "message/decoder/uri/host_port.h"

namespace decoder {
namespace {

constexpr Sites kSites = {.ulNul = 1564, .ulOther = 1502};
constexpr HostSites kHostSites = {.ulBadIpV4 = 1415, .ulBadIpV6 = 1436, .ulNoMemory = 1456};
constexpr Line kBlankLine = 1397;
constexpr Line kPortTooLarge = 1471;

constexpr CharSet kStop("&(),;<>?");

}  // namespace

HostToken MatchHost(std::string_view text) {
  static constexpr CharSet kInHostName = kLabel + ".";
  const char first = ByteAt(text, 0);
  if (first == '[') return {SipHostType::Ipv6, MatchIpV6Reference(text)};

  const size_t address = kDigit.Has(first) ? MatchIpV4Address(text) : 0;
  // A text that starts like an address can still be a name: in "1.2.3.4.example" the byte after
  // the address is a ".", so the name is measured too and wins by length. On a tie the address
  // wins, and with no match the type is Ipv4 with length 0, so callers test the length first.
  const size_t name = kInHostName.Has(ByteAt(text, address)) ? MatchHostName(text) : 0;
  return name > address ? HostToken{SipHostType::Name, name} : HostToken{SipHostType::Ipv4, address};
}

bool ReadHost(Cursor& in, HostToken token, SipHost& out, const HostSites& sites) {
  const std::string_view text = in.Take(token.ulLength);
  // An IPv4 address shares this array and fills just its first kIpV4Bytes bytes.
  const std::span address(out.aucIpV6Addr);
  out.iHostType = token.enType;
  switch (token.enType) {
    case SipHostType::Ipv4:
      return IpV4FromText(text, address.first<kIpV4Bytes>()) || in.FailWith(kSipParseBadIpV4, sites.ulBadIpV4);
    case SipHostType::Ipv6:
      return IpV6FromText(Unwrap(text), address) || in.FailWith(kSipParseBadIpV6, sites.ulBadIpV6);
    default: return in.Store(text, out.pstrHostName, sites.ulNoMemory);
  }
}

bool StorePort(Cursor& in, std::string_view digits, int32_t& out, Line line) {
  const std::optional<uint32_t> port = BoundedNumber(digits, UINT16_MAX);
  if (!port) return in.FailWith(kSipParseBadHostPort, line);
  out = static_cast<int32_t>(*port);
  return true;
}

std::string_view TakePort(Cursor& in) {
  // The digit is checked before the colon is taken, so a colon without a port stays unread.
  if (in.Peek() != ':' || !kDigit.Has(ByteAt(in.Rest(), 1))) return {};
  in.Accept(':');
  return in.Run(kDigit);
}

bool SipDecodeHostPortBuf(Cursor& in, SipHostPort& out) {
  in.UseSites(kSites);
  out.iPort = kSipNoPort;
  while (!in.AtEnd()) {
    const std::string_view rest = in.Rest();
    if (const HostToken host = MatchHost(rest); host.ulLength != 0) {
      if (out.stHost.iHostType != SipHostType::None) return in.Unexpected();
      if (!ReadHost(in, host, out.stHost, kHostSites)) return false;
      continue;
    }
    // A port ends the read, whatever follows its digits.
    if (const std::string_view port = TakePort(in); !port.empty()) return StorePort(in, port, out.iPort, kPortTooLarge);
    // This has to come before the single line end below, which is skipped so that the loop goes on
    // with the next line.
    if (!in.Match(MatchBlankLine).empty()) return in.FailWith(kSipParseEndOfHeaders, kBlankLine);
    if (!in.Take(kStop.Has(rest.front()) ? 1 : MatchLinearSpace(rest)).empty()) return true;
    if (!in.Accept('\n')) return in.Unexpected();
  }
  return true;
}

bool SipDecodeHostPort(Cursor& outer, std::string_view text, SipHostPort& out) {
  return outer.Nested(text, kHostPortSyntax, [&](Cursor& in) { return SipDecodeHostPortBuf(in, out); });
}

}  // namespace decoder

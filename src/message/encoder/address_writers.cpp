/*
 * Writes addresses, hosts and URIs from the message model as text. The IP functions at the top
 * fill a caller's buffer and return the length; the encoder functions below put their pieces into
 * a Writer, which also takes the failures. SipEncAddrSpec writes the scheme and then chooses the
 * writer for the value the URI holds. The SIP and telephone writers put known parameters in a
 * fixed order, whatever order they were read in, and generic ones come from a list. Fields that
 * hold their mark for "absent" are left out.
 */
#include "message/encoder/address_writers.h"

#include <algorithm>
#include <charconv>

#include "base/soft_config.h"
#include "message/decoder/lexer/address_text.h"
#include "message/model/transport_address.h"
#include "platform/util/text.h"

namespace {

constexpr size_t kIpv6Groups = 8;
constexpr size_t kGroupsBeforeIpv4Tail = 6;
constexpr size_t kGroupDigits = 4;
constexpr int kHexadecimal = 16;
constexpr uint16_t kIpv4MappedMark = 0xFFFF;
constexpr uint32_t kQValueDigits = 3;

bool IsZero(uint16_t group) { return group == 0; }

char* WriteGroups(std::span<const uint16_t> groups, bool dropLeadingZeros, char* next) {
  for (size_t i = 0; i < groups.size(); ++i) {
    if (i != 0) *next++ = ':';
    if (dropLeadingZeros) {
      // Four characters are enough for a 16-bit group, so to_chars cannot run out of room. It
      // writes lower-case digits, which are then raised in place; zero gives "0" and 0x0DB8 gives
      // "DB8".
      next =
          std::transform(next, std::to_chars(next, next + kGroupDigits, groups[i], kHexadecimal).ptr, next, AsciiUpper);
    } else {
      // The high byte goes first, and leading zeros stay: 0x0DB8 gives "0DB8".
      SipDsmHexWord(static_cast<uint8_t>(groups[i] >> 8), static_cast<uint8_t>(groups[i]), next);
      next += kGroupDigits;
    }
  }
  return next;
}

// It is the first run of zero groups that is left out, not the longest.
char* WriteShortened(std::span<const uint16_t> groups, char* next) {
  // For 2001:DB8:0:0:0:0:0:1 the run covers groups 2 to 6, so the result is "2001:DB8", "::" and
  // "1". A run of one group is shortened as well, and eight zeros give just "::".
  const auto runStart = std::find_if(groups.begin(), groups.end(), IsZero);
  const auto runEnd = std::find_if_not(runStart, groups.end(), IsZero);
  next = WriteGroups({groups.begin(), runStart}, /*dropLeadingZeros=*/true, next);
  // Without a zero group the first call has written everything, and no "::" may follow.
  if (runStart == groups.end()) return next;
  return WriteGroups({runEnd, groups.end()}, /*dropLeadingZeros=*/true, std::fill_n(next, 2, ':'));
}

// IPv4-mapped or IPv4-compatible.
bool EmbedsIpv4(std::span<const uint16_t> groups) {
  const auto prefix = groups.first(kGroupsBeforeIpv4Tail);
  // Five zero groups must come first, and the sixth decides: zero or FFFF. The last two groups are
  // not looked at, so ::1 qualifies too.
  return std::all_of(prefix.begin(), prefix.end() - 1, IsZero) &&
         (prefix.back() == 0 || prefix.back() == kIpv4MappedMark);
}

}  // namespace

uint32_t SipEncIpv4Text(const uint8_t* address, std::span<char> text) {
  uint32_t length = 0;
  SipDsmIpV4Toa(address, text, length);
  return length;
}

uint32_t SipEncIpv6Text(const uint8_t* address, std::span<char, kSipEncIpv6TextSize> text) {
  uint16_t all[kIpv6Groups];
  // Joins two bytes, high one first, so the groups do not depend on the machine's byte order: 0x20
  // and 0x01 give 0x2001.
  for (size_t i = 0; i < kIpv6Groups; ++i) all[i] = static_cast<uint16_t>(address[2 * i] << 8 | address[2 * i + 1]);
  const bool dottedTail = SipSoftConfigIsOn(SIP_SOFT_CONFIG_IPV6IPV4_FORMAT) && EmbedsIpv4(all);
  // With a dotted tail the last two groups are left out here and written as an IPv4 address below.
  const std::span<const uint16_t> groups(all, dottedTail ? kGroupsBeforeIpv4Tail : kIpv6Groups);

  char* next = SipSoftConfigIsOn(SIP_SOFT_CONFIG_IPV6_SHORT_FORMAT)
                   ? WriteShortened(groups, text.data())
                   : WriteGroups(groups, /*dropLeadingZeros=*/false, text.data());
  if (dottedTail) {
    if (next[-1] != ':') *next++ = ':';
    next += SipEncIpv4Text(address + kSipIpv6Length - kSipIpv4Length, {next, text.data() + text.size()});
  }
  return static_cast<uint32_t>(next - text.data());
}

namespace encoder {
namespace {

void WriteUriParams(Writer& out, const SipUri& uri) {
  if (const SipTransport* transport = uri.pTransport) {
    out.Put(";transport=");
    out.Token<SipTransportType>(transport->iTransportType, transport->pstrTransportType, kSipEncBadUriKind,
                                kSipUriTransportKeywords);
  }
  if (uri.pUser != nullptr) {
    out.Put(";user=");
    out.Token(uri.pUser->iUserType, uri.pUser->pstrUserType, kSipFailure);
  }
  if (uri.pMethod != nullptr) {
    out.Put(";method=");
    out.Token(uri.pMethod->iMethodType, uri.pMethod->pstrMethodType, kSipFailure);
  }
  out.Optional(";tokenized-by=", uri.pStrTokenizedBy);
  // A ttl of 0 is a value and is written.
  if (uri.usTtl != kSipNullU16) out.Put(";ttl=", uint32_t{uri.usTtl});
  if (uri.pMaddr != nullptr) {
    out.Put(";maddr=");
    // Just the host is written, not the port that the record can also hold.
    SipEncHost(out, uri.pMaddr->stHost);
  }
  if (uri.usLr != 0) out.Put(";lr");
  WriteComp(out, uri.stComp);
  SipEncGenericParams(out, uri.pUriParams);
}

void SipEncSipUri(Writer& out, const SipUri& uri) {
  // The password hangs on the user: without a user name neither it nor the "@" is written.
  if (!uri.stUserInfo.strUser.Empty()) {
    out.Put(uri.stUserInfo.strUser);
    out.Optional(":", uri.stUserInfo.pstrPassword);
    out.Put('@');
  }
  SipEncHostPort(out, uri.stHostPort);
  WriteUriParams(out, uri);
  if (const auto headers = SipItems(uri.pUriHeaders); !headers.empty()) {
    out.Put('?');
    out.Join(headers, '&', [&](const SipNameValue& header) { WriteNameValue(out, header); });
  }
}

const SipString& TextOfNumber(const SipPhoneNumber& number) {
  // The text as written is preferred because it still has its separators; the bare digits stand in
  // when it is empty.
  return number.strText.Empty() ? number.strDigits : number.strText;
}

void SipEncTelUri(Writer& out, const SipTelUri& uri) {
  const bool isLocal = uri.iTelNumberType == SipTelNumberType::Local;
  if (!isLocal && uri.iTelNumberType != SipTelNumberType::Global) return;
  const SipTelParams params = uri.pstTelParams != nullptr ? *uri.pstTelParams : SipTelParams{};
  out.Put(TextOfNumber(uri.stPhoneNumber));
  if (params.pstExtension != nullptr) out.Put(";ext=", TextOfNumber(*params.pstExtension));
  SipEncGenericParams(out, params.pParams);
  if (isLocal) {
    // Contexts are written from this list for local numbers alone. The decoder keeps those of a
    // global number among the generic parameters, which are already out by now.
    for (const SipString* context : uri.Items()) out.Optional(";phone-context=", context);
  }
  out.Optional(";isub=", params.pstrIsub);
}

void SipEncUrnService(Writer& out, const SipUrnService& urn) {
  if (urn.strService.Empty()) return out.Fail(kSipEncBadArgument);
  out.Put(urn.strService);
  for (const SipString* subService : urn.Items()) out.Optional(".", subService);
}

void WritePort(Writer& out, int32_t port) {
  // Port 0 is written like other numbers; kSipNoPort is what means "none".
  if (port != kSipNoPort) out.Put(':', static_cast<uint32_t>(port));
}

// An IPv6 reference, "[" address "]", that names the host's address.
bool Spells(std::string_view reference, const SipHost& host) {
  // The size is tested before the brackets, so that an empty text has no first byte read and a
  // lone "[" is not taken as both ends.
  if (host.iHostType != SipHostType::Ipv6 || reference.size() < 2 || reference.front() != '[' ||
      reference.back() != ']') {
    return false;
  }
  uint8_t address[decoder::kIpV6Bytes];
  // Compares the address bytes, not the text, so "[::1]" and "[0:0:0:0:0:0:0:1]" both name the
  // same host.
  return decoder::IpV6FromText(reference.substr(1, reference.size() - 2), address) &&
         std::equal(std::begin(address), std::end(address), host.aucIpV6Addr);
}

// In place, in brackets unless `form` is Bare.
void WriteIpv6(Writer& out, const uint8_t* address, Ipv6Form form) {
  const size_t brackets = form == Ipv6Form::Bare ? 0 : 2;
  out.PutWritten(kSipEncIpv6TextSize + brackets, [&](std::span<char> room) {
    // The address starts one byte in when brackets are wanted. For "::1" the length is 3: "[" goes
    // to 0, the text to 1 to 3, "]" to 4, and 5 bytes are reported.
    const size_t length = SipEncIpv6Text(address, room.subspan(brackets / 2).first<kSipEncIpv6TextSize>());
    if (brackets == 0) return length;
    room.front() = '[';
    room[length + 1] = ']';
    return length + brackets;
  });
}

}  // namespace

void SipEncHost(Writer& out, const SipHost& host, Ipv6Form form) {
  switch (host.iHostType) {
    case SipHostType::Name: return out.Required(host.pstrHostName);
    case SipHostType::Ipv4:
      return out.PutWritten(kSipIpv4TextLength, [&](std::span<char> room) {
        // An IPv4 address sits at the start of the array named for IPv6, where ReadHost puts it.
        return static_cast<size_t>(SipDsmPutIpV4Text(room.data(), host.aucIpV6Addr) - room.data());
      });
    case SipHostType::Ipv6: return WriteIpv6(out, host.aucIpV6Addr, form);
    default: return out.Fail(kSipFailure);
  }
}

void SipEncHostPort(Writer& out, const SipHostPort& hostPort, Ipv6Form form) {
  SipEncHost(out, hostPort.stHost, form);
  WritePort(out, hostPort.iPort);
}

void SipEncHostPortAsSpelled(Writer& out, const SipHostPort& hostPort, const SipString* spelling) {
  // The given spelling is used just when it stands for this very address; otherwise the host is
  // written in the encoder's own form.
  if (!Spells(SipSmView(spelling), hostPort.stHost)) return SipEncHostPort(out, hostPort);
  out.Put(*spelling);
  WritePort(out, hostPort.iPort);
}

void SipEncAddrSpec(Writer& out, const SipAddrSpec& uri) {
  out.Token(uri.iURISchemeType, uri.pstrScheme, kSipEncBadUriKind);
  out.Put(':');
  if (const SipUri* sip = uri.AsSipUri()) return SipEncSipUri(out, *sip);
  if (const SipTelUri* tel = uri.AsTelUri()) return SipEncTelUri(out, *tel);
  if (const SipUrnService* urn = uri.AsUrnService()) return SipEncUrnService(out, *urn);
  // Reached when the value is none of the three kinds above.
  out.Required(uri.AsOtherText());
}

void WriteNameValue(Writer& out, const SipNameValue& param) {
  out.Put(param.strName);
  out.Optional("=", param.strValue);
}

void SipEncGenericParams(Writer& out, const SipGenericParamList* params) {
  for (const SipNameValue* param : SipItems(params)) {
    out.Put(';');
    WriteNameValue(out, *param);
  }
}

void SipEncFraction(Writer& out, uint16_t value, uint32_t digits) {
  // A value of 0x8000 or more is negative as a signed number and writes nothing, not even the
  // point.
  if (static_cast<int16_t>(value) < 0) return;
  // Cuts trailing zeros but keeps one digit: 500 with 3 digits becomes 5 with 1 and gives ".5", 50
  // becomes 5 with 2 and gives ".05", and 0 gives ".0".
  for (; digits > 1 && value % 10 == 0; --digits) value /= 10;
  out.Put('.');
  const size_t start = out.size();
  out.Padded(value, digits);
  // Catches a value too large for its digits: 1234 with 3 digits takes four characters.
  if (out.size() - start > digits) out.Fail(kSipFailure);
}

void WriteQValue(Writer& out, const SipQValue& q) {
  if (q.usQInteger == kSipNullU16) return;
  out.Put(";q=", uint32_t{q.usQInteger});
  SipEncFraction(out, q.usQFraction, kQValueDigits);
}

void WriteNameAddr(Writer& out, const SipString* displayName, const SipAddrSpec& uri, uint32_t uriCode) {
  if (displayName != nullptr) {
    out.Put(*displayName);
    // A name with a quote in it is followed directly by "<"; one without gets a blank to keep the
    // two apart.
    if (displayName->View().find('"') == std::string_view::npos) out.Put(' ');
  }
  out.Put('<');
  const auto writeUri = [&] { SipEncAddrSpec(out, uri); };
  // With kSipOk a failure in the URI keeps its own code; another uriCode is passed to FailAs for
  // it.
  uriCode != kSipOk ? out.FailAs(uriCode, writeUri) : writeUri();
  out.Put('>');
}

}  // namespace encoder

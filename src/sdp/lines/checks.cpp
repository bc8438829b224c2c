/*
 * Judges o= and c= lines by content and stops at the first failure. SdpCheckPduSet walks the
 * descriptions of a set and runs the origin check, the connection check or both on each. Both
 * checks fetch the parsed form of a line, test its network and address types, and then let the
 * address type decide how the address is judged: as IPv4 or a host name for IP4, as plain visible
 * text otherwise.
 */
#include "sdp/lines/checks.h"

#include <algorithm>

#include "sdp/core/codec.h"
#include "sdp/lines/session.h"

namespace {

constexpr uint32_t kFirstMulticastOctet = 224;
constexpr uint32_t kLastMulticastOctet = 239;
constexpr size_t kShortestHostName = 4;

uint32_t CheckClass(std::string_view text, uint32_t charClass, uint32_t mismatch) {
  // Without this test an empty text would pass, as all_of is true for an empty range.
  if (text.empty()) return kSdpBadArgument;
  return std::all_of(text.begin(), text.end(), [=](char c) { return sdp::HasClass(c, charClass); }) ? kSdpOk : mismatch;
}

// A type from the table passes at once. For an unknown one the text must be a token, so an empty
// text fails.
bool IsWellFormed(const SdpToken& type) { return type.IsKnown() || SdpIsTokenStr(type.stText) == kSdpOk; }

// A multicast address needs a TTL and no other address may have one.
uint32_t CheckConnection(const SdpElement<SdpConnection>& line) {
  const SdpConnection* connection = nullptr;
  SIP_TRY(SdpElemGetParsed(&line, connection));
  if (!IsWellFormed(connection->stNetType)) return kSdpBadConnectionNetType;
  if (!IsWellFormed(connection->stAddrType)) return kSdpBadConnectionAddrType;
  if (connection->stAddrType.usId != sdp::addr_type::kIp4) {
    return SdpIsVisibleStr(connection->stAddress) == kSdpOk ? kSdpOk : kSdpBadConnectionAddress;
  }
  uint32_t octet = 0;
  const uint32_t result = SdpParseIpv4(connection->stAddress, octet);
  if (result == kSdpOk) {
    const bool multicast = octet >= kFirstMulticastOctet;
    return octet <= kLastMulticastOctet && multicast == connection->bHasTtl ? kSdpOk : kSdpBadConnectionAddress;
  }
  if (result == kSdpOctetTooLarge || connection->bHasTtl) return result;
  return SdpIsHostName(connection->stAddress) == kSdpOk ? kSdpOk : kSdpBadConnectionAddress;
}

}  // namespace

uint32_t SdpIsVisibleStr(std::string_view text) { return CheckClass(text, sdp::chars::kVisible, kSdpMismatch); }
uint32_t SdpIsDigitStr(std::string_view text) { return CheckClass(text, sdp::chars::kDigit, kSdpBadSyntax); }
uint32_t SdpIsTokenStr(std::string_view text) { return CheckClass(text, sdp::chars::kToken, kSdpMismatch); }

uint32_t SdpIsHostName(std::string_view text) {
  return text.size() >= kShortestHostName ? CheckClass(text, sdp::chars::kHostName, kSdpMismatch) : kSdpBadArgument;
}

uint32_t SdpParseIpv4(std::string_view text, uint32_t& firstOctet) {
  SdpCursor in;
  if (SdpCursorInit(in, text) != kSdpOk) return kSdpBadConnectionAddress;
  std::array<uint32_t, 4> octets{};
  for (uint32_t& octet : octets) {
    const bool first = &octet == &octets.front();
    if (!first && !in.Accept('.')) return kSdpBadConnectionAddress;
    const uint32_t result = sdp::ReadNumber(in, octet);
    // The first and last octets pass on the code of the number reader, the two between give the
    // general address code.
    if (result != kSdpOk) return first || &octet == &octets.back() ? result : kSdpBadConnectionAddress;
  }
  if (!in.AtEnd()) return kSdpBadConnectionAddress;
  if (*std::max_element(octets.begin(), octets.end()) > UINT8_MAX) return kSdpOctetTooLarge;
  firstOctet = octets.front();
  return kSdpOk;
}

uint32_t SdpCheckOrigin(const SdpPdu& pdu) {
  const SdpOrigin* origin = nullptr;
  SIP_TRY(SdpGetSessionOrigin(pdu, origin));
  if (SdpIsDigitStr(origin->stSessionId) != kSdpOk) return kSdpBadOriginSessionId;
  if (!IsWellFormed(origin->stNetType)) return kSdpBadOriginNetType;
  if (!IsWellFormed(origin->stAddrType)) return kSdpBadOriginAddrType;
  if (origin->stAddrType.usId != sdp::addr_type::kIp4) {
    return SdpIsVisibleStr(origin->stAddress) == kSdpOk ? kSdpOk : kSdpBadOriginAddress;
  }
  uint32_t octet = 0;
  const uint32_t result = SdpParseIpv4(origin->stAddress, octet);
  if (result == kSdpOctetTooLarge) return result;
  const bool acceptable = result == kSdpOk ? octet < kFirstMulticastOctet : SdpIsHostName(origin->stAddress) == kSdpOk;
  return acceptable ? kSdpOk : kSdpBadOriginAddress;
}

uint32_t SdpCheckConnections(const SdpPdu& pdu) {
  if (pdu.pstConnection != nullptr) SIP_TRY(CheckConnection(*pdu.pstConnection));
  for (const SdpMediaDesc& media : pdu.stMedia) {
    for (const SdpElement<SdpConnection>& line : media.stConnections) SIP_TRY(CheckConnection(line));
  }
  return kSdpOk;
}

uint32_t SdpCheckPduSet(const SdpPduSet& set, SdpCheck check) {
  // The enumerators run from 1 to 3, so a value cast from 0 or 4 is refused here. The two tests
  // below rely on that: Both differs from either single check and so runs the two.
  if (check < SdpCheck::Origin || check > SdpCheck::Both) return kSdpBadArgument;
  for (const SdpPdu& pdu : set.stPdus) {
    if (check != SdpCheck::Connections) SIP_TRY(SdpCheckOrigin(pdu));
    if (check != SdpCheck::Origin) SIP_TRY(SdpCheckConnections(pdu));
  }
  return kSdpOk;
}

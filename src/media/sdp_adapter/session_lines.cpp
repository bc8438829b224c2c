/*
 * Translates the session-level lines of a body to and from SipcSessionInfo. Writing turns the
 * address into text first, since the o= line needs it even when no c= line is written, and stops
 * at the first line that fails. Reading clears the presence flags, then lets one helper per line
 * fill in what the body has. The address helpers are also open to other callers.
 */
#include "media/sdp_adapter/session_lines.h"

#include <string>

#include "media/capability/address.h"
#include "media/capability/audio_codecs.h"
#include "media/log_failure.h"
#include "platform/util/text.h"
#include "sdp/core/pdu.h"
#include "sdp/lines/session.h"

namespace {

constexpr std::string_view kDefaultUserName = "tavrel";
// The high half is shifted by this: high 1 and low 5 give the session id 4294967301.
constexpr uint32_t kWordBits = 32;  // Of the two halves of the o= session id.

bool IsIp(const SdpConnection& connection) {
  const uint16_t type = connection.stAddrType.usId;
  return connection.stNetType.usId == sdp::net_type::kIn &&
         (type == sdp::addr_type::kIp4 || type == sdp::addr_type::kIp6);
}

// A missing c= line is no failure, and neither is an IP line whose address cannot be parsed: both
// leave bHasConnection false. Only another network or address type fails.
uint32_t SipcSdpAdptGetSessionConnection(const SdpPdu& pdu, SipcSessionInfo& info) {
  const SdpConnection* connection = nullptr;
  if (SdpGetSessionConnection(pdu, connection) != kSdpOk) return kOk;
  if (!IsIp(*connection)) {
    APP_LOG_ERROR("unsupport connection type. net type[%d], addr type[%d]", connection->stNetType.usId,
                  connection->stAddrType.usId);
    return kFailed;
  }
  if (const auto addr = media::AddressOf(*connection)) {
    info.bHasConnection = true;
    info.enNetType = SIP_D_NET_TYPE_IN;
    info.stAddr = *addr;
  }
  return kOk;
}

// The first b= line counts, whatever its type.
void SipcSdpAdptGetSessionBandWidth(const SdpPdu& pdu, SipcSessionInfo& info) {
  const SdpBandwidth* line = nullptr;
  if (SdpGetSessionBandwidth(pdu, 0, line) != kSdpOk) return;
  const SdpToken& type = line->stType;
  // The type is also compared by its text, so a TIAS line counts as bits even if its id is not
  // kTias.
  const bool inBits = type.usId == sdp::bandwidth::kTias || type.stText.View() == "TIAS";
  info.bHasBandWidth = true;
  // The field holds kbit/s, so a value in bits is divided, dropping the remainder. Other types are
  // stored as they stand, with only a warning unless they are CT.
  info.ulBandWidth = inBits ? line->ulValue / media::kKilo : line->ulValue;
  if (type.usId == sdp::bandwidth::kCt) {
    APP_LOG_DEBUG("ssn CT[bw=%u].", info.ulBandWidth);
  } else if (type.IsKnown()) {
    APP_LOG_WARNING("Unsupported bandwidth type.[hasbw: %u, bw: %u].", info.bHasBandWidth, info.ulBandWidth);
  } else {
    APP_LOG_WARNING("Unknow Bw[ bw=%u].", info.ulBandWidth);
  }
}

// Copies the value if the body has exactly "a=<name>:<value>".
bool TakeMarker(const SdpPdu& pdu, std::string_view name, std::string_view value, std::span<char> field) {
  // Names and values are compared in exact letter case. A line with the right name but another
  // value is passed over, so a later exact one still counts.
  for (const SdpElement<SdpAttr>& element : pdu.stAttrs) {
    const SdpAttr& attr = element.stValue;
    if (element.IsParsed() && attr.enKind == SdpValueKind::Text && attr.stName.stText.View() == name &&
        attr.stText.View() == value) {
      return CopyText(field, value);
    }
  }
  return false;
}

// Only the first line that has a value is considered. An id that would leave no room for the
// terminating null is not copied, and the field keeps its earlier content.
void SipcSdpAdptGetSessionAttrConfId(const SdpPdu& pdu, SipcSessionInfo& info) {
  for (const SdpElement<SdpAttr>& element : pdu.stAttrs) {
    const SdpStr* id = element.IsParsed() ? element.stValue.RecordOf<SdpStr>(sdp::attr::kConfId) : nullptr;
    if (!id) continue;
    if (id->ulLen < sizeof info.aszConfId) CopyText(info.aszConfId, *id);
    APP_LOG_DEBUG("Confid = %s.", info.aszConfId);
    return;
  }
}

void SipcSdpAdptGetSessionAttrConfCtrl(const SdpPdu& pdu, SipcSessionInfo& info) {
  if (TakeMarker(pdu, "confctrl", "yeb", info.aszConfCtrl)) APP_LOG_DEBUG("Confctrl = %s", info.aszConfCtrl);
}

void SipcSdpAdptGetSessionAttrConferenceinfo(const SdpPdu& pdu, SipcSessionInfo& info) {
  if (TakeMarker(pdu, "Conference-Info", "Conf-serv/3GPP", info.aszConferenceInfo)) {
    APP_LOG_DEBUG("Conferenceinfo = %s", info.aszConferenceInfo);
  }
}

}  // namespace

// Any version other than IPv4 counts as IPv6.
uint16_t media::AddrTypeOf(const SipcIpAddr& addr) {
  return addr.enVersion == SIP_E_MEDIA_IPV4 ? sdp::addr_type::kIp4 : sdp::addr_type::kIp6;
}

// The type on the line chooses the parser, so an IPv6 address on a line marked IP4 is not tried as
// IPv6.
std::optional<SipcIpAddr> media::AddressOf(const SdpConnection& connection) {
  if (!IsIp(connection)) {
    APP_LOG_ERROR(" ip version error[%d]", connection.stAddrType.usId);
    return std::nullopt;
  }
  const std::string_view text = connection.stAddress;
  const auto addr =
      ParseAddress(connection.stAddrType.usId == sdp::addr_type::kIp4 ? SIP_E_MEDIA_IPV4 : SIP_E_MEDIA_IPV6, text);
  if (!addr) APP_LOG_ERROR("ZELM_Inet_Pton error. aucIpv6Str = %.*s", TEXT_ARGS(text));
  return addr;
}

uint32_t SipcSdpAdptSetSessionInfo(SdpPdu& pdu, const SipcSessionInfo& info) {
  // Without a connection a default address stands in for the o= line, and the c= line is left out
  // below.
  const SipcIpAddr addr = info.bHasConnection ? info.stAddr : SipcIpAddr{};
  const std::string addrText = SipcSdpAdptChangeIpToStr(addr);
  if (addrText.empty()) {
    APP_LOG_ERROR("unsupported addr type: %u", addr.enVersion);
    return kFailed;
  }
  const uint16_t addrType = media::AddrTypeOf(addr);
  const std::string_view user = info.aszUserName[0] != '\0' ? TextOf(info.aszUserName) : kDefaultUserName;

  SdpSetSessionVersion(pdu, 0);
  // The high half is widened to 64 bits before the shift, as shifting a 32-bit value by 32 is
  // undefined.
  SIP_TRY(LOG_IF_FAILED(
      "set o = line failed! return [%u] .",
      SdpSetSessionOrigin(pdu, user, std::to_string(uint64_t{info.ulSessionIdHigh} << kWordBits | info.ulSessionId),
                          std::to_string(info.ulSessionVersion), sdp::net_type::kIn, addrType, addrText)));
  // SDP requires an s= line, and "-" is the customary value for a session without a name.
  SIP_TRY(LOG_IF_FAILED("set s = line failed! return [%u] .", SdpSetSessionName(pdu, "-")));
  if (info.bHasConnection) SIP_TRY(SdpSetSessionConnection(pdu, sdp::net_type::kIn, addrType, addrText));
  // Written as CT in kbit/s, whatever type a peer's line had when the value was read.
  if (info.bHasBandWidth == 1) {
    SIP_TRY(LOG_IF_FAILED(" set <b = >line failed! return [%u] .",
                          SdpSetSessionBandwidth(pdu, sdp::bandwidth::kCt, info.ulBandWidth)));
  }
  return LOG_IF_FAILED(" set <t = >line failed! return [%u] .",
                       SdpSetSessionTime(pdu, info.ulStartTime, info.ulStopTime));
}

uint32_t SipcSdpAdptGetSessionInfo(const SdpPdu& pdu, SipcSessionInfo& info) {
  // The helpers return without touching these flags when their line is absent, so values from an
  // earlier body must be cleared first.
  info.bHasBandWidth = info.bHasConnection = false;
  info.ulSessionId = info.ulSessionIdHigh = info.ulSessionVersion = info.ulStartTime = info.ulStopTime = 0;
  // The only step that can fail. It runs first, so after a failure the bandwidth and attributes
  // have not been read.
  SIP_TRY(SipcSdpAdptGetSessionConnection(pdu, info));
  SipcSdpAdptGetSessionBandWidth(pdu, info);
  SipcSdpAdptGetSessionAttrConfId(pdu, info);
  SipcSdpAdptGetSessionAttrConfCtrl(pdu, info);
  SipcSdpAdptGetSessionAttrConferenceinfo(pdu, info);
  return kOk;
}

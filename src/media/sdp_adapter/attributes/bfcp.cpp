#include "media/sdp_adapter/attributes/bfcp.h"

#include <string>

#include "media/log_failure.h"
#include "media/sdp_adapter/scanner.h"
#include "sdp/extensions/bfcp.h"
#include "sdp/lines/attributes.h"

using media::AttrIn;
using media::MediaOut;
using media::sipcSdpAtol;

// The host's records hold the library's token ids as they are.
static_assert(+SIP_E_BFCP_TCP == +sdp::protocol::kTcpBfcp && +SIP_E_BFCP_UDP_TLS == +sdp::protocol::kUdpTlsBfcp);
static_assert(+SIP_E_BFCP_ROLE_BOTH == +sdp::floor_role::kClientAndServer);
static_assert(+SIP_E_SETUP_HOLDCONN == +sdp::setup::kHoldconn && +SIP_E_FINGERPRINT_MD2 == +sdp::hash::kMd2);

namespace {

constexpr const char* kHashNames[] = {"UNKNOWN", "SHA1", "SHA224", "SHA256", "SHA384", "SHA512", "MD5"};

void sipcsdpBfcpFingerType(uint16_t hash) {
  if (hash < std::size(kHashNames)) {
    APP_LOG_DEBUG("SDP_ATTR_FINGERPRINT_%s", kHashNames[hash]);
  } else {
    APP_LOG_DEBUG("un-support type %u", hash);
  }
}

void WriteIdentity(MediaOut line, const SipBfcpParam& param) {
  if (const std::string_view text = TextOf(param.aszFingerprint); text.empty()) {
    APP_LOG_WARNING("no fingerprint");
  } else {
    NoteFailure(
        "SdpSetMediaAttrFingerPrintParam",
        SdpSetMediaAttrFingerPrintParam(line.pdu, line.usIndex, {SdpToken::Of(sdp::hash::kSha1), SdpStr::Of(text)}));
  }
  NoteFailure("SdpSetMediaAttrConfId", SdpSetMediaAttrConfId(line.pdu, line.usIndex, std::to_string(param.ulConfId)));
  NoteFailure("SdpSetMediaAttrUserId", SdpSetMediaAttrUserId(line.pdu, line.usIndex, std::to_string(param.ulUserId)));
}

void WriteFloor(MediaOut line, const SipBfcpParam& param) {
  if (param.ulFloorId != 0 && param.ulStreamId != 0) {
    const std::string stream = std::to_string(param.ulStreamId);
    const std::string_view streams[] = {stream};
    NoteFailure("SdpSetMediaAttrFloorIdAttrib",
                SdpSetMediaAttrFloorIdAttrib(line.pdu, line.usIndex, std::to_string(param.ulFloorId),
                                             sdp::floor_keyword::kMstrm, streams));
  }
  if (param.ulFloorCtrl != 0) {
    const SdpToken roles[] = {SdpToken::Of(static_cast<uint16_t>(param.ulFloorCtrl))};
    NoteFailure("SdpSetMediaAttrFloorCtrlAttrib", SdpSetMediaAttrFloorCtrlAttrib(line.pdu, line.usIndex, roles));
  }
}

// "c-only s-only" is the same as "c-s".
uint32_t RoleOf(const SdpList<SdpToken>& roles) {
  uint32_t role = 0;
  for (uint16_t nth = 0; nth < std::min<uint16_t>(roles.usCount, 2); ++nth) role |= roles[nth].usId;
  return role;
}

void ReadAttribute(AttrIn attr, SipBfcpParam& param) {
  const SdpAttr& value = attr.Attr();
  std::string_view text;
  if (SdpGetMediaAttrConfId(attr.pdu, attr.usMedia, attr.usIndex, text) == kSdpOk) {
    param.ulConfId = sipcSdpAtol(text);
  } else if (SdpGetMediaAttrUserId(attr.pdu, attr.usMedia, attr.usIndex, text) == kSdpOk) {
    param.ulUserId = sipcSdpAtol(text);
  } else if (const auto* floor = attr.As<SdpFloorId>(sdp::attr::kFloorId)) {
    param.ulFloorId = sipcSdpAtol(floor->stFloorId);
    if (const SdpStr* stream = floor->stStreams.Find(0)) param.ulStreamId = sipcSdpAtol(*stream);
  } else if (const auto* roles = attr.As<SdpList<SdpToken>>(sdp::attr::kFloorCtrl)) {
    param.ulFloorCtrl = RoleOf(*roles);
  } else if (const auto* fingerprint = attr.As<SdpFingerprint>(sdp::attr::kFingerprint)) {
    param.enFingerprintHash = fingerprint->stHash.usId;
    CopyText(param.aszFingerprint, fingerprint->stFingerprint);
    sipcsdpBfcpFingerType(param.enFingerprintHash);
  } else if (value.enKind == SdpValueKind::Token) {
    if (attr.Id() == sdp::attr::kSetup) param.ulSetup = value.usToken;
    if (attr.Id() == sdp::attr::kConnection) param.ulConnection = value.usToken;
  }
}

uint32_t WriteToken(MediaOut line, uint16_t id, uint32_t token) {
  return token == 0 ? kOk : SdpSetMediaDescAttrToken(line.pdu, line.usIndex, id, static_cast<uint16_t>(token));
}

}  // namespace

bool media::IsBfcpLine(MediaIn line) {
  const uint16_t protocol = line.Transport().stProtocol.usId;
  return line.MediaType() == sdp::media_type::kApplication && protocol >= sdp::protocol::kTcpBfcp &&
         protocol <= sdp::protocol::kUdpTlsBfcp;
}

uint32_t SipcSdpAdptSetTcpSetupAndConnection(MediaOut line, uint32_t setup, uint32_t connection) {
  SIP_TRY(LOG_IF_FAILED("creat Setup line failed.ErrorCode[%u]", WriteToken(line, sdp::attr::kSetup, setup)));
  return LOG_IF_FAILED("creat Connection line failed.ErrorCode[%u]",
                       WriteToken(line, sdp::attr::kConnection, connection));
}

void SipSdpEncodeBfcpParam(SdpPdu& pdu, const SipBfcpParam& param) {
  APP_LOG_DEBUG("ulTransType = %u, ulSetup:%u", param.ulTransType, param.ulSetup);
  constexpr SipcFmt kAnyFormat[] = {{.usPayloadType = sdp::format::kAny, .bIsToken = true}};
  MediaOut line{pdu};
  const auto protocol = static_cast<uint16_t>(param.ulTransType);
  if (SipcSdpAdptSetMediaDesc(line, sdp::media_type::kApplication, protocol, param.usPort, kAnyFormat) != kOk) return;
  if (param.ulConfId != 0 && param.ulUserId != 0) WriteIdentity(line, param);
  WriteFloor(line, param);
  if (LOG_IF_FAILED("SdpSetMediaAttrSetup %u", WriteToken(line, sdp::attr::kSetup, param.ulSetup)) != kOk ||
      LOG_IF_FAILED("SdpSetMediaAttrConnection %u", WriteToken(line, sdp::attr::kConnection, param.ulConnection)) !=
          kOk) {
    return;
  }
  if (param.bHasOwnAddr == 1) NoteFailure("SipcSdpAdptSetMediaAddr", SipcSdpAdptSetMediaAddr(line, param.stAddr));
}

SipBfcpParam SipSdpDecodeBfcpParam(media::MediaIn line) {
  SipBfcpParam param{.ulTransType = line.Transport().stProtocol.usId,
                     .stAddr = SipcSdpAdptGetMediaAddr(line).value_or(SipcIpAddr{}),
                     .usPort = line.Port()};
  for (const AttrIn attr : line.Attrs()) {
    if (attr.IsParsed()) ReadAttribute(attr, param);
  }
  return param;
}

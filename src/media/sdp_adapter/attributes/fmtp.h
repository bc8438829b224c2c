// What the writers and readers of a=fmtp have in common.
#pragma once

#include "host/log.h"
#include "media/sdp_adapter/media_lines.h"
#include "sdp/lines/fmtp.h"

namespace media {

// An a=fmtp that is being written; the library's parameter setters take its three fields first.
struct FmtpOut {
  SdpPdu& pdu;
  uint16_t usMedia;
  uint16_t usIndex = kSdpAppend;

  explicit FmtpOut(MediaOut line) : pdu(line.pdu), usMedia(line.usIndex) {}

  // Appends the attribute, without parameters yet.
  uint32_t Open(uint16_t payloadType, uint16_t codec) {
    const uint32_t result = SdpSetMediaDescAttrFmtp(pdu, usMedia, payloadType, codec, &usIndex);
    if (result != kOk)
      APP_LOG_ERROR("SdpSetMediaDescAttrFmtp Fail.Media[%u] Pt[%u] ERR[%u].", usMedia, payloadType, result);
    return result;
  }

  template <typename Setter, typename... Arguments>
  uint32_t Add(Setter setter, const Arguments&... arguments) const {
    uint16_t position = kSdpAppend;
    return setter(pdu, usMedia, usIndex, arguments..., &position);
  }
};

// The parameters of a parsed a=fmtp whose codec has name=value pairs.
inline std::vector<const SdpFmtpParam*> FmtpParams(AttrIn attr, uint16_t codec) {
  std::vector<const SdpFmtpParam*> params;
  uint16_t count = 0;
  if (SdpGetFmtpValSetCount(attr.pdu, attr.usMedia, attr.usIndex, codec, count) != kSdpOk) {
    APP_LOG_ERROR(" get fmtp item count failed .");
  }
  for (uint16_t nth = 0; nth < count; ++nth) {
    const SdpFmtpParam* param = nullptr;
    if (SdpGetFmtpValSetItem(attr.pdu, attr.usMedia, attr.usIndex, codec, nth, param) == kSdpOk)
      params.push_back(param);
  }
  return params;
}

inline std::optional<uint32_t> NumberOf(const SdpFmtpParam& param) {
  return param.enKind == SdpValueKind::Number ? std::optional(param.ulNumber) : std::nullopt;
}

inline std::string_view TextOfParam(const SdpFmtpParam& param) {
  return param.enKind == SdpValueKind::Text ? param.stText.View() : std::string_view();
}

// The format of the m= line that an a=rtpmap, a=fmtp or a=rtcp-fb is about, or null.
inline SipcFmt* FindFormat(SipcFmtList& formats, SdpNumOrToken named) {
  return named.enKind == SdpFormatKind::Number ? FindFormat(formats, named.usValue) : nullptr;
}

}  // namespace media

// a=rtcp-fb (RFC 4585) with the codec control messages of RFC 5104.
#pragma once

#include "sdp/core/cursor.h"
#include "sdp/lines/fmtp.h"

// clang-format off
namespace sdp::feedback {
enum : uint16_t { kAck = 1, kNack, kTrrInt, kCcm };
}
namespace sdp::feedback_param {
enum : uint16_t { kApp = 1, kRpsi, kPli, kSli, kFir, kTmmbr, kTstr, kVbcm, kSmaxpr };
}
// clang-format on

struct SdpRtcpFbParam {
  SdpToken stName;
  bool bHasValue;
  SdpStr stValue;             // The rest of the line; for ccm tmmbr, the digits of smaxpr.
  SdpNumbers stMessageTypes;  // Of ccm vbcm.

  static SdpRtcpFbParam Of(uint16_t name) { return {SdpToken::Of(name), false, {}, {}}; }
  static SdpRtcpFbParam Of(uint16_t name, std::string_view value) {
    return {SdpToken::Of(name), true, SdpStr::Of(value), {}};
  }
  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stName, stValue, stMessageTypes); }
};

struct SdpRtcpFb {
  SdpNumOrToken stFormat;  // sdp::format::kAny stands for "*".
  SdpToken stType;
  uint32_t ulTrrInterval;    // Milliseconds; of trr-int.
  SdpRtcpFbParam* pstParam;  // Of every other type; may be null.
};

uint32_t SdpRegRFC4585RtcpFb(SdpCase letterCase);

// kSdpNoSuchItem for anything but a parsed a=rtcp-fb.
uint32_t SdpGetMediaAttrRtcpFb(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpRtcpFb*& feedback);

// Only ccm needs a parameter. Without one, an a=rtcp-fb at the position keeps its own if that suits the new type.
uint32_t SdpSetMediaAttrRtcpFbEx(SdpPdu& pdu, uint16_t media, SdpNumOrToken format, const SdpToken& type,
                                 const SdpRtcpFbParam* param, uint16_t* position = nullptr);

// The same, with the interval for the type trr-int.
uint32_t SdpSetMediaAttrRtcpFb(SdpPdu& pdu, uint16_t media, SdpNumOrToken format, const SdpToken& type,
                               const SdpRtcpFbParam* param, uint32_t trrInterval, uint16_t* position = nullptr);

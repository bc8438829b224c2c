// Takes a peer's SDP to the answer and the channel records, and as the answer to an offer of ours. The library must
// be able to read back every answer that it writes. The input's length picks the SRTP policy and the compare mode.
#include <ucsip/ucsip.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "media/channel/settings.h"
#include "support/media_call.h"

namespace {

// Formats every record, so that the sanitizers see its arguments.
void Log(const char*, uint32_t, const char*, const char*, uint32_t, const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
}

uint32_t GivePorts(uint32_t, uint32_t media, const SipcIpAddr*, uint16_t* rtp, uint16_t* rtcp) {
  *rtp = 4000 + 2 * media;
  *rtcp = *rtp + 1;
  return 0;
}

uint32_t Open(uint32_t, const SipChanParam* param) {
  const SipChanVideoParam& video = param->u.stVideo;
  const bool audio = param->enMedia == SIP_E_MEDIA_AUDIO;
  if ((audio ? param->u.stAudio.ulPayloadType : video.ulPayloadType) > 127) std::abort();
  if (!audio && (video.usPayloadCount > SIP_D_MAX_RX_PAYLOADS || video.ulLayerCount > SIP_D_MAX_EC_LAYERS))
    std::abort();
  return 0;
}

HostCaps StartLibrary() {
  const SipCallFnS table = {.pfnOpenChannel = Open, .pfnGetLocalRtpPort = GivePorts};
  SIP_RegSipCallFnS(&table);
  SIP_RegistLogFun(Log);
  if (SipChanInit() != SIP_E_OK || SipSdpInit() != SIP_E_OK) std::abort();
  HostCaps caps;
  caps.AllAudio().H264().H264(SIP_E_H264_PROFILE_HIGH, 40).H263(SIP_E_H263_CIF, 115).H263(SIP_E_H263_QCIF, 115);
  caps.H263Custom(640, 480).H264Ec().AuxH264()->stRdc.ucFlags = SIP_D_RDC_H224;
  return caps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const HostCaps caps = StartLibrary();
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  SipChanSetSrtpEncryptType(size % 2 ? SIP_E_ENCRYPT_OPTIONAL : SIP_E_ENCRYPT_NONE);
  SipChanSetCompareMode(size % 3 ? SIP_E_COMPARE_COMMON : SIP_E_COMPARE_LOCAL);

  MediaCall callee(1);
  if (const std::string answer = callee.Answer(body, caps); !answer.empty()) {
    SipChanOpenLogicChannel(callee.id);
    if (MediaCall(2).ReceiveOffer(answer) != SIP_E_OK) std::abort();
  }
  // A re-offer on the peer's lines, or a first offer if they could not be read.
  callee.Offer(caps);
  if (callee.ReceiveAnswer(body) == SIP_E_OK) SipChanOpenLogicChannel(callee.id);
  return 0;
}

/*
 * Turns H.264 capabilities into the rtpmap and fmtp of a media line, and a received fmtp back into
 * a capability. Both readers, for parsed and for textual parameters, collect into a local
 * SIPC_CAP_H264_S and hand it to one shared step, which picks the slot in SIPC_CAP_VIDEO_S by
 * profile, fills it once and links the format to it through enCapId. The writer finds the slot by
 * that enCapId, so a format has to be linked before it can be written. One table of optional
 * limits serves the writer and both readers.
 */
#include "media/sdp_adapter/attributes/h264.h"

#include <string>

#include "media/capability/text_writer.h"
#include "media/sdp_adapter/attributes/fmtp.h"
#include "media/sdp_adapter/scanner.h"
#include "platform/crypto/base64.h"
#include "sdp/codecs/h264.h"

using media::FmtpOut;

namespace {

constexpr uint8_t kInterleavedMode = 2;

// Ties one optional limit to its field. The writer and the parsed reader go by usParam, the text
// reader by name. An empty field means that the parameter was absent, which keeps it apart from a
// limit of 0.
struct Limit {
  uint16_t usParam;
  std::string_view name;
  const char* pcLogName;
  std::optional<uint32_t> SIPC_CAP_H264_S::*pulValue;
};

// In the order in which they are written.
constexpr Limit kLimits[] = {
    {sdp::h264::kMaxCpb, "max-cpb", "MaxCpb", &SIPC_CAP_H264_S::ulMaxCpb},
    {sdp::h264::kMaxMbps, "max-mbps", "MaxMbps", &SIPC_CAP_H264_S::ulMaxMbps},
    {sdp::h264::kMaxFs, "max-fs", "MaxFs", &SIPC_CAP_H264_S::ulMaxFs},
};

// ---- Writing ----

uint32_t Checked(const FmtpOut& fmtp, const char* name, uint32_t result) {
  if (result != kOk) {
    APP_LOG_ERROR("SdpSetAttrFmtpH264%s Fail.Media[%u] Index[%u].ERR[%u].", name, fmtp.usMedia, fmtp.usIndex, result);
  }
  return result;
}

uint32_t WriteNumber(const FmtpOut& fmtp, const char* name, uint16_t param, uint32_t value) {
  return Checked(fmtp, name, fmtp.Add(SdpSetAttrFmtpH264NumParam, param, 0u, UINT32_MAX, value));
}

uint32_t WriteText(const FmtpOut& fmtp, const char* name, uint16_t param, std::string_view text) {
  return Checked(fmtp, name, fmtp.Add(SdpSetAttrFmtpH264StrParam, param, text));
}

std::string ToBase64(const SipcParameterSet& set) { return JOV_BASE64Encode({set.begin(), set.size()}); }

// ---- Reading ----

void SipcSdpAdptGetH264ProfileLevel(std::string_view hex, SIPC_CAP_H264_S& h264) {
  // For "42E01F" the profile is 0x42 and usLevel is 0xE0 << 8 | 0x1F = 0xE01F, so the middle byte
  // travels in the upper half of usLevel and the writer's %.4X gives it back.
  h264.ucProfile = media::HexByteAt(hex, 0);
  h264.usLevel = static_cast<uint16_t>(media::HexByteAt(hex, 2) << 8 | media::HexByteAt(hex, 4));
}

// Text that cannot be decoded gives an empty set, and the writer then leaves out both sets.
SipcParameterSet FromBase64(std::string_view text) {
  SipcParameterSet set;
  for (const char byte : JOV_BASE64Decode(text).value_or("")) set.Add(byte);
  return set;
}

// Takes the first two items of the comma list by position: "A,B,C" gives A as SPS and B as PPS,
// and C is ignored. Without a first item the capability stays as it was.
void ReadParameterSets(std::string_view text, SIPC_CAP_H264_S& h264) {
  media::Scanner in(text);
  const std::string_view sps = in.Until(",");
  const std::string_view pps = in.Match(",") ? in.Until(",") : "";
  if (sps.empty()) {
    APP_LOG_WARNING("SipcSdpAdptGetMediaDescFmtpH264 get SproParmSets fail.ulRet[%#x]", kSdpNoSuchItem);
    return;
  }
  APP_LOG_DEBUG(" get aucSPS[%.*s],aucPPS[%.*s], fun kiv_sscanf_s return[%d]", TEXT_ARGS(sps), TEXT_ARGS(pps),
                pps.empty() ? 1 : 2);
  h264.stSps = FromBase64(sps);
  h264.stPps = FromBase64(pps);
  APP_LOG_DEBUG(" get SPSLEN[%zu],PPSLEN[%zu]", h264.stSps.size(), h264.stPps.size());
}

void sipcSdpAdptGetH264CapDetail(media::AttrIn fmtp, SIPC_CAP_H264_S& h264) {
  for (const SdpFmtpParam* param : media::FmtpParams(fmtp, sdp::fmtp::kH264)) {
    const auto number = media::NumberOf(*param);
    switch (param->usId) {
      case sdp::h264::kProfileLevelId: SipcSdpAdptGetH264ProfileLevel(media::TextOfParam(*param), h264); break;
      case sdp::h264::kSpropParameterSets: ReadParameterSets(media::TextOfParam(*param), h264); break;
      // 0 stands for a missing rate, which sipcSdpAdptCopyH264Cap replaces by its default.
      case sdp::h264::kMaxBr: h264.ulMaxBr = number.value_or(0); break;
      case sdp::h264::kPacketizationMode: h264.ucPacketMode = static_cast<uint8_t>(number.value_or(0)); break;
      default:
        if (const auto* limit = std::ranges::find(kLimits, param->usId, &Limit::usParam); limit != std::end(kLimits)) {
          h264.*limit->pulValue = number;
        } else {
          APP_LOG_WARNING(" unsupported fmtp para [%u]of H264 .", param->usId);
        }
    }
  }
}

// Keeps what was read if it is the first of its profile.
void sipcSdpAdptCopyH264Cap(SIPC_CAP_H264_S h264, uint32_t defaultRate, SipcFmt& format, SIPC_CAP_VIDEO_S& video) {
  const SipcCapId id = media::H264CapOfProfile(h264.ucProfile);
  if (id == media::kNoCap) {
    APP_LOG_WARNING(" unsupported H264[ucProfile:%u].", h264.ucProfile);
    return;
  }
  SIPC_CAP_H264_S& slot = video.H264(id);
  // A second format of the same profile leaves both the slot and its own enCapId untouched.
  if (slot.bPresent) {
    APP_LOG_DEBUG("264 base need to combination .");
    return;
  }
  h264.bPresent = true;
  h264.usPayloadType = format.usPayloadType;
  // The mode comes from the peer, so it is checked before it serves as an index.
  if (h264.ucPacketMode < SIP_D_H264_PACKET_MODES) h264.ausPayloadTypeByMode[h264.ucPacketMode] = format.usPayloadType;
  if (h264.ulMaxBr == 0) h264.ulMaxBr = defaultRate;
  slot = h264;
  format.enCapId = id;
}

}  // namespace

uint32_t SipcSdpAdptSetVideoDescAttrH264(media::MediaOut line, const SipcFmt& format, const SIPC_CAP_VIDEO_S& video) {
  const SIPC_CAP_H264_S& h264 = video.H264(format.enCapId);
  // The two baseline capabilities fix the mode by their id; for the other profiles the stored mode
  // counts.
  uint8_t mode = h264.ucPacketMode;
  if (format.enCapId == SIPC_CAP_H264P_BASE) mode = 0;
  if (format.enCapId == SIPC_CAP_H264P_BASE_EXT) mode = 1;

  FmtpOut fmtp(line);
  SIP_TRY(media::WriteRtpmap(line, format, media::kVideoClock));
  SIP_TRY(fmtp.Open(format.usPayloadType, sdp::fmtp::kH264));
  char profileLevel[sizeof "42E01F"];
  media::TextWriter(profileLevel).Add("%.2X%.4X", h264.ucProfile, h264.usLevel);
  SIP_TRY(WriteText(fmtp, "ProfLevelId", sdp::h264::kProfileLevelId, profileLevel));
  if (mode < kInterleavedMode) SIP_TRY(WriteNumber(fmtp, "MaxBr", sdp::h264::kMaxBr, h264.ulMaxBr));
  for (const Limit& limit : kLimits) {
    if (const auto value = h264.*limit.pulValue) SIP_TRY(WriteNumber(fmtp, limit.pcLogName, limit.usParam, *value));
  }
  if (!h264.stSps.empty() && !h264.stPps.empty()) {
    const std::string sets = ToBase64(h264.stSps) + ',' + ToBase64(h264.stPps);
    APP_LOG_DEBUG("SipcBase64Encode stSpropSetsStr : %s", sets.c_str());
    SIP_TRY(WriteText(fmtp, "SproParmSets", sdp::h264::kSpropParameterSets, sets));
  }
  // Mode 0 is what RFC 6184 assumes when the parameter is absent, so it is not written.
  return mode == 0 ? kOk : WriteNumber(fmtp, "PkgMode", sdp::h264::kPacketizationMode, 1);
}

void SipcSdpAdptGetMediaDescFmtpH264(media::AttrIn fmtp, SipcFmt& format, SIPC_CAP_VIDEO_S& video) {
  SIPC_CAP_H264_S h264;
  sipcSdpAdptGetH264CapDetail(fmtp, h264);
  sipcSdpAdptCopyH264Cap(h264, video.H264(media::H264CapOfProfile(h264.ucProfile)).ulMaxBr, format, video);
  // The copy step works on its own copy, so h264.ulMaxBr is still the rate that the line stated,
  // or 0, and not the default. It is taken over only while the video has no rate yet.
  if (video.ulMaxBitRate == 0) video.ulMaxBitRate = h264.ulMaxBr;
}

void SipcSdpAdptDecodeFmtpH264AttrString(std::string_view text, SipcFmt& format, SIPC_CAP_VIDEO_S& video) {
  SIPC_CAP_H264_S h264;
  media::Scanner in(text);
  // Taken here because __func__ inside the lambda would name its operator().
  const char* const function = __func__;
  in.Repeat([&] {
    if (in.MatchParam("profile-level-id")) SipcSdpAdptGetH264ProfileLevel(in.Until(";"), h264);
    in.ReadParam("packetization-mode", h264.ucPacketMode);
    if (in.ReadParam("max-br", h264.ulMaxBr))
      HOST_LOG_AS(kAppLogModule, SIP_E_LOG_DEBUG, function, "max-br[%u]", h264.ulMaxBr);
    for (const Limit& limit : kLimits) {
      if (uint32_t value = 0; in.ReadParam(limit.name, value)) {
        h264.*limit.pulValue = value;
        HOST_LOG_AS(kAppLogModule, SIP_E_LOG_DEBUG, function, "%.*s[%u]", TEXT_ARGS(limit.name), value);
      }
    }
  });
  // This may be the a=fmtp of any codec that the library does not know.
  if (h264.ucProfile == 0) return;
  APP_LOG_DEBUG("====stH264Caps====\r\n====Profile[%.2x] Level[%.4x] payload[%d] Rate[%u]=====\r\n", h264.ucProfile,
                h264.usLevel, format.usPayloadType, h264.ulMaxBr);
  // Here the default rate is that of the video as a whole, where the parsed path takes what the
  // slot already holds.
  sipcSdpAdptCopyH264Cap(h264, video.ulMaxBitRate, format, video);
}

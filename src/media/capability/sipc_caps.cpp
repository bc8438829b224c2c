/*
 * Answers questions about a SipcCapSet by mapping a channel kind or capability id to the field
 * that holds the answer. The functions keep no state and change nothing. H264Member is the one
 * place that ties an H.264 id to its record, and the payload type lookup reaches it through
 * H264().
 */
#include "media/capability/sipc_caps.h"

#include <algorithm>

namespace {

// Baseline is written twice, once for each packetization mode. A mode without a payload type gives 0.
uint16_t BaselinePayloadType(const SIPC_CAP_H264_S& baseline, uint16_t mode) {
  // With types {96, 0} mode 1 gives 0, as one stated type makes the table decide. With {0, 0} and
  // usPayloadType 96, the modes give 96 and 97.
  const bool byMode = std::ranges::any_of(baseline.ausPayloadTypeByMode, [](uint16_t type) { return type != 0; });
  return byMode ? baseline.ausPayloadTypeByMode[mode] : static_cast<uint16_t>(baseline.usPayloadType + mode);
}

}  // namespace

SIPC_CAP_H264_S SIPC_CAP_VIDEO_S::*SIPC_CAP_VIDEO_S::H264Member(SipcCapId id) {
  // A pointer to member lets the const and non-const H264() share this switch. An id that isn't
  // listed gets the Main record, so callers must check the id first.
  switch (id) {
    case SIPC_CAP_H264P_BASE:
    case SIPC_CAP_H264P_BASE_EXT: return &SIPC_CAP_VIDEO_S::stH264Base;
    case SIPC_CAP_H264_SVC: return &SIPC_CAP_VIDEO_S::stH264Svc;
    case SIPC_CAP_H264_HP: return &SIPC_CAP_VIDEO_S::stH264High;
    default: return &SIPC_CAP_VIDEO_S::stH264Main;
  }
}

SipcCapId media::H264CapOfProfile(uint8_t profile) {
  switch (profile) {
    // Baseline gives the id of packetization mode 0; the caller has to pick
    // SIPC_CAP_H264P_BASE_EXT itself.
    case SIP_E_H264_PROFILE_BASE: return SIPC_CAP_H264P_BASE;
    case SIP_E_H264_PROFILE_MAIN: return SIPC_CAP_H264I_MAIN;
    case SIP_E_H264_PROFILE_SVC: return SIPC_CAP_H264_SVC;
    case SIP_E_H264_PROFILE_HIGH: return SIPC_CAP_H264_HP;
    default: return kNoCap;
  }
}

bool SipcCapIsHaveMediaCap(const SipcCapSet& set, uint32_t kind) {
  switch (kind) {
    case SIP_E_CHAN_AUDIO: return !set.stAudio.astFormat.empty();
    case SIP_E_CHAN_VIDEO: return !set.stVideo.aucCapTable.empty();
    case SIP_E_CHAN_APP: return set.stApp.bH224_HDLC;
    default: return !set.stAux.aucCapTable.empty();
  }
}

uint32_t SipcCapConvGetMediaDir(const SipcCapSet& set, uint32_t kind) {
  // The kind is the index, so the entries must stay in the order of the SIP_E_CHAN_ values.
  const uint32_t dirs[SIP_E_CHAN_BUTT] = {set.stAudio.enDir, set.stVideo.enDir, set.stApp.enDir, set.stAux.enDir};
  // A direction out of range is read as sendrecv.
  return dirs[kind] < SIP_E_MEDIA_DIR_BUTT ? dirs[kind] : uint32_t{SIP_E_MEDIA_DIR_SENDRECV};
}

uint32_t SipcCapConvGetMediaBW(const SipcCapSet& set, uint32_t kind) {
  if (kind == SIP_E_CHAN_VIDEO) return set.stVideo.ulMaxBitRate;
  return kind == SIP_E_CHAN_AUX ? set.stAux.ulMaxBitRate : 0;
}

uint16_t SipcCapConvGetPayloadTypeMedia(SipcCapId id, const SIPC_CAP_VIDEO_S& video) {
  switch (id) {
    case SIPC_CAP_H261: return media::kH261Payload;
    case SIPC_CAP_H263: return media::kH263Payload;
    case SIPC_CAP_H263_1998: return video.stH263v1998.usPayloadType;
    case SIPC_CAP_H263_2000: return video.stH263v2000.usPayloadType;
    case SIPC_CAP_H264P_BASE: return BaselinePayloadType(video.stH264Base, 0);
    case SIPC_CAP_H264P_BASE_EXT: return BaselinePayloadType(video.stH264Base, 1);
    case SIPC_CAP_MSRTV: return static_cast<uint16_t>(video.stRtv.ulPayloadType);
    case SIPC_CAP_MSH264UC: return static_cast<uint16_t>(video.stH264Uc.ulPayloadType);
    case SIPC_CAP_H264EC: return video.stH264Ec.ucPayloadType;
    // Main, SVC and High have one payload type each. Baseline must not come here, since its type
    // depends on the mode.
    default: return video.H264(id).usPayloadType;
  }
}

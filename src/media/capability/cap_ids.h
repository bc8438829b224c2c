// The two ways in which a codec is numbered: by the SDP side (SIPC_CAP_) and by the channel side (SIP_E_CAP_).
#pragma once

#include <cstdint>

// The order carries meaning: the range tests at the end of this header and the name table both
// depend on it. A new codec has to go inside the run of its kind, and its name to the same place
// in kSipcNames.
enum SipcCapId : uint8_t {
  SIPC_CAP_AUDIO_START = 0,  // No capability.
  SIPC_CAP_G711A_64K,
  SIPC_CAP_G711A_56K,
  SIPC_CAP_G711U_64K,
  SIPC_CAP_G711U_56K,
  SIPC_CAP_G722_64K,
  SIPC_CAP_G722_56K,
  SIPC_CAP_G722_48K,
  SIPC_CAP_G728,
  SIPC_CAP_G729,
  SIPC_CAP_G729A,
  SIPC_CAP_G7231,
  SIPC_CAP_AAC,
  SIPC_CAP_ILBC,
  SIPC_CAP_OPUS,
  SIPC_CAP_G7221_24K,
  SIPC_CAP_G7221_32K,
  SIPC_CAP_G7221_48K,
  SIPC_CAP_G719,
  SIPC_CAP_DTMF,
  SIPC_CAP_RED,
  SIPC_CAP_H261,
  SIPC_CAP_H263,
  SIPC_CAP_H263_1998,
  SIPC_CAP_H263_2000,
  SIPC_CAP_H264P_BASE,  // Baseline with packetization mode 0.
  SIPC_CAP_H264I_MAIN,
  SIPC_CAP_H264_SVC,
  SIPC_CAP_H264_HP,
  SIPC_CAP_H264P_BASE_EXT,  // Baseline with packetization mode 1.
  SIPC_CAP_MSRTV,
  SIPC_CAP_MSH264UC,
  SIPC_CAP_H264EC,
  SIPC_CAP_H224,
};

// These numbers differ from SipcCapId, AAC being 11 here and 12 there, so a cast between the two
// gives another codec. Zero is a real codec here, not "no capability".
enum SipAudioCapType : uint8_t {
  SIP_E_CAP_G711A_64K,
  SIP_E_CAP_G711A_56K,
  SIP_E_CAP_G711U_64K,
  SIP_E_CAP_G711U_56K,
  SIP_E_CAP_G722_64K,
  SIP_E_CAP_G722_56K,
  SIP_E_CAP_G722_48K,
  SIP_E_CAP_G728,
  SIP_E_CAP_G729,
  SIP_E_CAP_G729A,
  SIP_E_CAP_G7231,
  SIP_E_CAP_AAC,
  SIP_E_CAP_ILBC,
  SIP_E_CAP_G7221_24K,
  SIP_E_CAP_G7221_32K,
  SIP_E_CAP_G7221_48K,
  SIP_E_CAP_G719,
  SIP_E_CAP_DTMF,
  SIP_E_CAP_FEC,
  SIP_E_CAP_OPUS,
};

// Zero is a real capability here too, so an unset value cannot be told from SIP_E_CAP_MPEG_STD.
enum SipVideoCapType : uint8_t {
  SIP_E_CAP_MPEG_STD,
  SIP_E_CAP_H264_BASE,
  SIP_E_CAP_H264_MAIN,
  SIP_E_CAP_H264_HIGH,
  SIP_E_CAP_H264_SVC,
  SIP_E_CAP_H263CUS_SIF,
  SIP_E_CAP_H263CUS_4SIF,
  SIP_E_CAP_H263CUS_VGA,
  SIP_E_CAP_H263CUS_SVGA,
  SIP_E_CAP_H263CUS_XGA,
  SIP_E_CAP_H26316CIF,
  SIP_E_CAP_H2634CIF,
  SIP_E_CAP_MPEG4CIF,
  SIP_E_CAP_H263CIF,
  SIP_E_CAP_H261CIF,
  SIP_E_CAP_MPEG4QCIF,
  SIP_E_CAP_H263QCIF,
  SIP_E_CAP_H261QCIF,
  SIP_E_CAP_H263SQCIF,
  SIP_E_CAP_MSRTV,
  SIP_E_CAP_MSH264UC,
  SIP_E_CAP_H264EC,
};

// Display names: the enumerator without its prefix.
const char* SipcCapGetName(SipcCapId id);
const char* sipchanGetAudioCapName(uint32_t type);
const char* sipchanGetVideoCapName(uint32_t type);

namespace media {

// Being zero, it is also what a zeroed capability field reads as.
constexpr SipcCapId kNoCap = SIPC_CAP_AUDIO_START;

// DTMF and RED pass this test although FindAudioCodec has no row for them.
constexpr bool IsAudioCap(SipcCapId id) { return id >= SIPC_CAP_G711A_64K && id <= SIPC_CAP_RED; }
// H224 lies behind the range and is neither audio nor video.
constexpr bool IsVideoCap(SipcCapId id) { return id >= SIPC_CAP_H261 && id <= SIPC_CAP_H264EC; }
// Includes SVC and high profile, but not MSRTV, MSH264UC and H264EC, which follow the range.
constexpr bool IsH264Cap(SipcCapId id) { return id >= SIPC_CAP_H264P_BASE && id <= SIPC_CAP_H264P_BASE_EXT; }

}  // namespace media

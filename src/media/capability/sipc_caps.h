// The SIPC capability set: a call's capabilities in the terms of SDP, one record for each m= line. It stands between
// the host's media sets and the attribute writers and readers. Bit rates are in kbit/s.
#pragma once

#include <ucsip/media_caps.h>

#include <array>
#include <optional>

#include "media/capability/audio_codecs.h"
#include "media/capability/bounded_list.h"

// One format of an m= line.
struct SipcFmt {
  SipcCapId enCapId = media::kNoCap;
  uint16_t usPayloadType = 0;
  uint32_t ulClockRate = 0;
  uint32_t ulPacketTime = 0;  // ms; for iLBC its mode.
  bool bIsToken = false;      // The format is a word such as "t38", and usPayloadType is its token id.
};

// ---- Audio ----

constexpr size_t kSipcMaxAudioFormats = 21;
constexpr size_t kSipcMaxAac = 5;
constexpr size_t kSipcMaxAacConfig = 10;

// The a=fmtp of one AAC format, RFC 3016 and RFC 3640.
struct SIPC_CAP_AAC_S {
  uint16_t usPayloadType = 0;
  uint8_t enTransport = 0;  // SIP_E_AAC_
  uint32_t ulCPresent = 1;
  std::optional<uint32_t> ulProfileLevel, ulBitRate, ulObject;
  std::optional<uint32_t> ulMode, ulStreamType, ulConstantDuration, ulSizeLength, ulIndexLength, ulIndexDeltaLength;
  std::optional<media::BoundedList<uint8_t, kSipcMaxAacConfig>> aucConfig;
};

struct SIPC_CAP_AUDIO_S {
  media::BoundedList<SipcFmt, kSipcMaxAudioFormats> astFormat;  // In the order of the m= line.
  media::BoundedList<SIPC_CAP_AAC_S, kSipcMaxAac> astAac;       // One for each AAC format.
  uint16_t usDtmfPayloadType = 0;
  uint16_t usG719ChannelsNum = 0;
  uint8_t ucG719Rates = 0;   // Bit i stands for media::kG719Rates[i].
  uint8_t ucPacketTime = 0;  // Written with G.729; 0 for none.
  bool bNetate = false;
  uint32_t enDir = SIP_E_MEDIA_DIR_SENDRECV;
};

// ---- Video ----

using SIPC_RTCPFB_CAP_S = MediaRtcpFbCap;
using SIPC_H264EC_SSRC_S = MediaEcSsrcRange;

enum SipcPictureSize : uint8_t {
  SIPC_FMT_NONE,  // Ends a list of sizes.
  SIPC_FMT_SQCIF,
  SIPC_FMT_QCIF,
  SIPC_FMT_CIF,
  SIPC_FMT_4CIF,
  SIPC_FMT_16CIF,
  SIPC_FMT_CUSTOM,  // The next of the custom sizes.
  SIPC_FMT_720P,    // From a=x-caps only; its interval is kept as that of 16CIF.
};

constexpr size_t kSipcMaxH261Sizes = 2;
constexpr size_t kSipcMaxH263Sizes = 10;
constexpr size_t kSipcMaxH263Custom = 5;
constexpr uint32_t kSipcH263PlusMarker = 2429;  // The RFC that defined H263-1998.

struct SIPC_CAP_H261_S {
  uint32_t ulRate = 0;
  uint8_t ucQcifMpi = 1;
  uint8_t ucCifMpi = 1;
  SIPC_RTCPFB_CAP_S stRtcpFb{};
  std::array<SipcPictureSize, kSipcMaxH261Sizes> aucFmtTable{};
  uint16_t usPayloadType = 0;
};

struct SIPC_H263_CUSTOM_S {
  uint16_t usXmax = 0;
  uint16_t usYmax = 0;
  std::optional<uint8_t> ucMpi;
};

// Of any of the three H.263 encodings.
struct SIPC_CAP_H263_S {
  uint32_t ulRate = 0;
  std::array<uint8_t, SIP_E_H263_BUTT> aucMpi = {1, 1, 1, 1, 1};
  SIPC_RTCPFB_CAP_S stRtcpFb{};
  uint16_t usAnnexes = 0;  // SIP_D_H263_ANNEX_ bits.
  uint8_t ucCustomCount = 0;
  std::array<SIPC_H263_CUSTOM_S, kSipcMaxH263Custom> astCustom{};
  std::array<SipcPictureSize, kSipcMaxH263Sizes> aucFmtTable{};
  uint32_t ulPlusMarker = 0;  // Not 0 in the record of H263-1998.
  uint16_t usPayloadType = 0;

  // Of a standard size.
  uint8_t& Mpi(SipcPictureSize size) { return aucMpi[size - SIPC_FMT_SQCIF]; }
  uint8_t Mpi(SipcPictureSize size) const { return aucMpi[size - SIPC_FMT_SQCIF]; }
};

constexpr size_t kSipcMaxParameterSet = 128;
using SipcParameterSet = media::BoundedList<char, kSipcMaxParameterSet>;

struct SIPC_CAP_H264_S {
  bool bPresent = false;
  std::optional<uint32_t> ulMaxCpb, ulMaxMbps, ulMaxFs;
  SipcParameterSet stSps, stPps;
  uint32_t ulMaxBr = 0;
  uint16_t usPayloadType = 0;
  uint16_t usLevel = 0;  // The constraint flags in the high byte, level_idc in the low one.
  uint8_t ucProfile = 0;
  uint8_t ucPacketMode = 0;
  SIPC_RTCPFB_CAP_S stRtcpFb{};
  std::array<uint16_t, SIP_D_H264_PACKET_MODES> ausPayloadTypeByMode{};
};

struct SipcRtvFormat {
  uint32_t ulWidth;
  uint32_t ulHeight;
  uint32_t ulFrameRate;
  uint32_t ulBitRate;
};

struct SIPC_CAP_MSRTV_S {
  uint32_t ulPayloadType = 0;
  uint32_t ulClockRate = 0;
  media::BoundedList<SipcRtvFormat, SIP_D_MAX_RTV_FORMATS> astFormat;
};

struct SIPC_CAP_MSH264UC_S {
  bool bPresent = false;
  uint8_t ucPacketMode = 0;
  uint32_t ulPayloadType = 0;
  uint32_t ulClockRate = 0;
  uint32_t ulBandWidth = 0;
};

constexpr uint16_t kSipcNoEcLevel = 0xFFFF;
constexpr uint16_t kSipcEcLevelFactor = 3;

struct SIPC_CAP_H264EC_S {
  bool bPresent = false;
  uint8_t ucPackMode = 0;
  uint8_t ucPayloadType = 0;
  uint16_t usLevelId = 0;  // The level times kSipcEcLevelFactor, or kSipcNoEcLevel.
  uint32_t ulBandWidth = 0;
  SIPC_RTCPFB_CAP_S stRtcpFb{};
  media::BoundedList<SIPC_H264EC_SSRC_S, SIP_D_MAX_EC_RANGES> astRange;
};

// Bits of a content value; none is the main video.
constexpr uint8_t kSipcContentSlides = 0x1;
constexpr uint8_t kSipcContentAlt = 0x2;

constexpr size_t kSipcMaxVideoFormats = 13;

struct SIPC_CAP_VIDEO_S {
  uint32_t ulMaxBitRate = 0;
  uint32_t ulBypassBandWidth = 0;
  uint8_t ucContent = 0;
  uint8_t ucLabel = 0;
  SIPC_CAP_H261_S stH261;
  SIPC_CAP_H263_S stH263, stH263v1998, stH263v2000;
  SIPC_CAP_H264_S stH264Base, stH264Main, stH264Svc, stH264High;
  SIPC_CAP_MSRTV_S stRtv;
  SIPC_CAP_MSH264UC_S stH264Uc;
  SIPC_CAP_H264EC_S stH264Ec;
  media::BoundedList<SipcCapId, kSipcMaxVideoFormats> aucCapTable;  // In the order of the m= line.
  uint32_t enOrientType = SIP_E_ORIENT_NONE;
  uint32_t enDir = SIP_E_MEDIA_DIR_SENDRECV;
  uint32_t enSetup = 0;  // Not 0 for video over TCP.
  uint32_t enConnection = 0;
  bool bSvcEc = false;

  // The record behind an id for which media::IsH264Cap holds.
  const SIPC_CAP_H264_S& H264(SipcCapId id) const { return this->*H264Member(id); }
  SIPC_CAP_H264_S& H264(SipcCapId id) { return this->*H264Member(id); }

 private:
  static SIPC_CAP_H264_S SIPC_CAP_VIDEO_S::*H264Member(SipcCapId id);
};

// ---- The whole set ----

struct SIPC_CAP_APP_S {
  bool bH224_HDLC = false;
  uint32_t enDir = SIP_E_MEDIA_DIR_SENDRECV;
  uint32_t ulPayloadType = 0;
};

// The aux video.
using SIPC_CAP_H239_S = SIPC_CAP_VIDEO_S;

struct SipcCapSet {
  SIPC_CAP_AUDIO_S stAudio;
  SIPC_CAP_VIDEO_S stVideo;
  SIPC_CAP_APP_S stApp;
  SIPC_CAP_H239_S stAux;
  SipBfcpParam stBfcp{};

  bool WantsBfcp() const { return stBfcp.usPort != 0 && stBfcp.ulTransType != 0; }
};

// These take a channel kind below SIP_E_CHAN_BUTT.
bool SipcCapIsHaveMediaCap(const SipcCapSet& set, uint32_t kind);
uint32_t SipcCapConvGetMediaDir(const SipcCapSet& set, uint32_t kind);
// 0 for none.
uint32_t SipcCapConvGetMediaBW(const SipcCapSet& set, uint32_t kind);

// The payload type under which we write a video capability.
uint16_t SipcCapConvGetPayloadTypeMedia(SipcCapId id, const SIPC_CAP_VIDEO_S& video);

namespace media {

constexpr uint16_t kMaxPayloadType = 127;
constexpr uint16_t kFirstDynamicPayload = 96;
constexpr uint16_t kH261Payload = 31;
constexpr uint16_t kH263Payload = 34;
constexpr uint16_t kH224Payload = 100;
constexpr uint16_t kRtvPayload = 121;
constexpr uint16_t kH264UcPayload = 122;
constexpr uint32_t kVideoClock = 90000;

// The capability of an H.264 profile; kNoCap for a profile that we do not know.
SipcCapId H264CapOfProfile(uint8_t profile);

}  // namespace media

/*
 * Fills the host's media sets from a capability set that came out of SDP. Audio codecs get their
 * position in the format list as priority, while video capabilities draw rising entry numbers from
 * a shared Target, so both keep the peer's order. Each set is first marked absent, because zero is
 * a valid position, and then only what the peer listed is written. Main and auxiliary video go
 * through the same code with separate counters.
 */
#include <algorithm>
#include <bit>
#include <limits>

#include "host/log.h"
#include "media/capability/conversion.h"
#include "media/capability/sipc_print.h"
#include "media/service/media_service.h"

namespace {

// ---- Audio ----

// A peer may list more AAC formats than it describes or than we keep.
void AddAac(const SIPC_CAP_AUDIO_S& audio, uint16_t position, MediaAudioCap& set) {
  // The nth AAC format belongs to the nth description, and ucAacCount is the index of both. Once
  // the descriptions are used up, further AAC formats are dropped.
  if (set.ucAacCount == audio.astAac.size()) return;
  const SIPC_CAP_AAC_S& aac = audio.astAac[set.ucAacCount];
  set.bHasAac = true;
  // Each AAC entry has a priority slot of its own: a second one listed at position 5 puts 5 into
  // the slot after the first.
  set.ausPriority[SIP_E_AUDIO_SLOT_AAC + set.ucAacCount] = position;
  MediaAacCap& entry = set.astAac[set.ucAacCount++];
  entry.bUsed = true;
  entry.ulMaxBitRate = aac.ulBitRate.value_or(0);
  entry.ucProfileLevel = static_cast<uint8_t>(aac.ulProfileLevel.value_or(0));
  entry.usPayloadType = aac.usPayloadType;
  entry.enTransport = aac.enTransport;
  entry.bCPresent = static_cast<uint8_t>(aac.ulCPresent);
  std::ranges::fill(entry.aucEngineFlags, 1);
  entry.bHasObjectType = aac.ulObject.has_value();
  entry.ucObjectType = static_cast<uint8_t>(aac.ulObject.value_or(0));
  if (aac.aucConfig) {
    entry.bHasConfig = true;
    entry.ulConfigLength = static_cast<uint32_t>(aac.aucConfig->size());
    std::ranges::copy(*aac.aucConfig, entry.aucConfig);
  }
}

MediaG719Cap ToMediaG719(const SIPC_CAP_AUDIO_S& audio, uint16_t position) {
  MediaG719Cap g719{true, static_cast<uint8_t>(audio.usG719ChannelsNum), 0, 1};
  // The highest rate offered stands for all below it. With only 64000 offered, bit 2 is set, the
  // width is 3, the rate set becomes 7 and the maximum 64000 / 100 = 640. The width indexes
  // kG719Rates, so no bit above 4 may be set.
  if (const unsigned rates = std::bit_width(audio.ucG719Rates); rates != 0) {
    g719.ucRateSet = static_cast<uint8_t>((1u << rates) - 1);
    g719.ulG719MaxBitRate = media::kG719Rates[rates - 1] / media::kG719RateUnit;
  }
  APP_LOG_INFO("ulG719MaxBitRate:[%u],ucG719SoundTrack[%u],wG719CapabilityTableEntryNumber:[%u]", g719.ulG719MaxBitRate,
               g719.ucG719SoundTrack, position);
  return g719;
}

void AddCodec(const media::AudioCodec& codec, const SIPC_CAP_AUDIO_S& audio, uint16_t position, MediaAudioCap& set) {
  // AAC leaves early since it can occur several times and numbers its own slots. For the other
  // codecs a repeated format overwrites the earlier one, priority included.
  if (codec.enId == SIPC_CAP_AAC) return AddAac(audio, position, set);
  const SipcFmt& format = audio.astFormat[position];
  set.ulCodecs |= codec.ulBit;
  set.ausPriority[codec.ucSlot] = position;
  if (const media::G7221Rate* rate = media::FindG7221Rate(codec.enId)) {
    const auto clock = static_cast<uint16_t>(codec.ulClockRate / media::kKilo);
    // The rate is stored in the unit of its row: 32000 / 1000 = 32, but 24000 / 100 = 240.
    set.*rate->pstRecord = {rate->ulBitRate / rate->ulUnit, clock, 1, rate->ucRateCode, format.usPayloadType};
  } else if (codec.enId == SIPC_CAP_G719) {
    set.stG719 = ToMediaG719(audio, position);
  } else if (codec.enId == SIPC_CAP_ILBC) {
    set.stIlbc = {.bPresent = true, .usPayloadType = format.usPayloadType, .ulMode = format.ulPacketTime};
  } else if (codec.enId == SIPC_CAP_OPUS) {
    set.stOpus = {.bPresent = true,
                  .usPayloadType = format.usPayloadType,
                  .ulClockRate = format.ulClockRate / media::kKilo,
                  .bNetAdaptation = audio.bNetate};
  }
}

void TypeConvSdpToMediaAudioCap(const SIPC_CAP_AUDIO_S& audio, MediaAudioCap& set) {
  media::MarkAbsent(set);
  // DTMF, RED and unknown formats use up a position too, so priorities may have gaps but stay in
  // order.
  for (uint16_t position = 0; position < audio.astFormat.size(); ++position) {
    const SipcFmt& format = audio.astFormat[position];
    if (const media::AudioCodec* codec = media::FindAudioCodec(format.enCapId)) {
      AddCodec(*codec, audio, position, set);
    } else if (format.enCapId == SIPC_CAP_DTMF) {
      set.ulCodecs |= SIP_D_AUDIO_DTMF;
      set.ulDtmfPayloadType = audio.usDtmfPayloadType;
    } else if (format.enCapId == SIPC_CAP_RED) {
      set.stRed = {.bPresent = true, .ulPayloadType = format.usPayloadType, .ulClockRate = format.ulClockRate};
    }
  }
}

// ---- Video ----

constexpr uint32_t kMaxEcSendSsrcs = 7;
// An H264EC offer with more SSRCs than these limits is treated as not present.
constexpr uint32_t kMaxEcRecvSsrcs = 3;

struct DefaultRate {
  uint16_t usUpToLevel;
  uint32_t ulMaxBr;
};

// Bit rates for a peer that states none, by rising level. The last row reaches the highest known
// level, so that a level from KnownLevel always finds a rate.
constexpr DefaultRate kDefaultRates[] = {{20, 320}, {30, 704}, {31, 2048}, {media::kHighestH264Level, 7680}};

constexpr const char* kSizeNames[SIP_E_H263_BUTT] = {"SIPC_FMT_SQCIF", "SIPC_FMT_QCIF", "SIPC_FMT_CIF", "SIPC_FMT_4CIF",
                                                     "SIPC_FMT_16CIF"};

// The set being filled, and the entry number of its next capability.
struct Target {
  MediaVideoCap& set;
  uint8_t enContent;
  // Grows only when a capability is really stored, so dropped ones leave no gap.
  uint16_t usNextEntry = 0;
};

void SdpConvertMediaVideoCapH261(const SIPC_CAP_H261_S& h261, Target& target) {
  MediaH261Cap& entry = target.set.stH261;
  // The first entry that is neither QCIF nor CIF ends the list. With CIF listed before QCIF, CIF
  // gets the lower entry number.
  for (const SipcPictureSize size : h261.aucFmtTable) {
    if (size == SIPC_FMT_QCIF) {
      entry.ucFormats |= SIP_D_H261_QCIF;
      entry.ucQcifMpi = h261.ucQcifMpi;
      entry.ulQcifMaxBitRate = static_cast<uint16_t>(h261.ulRate);
      entry.usQcifEntryNumber = target.usNextEntry++;
    } else if (size == SIPC_FMT_CIF) {
      entry.ucFormats |= SIP_D_H261_CIF;
      entry.ucCifMpi = h261.ucCifMpi;
      entry.ulCifMaxBitRate = h261.ulRate;
      entry.usCifEntryNumber = target.usNextEntry++;
    } else {
      break;
    }
    entry.stRtcpFb = h261.stRtcpFb;
  }
  entry.usPayloadType = h261.usPayloadType;
  entry.enContent = target.enContent;
}

// H263 and H263-1998 share one entry for each size.
void FillH263Entry(const SIPC_CAP_H263_S& h263, const char* sizeName, Target& target, auto& entry) {
  // The number is drawn only once. If H263 and then H263-1998 list CIF, the entry keeps the number
  // from the first, while rate and feedback come from the second.
  if (entry.usEntryNumber == SIP_D_NO_ENTRY) entry.usEntryNumber = target.usNextEntry++;
  entry.ulMaxBitRate = h263.ulRate;
  entry.stRtcpFb = h263.stRtcpFb;
  entry.enContent = target.enContent;
  MediaH263PayloadTypes& types = entry.stPayloadTypes;
  // The inner assignment picks the field for the variant, and the outer one repeats the type in
  // usCurrent, which therefore holds the type of the variant converted last.
  types.usCurrent = (h263.ulPlusMarker != 0 ? types.us1998 : types.usPlain) = h263.usPayloadType;
  APP_LOG_INFO("SdpConvertMediaVideoCapH263: %s  rtcp-fb cap: bSupportFir[%u],  bSupportTmmbr[%u].", sizeName,
               entry.stRtcpFb.bSupportFir, entry.stRtcpFb.bSupportTmmbr);
}

void TypeConvSdpToMediaCapH263Custom(const SIPC_CAP_H263_S& h263, size_t index, Target& target) {
  if (index >= kSipcMaxH263Custom) {
    APP_LOG_INFO("SdpConvertMediaVideoCapH263 Max H263 Custom Pic achieveThe Custom Fmt will lost !");
    return;
  }
  // The index counts custom sizes within one variant, so the first custom size of H263 and that of
  // H263-1998 land in the same entry.
  const SIPC_H263_CUSTOM_S& custom = h263.astCustom[index];
  MediaH263CustomCap& entry = target.set.astH263Custom[index];
  // A peer names one exact size, so minimum and maximum are equal.
  entry.usMaxWidth = entry.usMinWidth = custom.usXmax;
  entry.usMaxHeight = entry.usMinHeight = custom.usYmax;
  if (custom.ucMpi) entry.ulMpi = *custom.ucMpi;
  FillH263Entry(h263, "SIPC_FMT_CUSTOM", target, entry);
}

void SdpConvertMediaVideoCapH263(const SIPC_CAP_H263_S& h263, Target& target) {
  size_t customCount = 0;
  for (const SipcPictureSize size : h263.aucFmtTable) {
    if (size == SIPC_FMT_NONE) break;
    if (size == SIPC_FMT_CUSTOM) {
      TypeConvSdpToMediaCapH263Custom(h263, customCount++, target);
    } else if (size > SIPC_FMT_CUSTOM) {
      APP_LOG_WARNING("SdpConvertMediaVideoCapH263 Unknown H263 Fmt [%d]", size);
    } else {
      // The standard sizes run without a gap from SQCIF to just before CUSTOM, which the branches
      // above have already split off.
      MediaH263Cap& entry = target.set.astH263[size - SIPC_FMT_SQCIF];
      entry.usOptions = h263.usAnnexes | SIP_D_H263_PRESENT;
      entry.ucMpi = h263.Mpi(size);
      FillH263Entry(h263, kSizeNames[size - SIPC_FMT_SQCIF], target, entry);
    }
  }
}

// An undefined level counts as the lowest, unless it is one that came after those we know.
uint16_t KnownLevel(uint8_t level) {
  if (level > media::kHighestH264Level) return media::kHighestH264Level;
  // A level stands only if rounding down leaves it unchanged. 33 is no H.264 level, so it becomes
  // the lowest, not 32.
  return media::RoundDownH264Level(level) == level ? level : media::kLowestH264Level;
}

void FillH264Limits(const SIPC_CAP_H264_S& h264, MediaH264Cap& entry) {
  entry.usLevel = KnownLevel(static_cast<uint8_t>(h264.usLevel));
  entry.MaxBR = h264.ulMaxBr;
  for (const DefaultRate& rate : kDefaultRates) {
    // The first fitting row sets MaxBR, and the test for 0 then shuts out the later ones: level 22
    // without a stated rate passes the row for 20 and gets 704 from the row for 30.
    if (entry.MaxBR == 0 && entry.usLevel <= rate.usUpToLevel) entry.MaxBR = rate.ulMaxBr;
  }
  entry.HasMaxBR_CPB = h264.ulMaxCpb.has_value();
  entry.MaxBR_CPB = static_cast<uint16_t>(h264.ulMaxCpb.value_or(0));
  // The frame size may change the level, so this has to follow the default bit rate, which goes by
  // the signalled level, and precede the limits below, which go by the adjusted one.
  entry.usLevel = MEDIA_GetH264LevelByParam(entry.usLevel, h264.ulMaxFs.has_value(), h264.ulMaxFs.value_or(0));

  // The peer's own limits count only as a pair. If one is missing, both come from the level, and a
  // lone frame size has its effect through the level alone.
  const MediaH264Limits limits = h264.ulMaxMbps && h264.ulMaxFs ? MediaH264Limits{*h264.ulMaxMbps, *h264.ulMaxFs}
                                                                : MEDIA_GetH264ParamByLevel(entry.usLevel);
  entry.HasMaxMBPS = entry.HasMaxFS = true;
  entry.MaxMBPS = limits.ulMaxMbps;
  entry.MaxFS = limits.ulMaxFs;
  entry.FrameRate = MEDIA_CalcH264FrameRate(limits.ulMaxMbps, limits.ulMaxFs);
}

void SdpConvertMediaVideoCapH264(const SIPC_CAP_H264_S& h264, Target& target) {
  auto& entries = target.set.astH264;
  // Entries are taken in turn by their bUsed flag. When none is free the capability is dropped,
  // before a number is drawn.
  MediaH264Cap* entry = std::ranges::find(entries, 0, &MediaH264Cap::bUsed);
  if (entry == std::end(entries)) {
    APP_LOG_ERROR("SdpConvertMediaVideoCapH264 : h264 is full!");
    return;
  }
  entry->bUsed = true;
  entry->enContent = target.enContent;
  entry->enProfile = h264.ucProfile;
  entry->PT = h264.usPayloadType;
  std::ranges::copy(h264.ausPayloadTypeByMode, entry->ausPayloadTypeByMode);
  entry->ucPacketMode = h264.ucPacketMode;
  entry->stRtcpFb = h264.stRtcpFb;
  entry->EntryNumber = target.usNextEntry++;
  FillH264Limits(h264, *entry);
  SdpPrintSipcH264(h264);
  SdpPrintMediaH264(*entry);
}

void TypeConvSdpToMediaH264Cap(SipcCapId id, const SIPC_CAP_VIDEO_S& video, Target& target) {
  if (video.H264(id).bPresent) return SdpConvertMediaVideoCapH264(video.H264(id), target);
  APP_LOG_INFO("cap[%u] is empty!", id);
}

void ConvertRtv(const SIPC_CAP_MSRTV_S& rtv, Target& target) {
  MediaRtvCap& entry = target.set.stRtv = {rtv.ulPayloadType, rtv.ulClockRate};
  for (const SipcRtvFormat& format : rtv.astFormat) {
    // Sizes are kept in units of four pixels, so 1280x720 becomes 320x180.
    entry.astFormat[entry.ulNoOfMsrtParam++] = {format.ulWidth / media::kRtvSizeUnit,
                                                format.ulHeight / media::kRtvSizeUnit, format.ulFrameRate,
                                                format.ulBitRate};
  }
  target.set.ulRtvEntryNumber = target.usNextEntry++;
}

uint8_t CountSsrcs(const SIPC_CAP_H264EC_S& ec, uint8_t type) {
  uint64_t count = 0;
  for (const SIPC_H264EC_SSRC_S& range : ec.astRange) {
    // Both ends belong to the range: 100 to 102 makes 3. The sum has 64 bits because the full
    // 32-bit range holds one more than 32 bits can count.
    if (range.enType == type) count += uint64_t{range.ulRangeEnd} - range.ulRangeStart + 1;
  }
  // Capping instead of cutting off keeps a large count large: 256 gives 255, where a plain cast
  // would give 0 and pass the limits in ConvertEc.
  return static_cast<uint8_t>(std::min<uint64_t>(count, std::numeric_limits<uint8_t>::max()));
}

void ConvertEc(const SIPC_CAP_H264EC_S& ec, MediaH264EcCap& entry) {
  if (!ec.bPresent) return;
  entry.ucPayloadType = ec.ucPayloadType;
  entry.ucLevel = static_cast<uint8_t>(ec.usLevelId / kSipcEcLevelFactor);
  entry.ulBandWidth = ec.ulBandWidth;
  entry.stRtcpFb = ec.stRtcpFb;
  std::ranges::copy(ec.astRange, entry.astRange);
  entry.ucSendSsrcCount = CountSsrcs(ec, SIP_E_EC_RANGE_SEND);
  entry.ucRecvSsrcCount = CountSsrcs(ec, SIP_E_EC_RANGE_RECV);
  // Too many SSRCs in either direction leave the entry filled but not present, so readers have to
  // check bPresent first. No entry number is drawn for this codec.
  entry.bPresent = entry.ucSendSsrcCount <= kMaxEcSendSsrcs && entry.ucRecvSsrcCount <= kMaxEcRecvSsrcs;
}

void ConvertFormat(SipcCapId id, const SIPC_CAP_VIDEO_S& video, Target& target) {
  switch (id) {
    case SIPC_CAP_H261: return SdpConvertMediaVideoCapH261(video.stH261, target);
    case SIPC_CAP_H263: return SdpConvertMediaVideoCapH263(video.stH263, target);
    case SIPC_CAP_H263_1998:
      target.set.ulH263Plus = video.stH263v1998.ulPlusMarker;
      return SdpConvertMediaVideoCapH263(video.stH263v1998, target);
    // Listed formats of this variant are skipped and draw no number.
    case SIPC_CAP_H263_2000: return;
    case SIPC_CAP_MSRTV: return ConvertRtv(video.stRtv, target);
    case SIPC_CAP_MSH264UC: {
      const SIPC_CAP_MSH264UC_S& uc = video.stH264Uc;
      target.set.stH264Uc = {uc.ulPayloadType, uc.ulClockRate, uc.ucPacketMode, uc.ulBandWidth};
      target.set.ulH264UcEntryNumber = target.usNextEntry++;
      return;
    }
    case SIPC_CAP_H264EC: return ConvertEc(video.stH264Ec, target.set.stH264Ec);
    // Every id without a case ends up here and selects an H.264 record, so the table should hold
    // video ids only.
    default: return TypeConvSdpToMediaH264Cap(id, video, target);
  }
}

void TypeConvSdpToMediaVideoCap(const SIPC_CAP_VIDEO_S& video, MediaVideoCap& set) {
  // This must come before the conversion: FillH263Entry draws a number only while the entry still
  // holds SIP_D_NO_ENTRY.
  media::MarkAbsent(set);
  set.enOrientation = video.enOrientType;
  set.ulBandWidth = video.ulMaxBitRate;
  Target target{set, video.ucContent};
  for (const SipcCapId id : video.aucCapTable) ConvertFormat(id, video, target);
}

void TypeConvSdpToMediaAuxCap(const SipcCapSet& set, SipMediaCaps& caps) {
  TypeConvSdpToMediaVideoCap(set.stAux, caps.stAux);
  // The flag follows from the auxiliary channel being present in the set, not from the content of
  // the BFCP record.
  caps.bHasBfcpCap = SipcCapIsHaveMediaCap(set, SIP_E_CHAN_AUX);
  if (!caps.bHasBfcpCap) APP_LOG_INFO("SipCallCreateMediaAuxCap: Rmt Sipc Aux Cap is not exist!");
}

}  // namespace

void TypeConvSdpToMediaCap(const SipcCapSet& set, SipMediaCaps& caps) {
  TypeConvSdpToMediaAudioCap(set.stAudio, caps.stAudio);
  TypeConvSdpToMediaVideoCap(set.stVideo, caps.stVideo);
  TypeConvSdpToMediaAuxCap(set, caps);
  if (caps.pstBfcp) *caps.pstBfcp = set.stBfcp;

  // Cleared here because this record, unlike the sets, is written only when the peer offers H.224
  // over HDLC.
  caps.stRdc = {};
  if (set.stApp.bH224_HDLC) {
    caps.stRdc.ucFlags = SIP_D_RDC_H224;
    caps.stRdc.ulPayloadType = set.stApp.ulPayloadType;
    APP_LOG_INFO("TypeConvSdpToMediaCap: Has rdc cap pt %u", caps.stRdc.ulPayloadType);
  }
}

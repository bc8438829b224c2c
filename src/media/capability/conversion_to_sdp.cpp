/*
 * Turns the media engine's capability sets into a SipcCapSet, with TypeConvMediaToSdpCap as the
 * entry. Audio codecs are picked from a fixed list, sorted by priority and appended one by one,
 * with DTMF and RED last. The main video and the slides share one routine: it sorts an order list
 * and lets a VideoBuilder visit each entry, filling codec records and collecting format ids.
 * Finish has to come after the last entry, as it decides which formats stay. Formats are appended
 * without clearing the lists, so the target is expected to be fresh.
 */
#include <algorithm>

#include "host/log.h"
#include "media/capability/conversion.h"
#include "media/capability/order.h"

using media::AudioCodec;

namespace {

// ---- Audio ----

// Codecs of equal priority are offered in this order. The 56k and 48k variants of G.711 and G.722 are not offered.
constexpr SipcCapId kOfferedAudio[] = {
    SIPC_CAP_G711A_64K, SIPC_CAP_G711U_64K, SIPC_CAP_G7231, SIPC_CAP_G728,      SIPC_CAP_G729,
    SIPC_CAP_G729A,     SIPC_CAP_G722_64K,  SIPC_CAP_AAC,   SIPC_CAP_G7221_32K, SIPC_CAP_G7221_48K,
    SIPC_CAP_G7221_24K, SIPC_CAP_G719,      SIPC_CAP_ILBC,  SIPC_CAP_OPUS,
};

constexpr uint8_t kOfferedAacLevels[] = {23, 24, 25, 30, 35, 36, 254};

// The rates of G.722.1 stand together, at the place of the best of them.
uint16_t OfferPriority(const MediaAudioCap& set, const AudioCodec& codec) {
  if (!media::FindG7221Rate(codec.enId)) return set.ausPriority[codec.ucSlot];
  // The lowest number wins. With two enabled rates at 5 and 2 and a disabled one at 1, each
  // G.722.1 codec gets 2, and the stable sort then leaves them in the order of kOfferedAudio.
  uint16_t best = SIP_D_NO_ENTRY;
  for (const media::G7221Rate& rate : media::kG7221Rates) {
    const AudioCodec& sibling = *media::FindAudioCodec(rate.enId);
    if (IsEnabled(set, sibling)) best = std::min(best, set.ausPriority[sibling.ucSlot]);
  }
  return best;
}

SIPC_CAP_AAC_S ToSipcAac(const MediaAacCap& entry) {
  SIPC_CAP_AAC_S aac{entry.usPayloadType, entry.enTransport, entry.bCPresent, entry.ucProfileLevel, entry.ulMaxBitRate};
  if (entry.bHasObjectType) aac.ulObject = entry.ucObjectType;
  if (entry.bHasConfig) {
    aac.aucConfig.emplace();
    // Copies up to the stated length or until the list refuses a byte, whichever comes first.
    for (size_t i = 0; i < entry.ulConfigLength && aac.aucConfig->Add(entry.aucConfig[i]);) ++i;
  }
  return aac;
}

// AAC yields one format for each suitable entry, not one for the codec. The format is added only
// once astAac has taken the record, so no AAC format stands without one.
void AddAac(const MediaAudioCap& set, SIPC_CAP_AUDIO_S& audio) {
  for (const MediaAacCap& entry : media::AacEntries(set)) {
    const bool offered = entry.bUsed && entry.enTransport == SIP_E_AAC_MP4A_LATM &&
                         std::ranges::count(kOfferedAacLevels, entry.ucProfileLevel) != 0;
    if (offered && audio.astAac.Add(ToSipcAac(entry))) {
      audio.astFormat.Add({SIPC_CAP_AAC, entry.usPayloadType, 0, set.ulPacketTime});
    }
  }
}

void AddCodec(const AudioCodec& codec, const MediaAudioCap& set, SIPC_CAP_AUDIO_S& audio) {
  SipcFmt format{codec.enId, codec.usPayloadType, codec.ulClockRate, set.ulPacketTime};
  // A common set holds the payload type that the offer gave, which an answer must keep (RFC 3264 section 6.1).
  if (const media::G7221Rate* rate = media::FindG7221Rate(codec.enId)) {
    const uint16_t negotiated = (set.*rate->pstRecord).usPayloadType;
    if (negotiated != 0) format.usPayloadType = negotiated;
  }
  switch (codec.enId) {
    // Returns at once, since AddAac appends its own formats and the Add at the end would put in
    // one more.
    case SIPC_CAP_AAC: return AddAac(set, audio);
    case SIPC_CAP_G719:
      audio.usG719ChannelsNum = set.stG719.ucG719SoundTrack;
      for (size_t bit = 0; bit < std::size(media::kG719Rates); ++bit) {
        // The set states the rate in units of kG719RateUnit, so the table is scaled down to
        // compare. The bit number is the table index: a match at index 2 gives 1 << 2 = 4. Without
        // a match ucG719Rates keeps its value.
        if (media::kG719Rates[bit] / media::kG719RateUnit == set.stG719.ulG719MaxBitRate) audio.ucG719Rates = 1 << bit;
      }
      break;
    case SIPC_CAP_ILBC:
      format.usPayloadType = set.stIlbc.usPayloadType;
      format.ulPacketTime = set.stIlbc.ulMode;
      APP_LOG_INFO("iLBC PayLoadType : %u, Order : %zu", format.usPayloadType, audio.astFormat.size());
      APP_LOG_DEBUG("iLBC PayLoadType : %u, Index : %zu", format.usPayloadType, audio.astFormat.size());
      break;
    case SIPC_CAP_OPUS:
      format.usPayloadType = set.stOpus.usPayloadType;
      format.ulClockRate = set.stOpus.ulClockRate * media::kKilo;
      APP_LOG_DEBUG("OPUS PayLoadType : %u, Index : %zu", format.usPayloadType, audio.astFormat.size());
      break;
    default: break;
  }
  audio.astFormat.Add(format);
}

// Candidates are gathered and sorted before any is written, because AddCodec can only append and
// the position in astFormat is the rank of the codec.
void TypeConvMediaToSdpAudioCap(const MediaAudioCap& set, SIPC_CAP_AUDIO_S& audio) {
  media::BoundedList<const AudioCodec*, std::size(kOfferedAudio)> codecs;
  for (const SipcCapId id : kOfferedAudio) {
    if (const AudioCodec* codec = media::FindAudioCodec(id); IsUsable(set, *codec)) codecs.Add(codec);
  }
  media::StableSort(codecs, [&](const AudioCodec* codec) { return OfferPriority(set, *codec); });
  for (const AudioCodec* codec : codecs) AddCodec(*codec, set, audio);

  if (set.ulCodecs & SIP_D_AUDIO_DTMF) {
    audio.usDtmfPayloadType = static_cast<uint16_t>(set.ulDtmfPayloadType);
    audio.astFormat.Add({SIPC_CAP_DTMF, audio.usDtmfPayloadType, media::kNarrowbandClock});
  }
  if (set.stRed.bPresent == 1) {
    audio.astFormat.Add({SIPC_CAP_RED, static_cast<uint16_t>(set.stRed.ulPayloadType), set.stRed.ulClockRate});
  }
  audio.bNetate = static_cast<uint8_t>(set.stOpus.bNetAdaptation) != 0;
}

// ---- Video ----

// Level numbers of the media engine that H.264 does not have, and what is written for them.
constexpr std::pair<uint16_t, uint16_t> kSpecialLevels[] = {{200, 21}, {201, 21}, {301, 30}};

// The special numbers are looked up before any rounding: 301 becomes 30 and 200 becomes 21 by the
// table, while other levels go to RoundDownH264Level.
uint16_t SdpLevel(uint16_t level) {
  for (const auto& [special, written] : kSpecialLevels) {
    if (level == special) return written;
  }
  return media::RoundDownH264Level(level);
}

// Adds the entries of one set, in their order, to a video record.
class VideoBuilder {
 public:
  VideoBuilder(const MediaVideoCap& set, SIPC_CAP_VIDEO_S& video) : set_(set), video_(video) {}

  void operator()(std::monostate) {}

  void operator()(const MediaH264Cap* entry) {
    const SipcCapId id = media::H264CapOfProfile(entry->enProfile);
    SIPC_CAP_H264_S& h264 = video_.H264(id);
    h264.bPresent = true;
    h264.ucProfile = entry->enProfile;
    h264.usLevel = SdpLevel(entry->usLevel);
    h264.ucPacketMode = entry->ucPacketMode;
    h264.usPayloadType = entry->PT;
    std::ranges::copy(entry->ausPayloadTypeByMode, h264.ausPayloadTypeByMode.begin());
    h264.ulMaxBr = entry->MaxBR;
    h264.stRtcpFb = entry->stRtcpFb;
    // With MaxFS zero, neither the frame size nor the macroblock rate is written. Otherwise a
    // stated frame rate takes precedence over MaxMBPS: 30 frames of 3600 macroblocks give 108000.
    if (entry->MaxFS != 0) {
      h264.ulMaxFs = entry->MaxFS;
      const uint32_t mbps = entry->FrameRate != 0 ? entry->FrameRate * entry->MaxFS : entry->MaxMBPS;
      if (mbps != 0) h264.ulMaxMbps = mbps;
    }
    AddFormat(id);
    if (id == SIPC_CAP_H264P_BASE && entry->ucPacketMode != 0) AddFormat(SIPC_CAP_H264P_BASE_EXT);
  }

  void operator()(const MediaH263Cap* entry) {
    // The position in astH263 is the picture size: the entry at index 2 gives SIPC_FMT_SQCIF + 2.
    // The entry must therefore point into set_, not into a copy.
    const auto size = static_cast<SipcPictureSize>(SIPC_FMT_SQCIF + (entry - set_.astH263));
    SIPC_CAP_H263_S& h263 = AddH263Size(size, entry->stPayloadTypes);
    h263.Mpi(size) = entry->ucMpi;
    h263.ulRate = entry->ulMaxBitRate;
    h263.usPayloadType = entry->stPayloadTypes.usCurrent;
    h263.stRtcpFb = entry->stRtcpFb;
  }

  void operator()(const MediaH263CustomCap* entry) {
    SIPC_CAP_H263_S& h263 = AddH263Size(SIPC_FMT_CUSTOM, entry->stPayloadTypes);
    h263.astCustom[h263.ucCustomCount++] = {entry->usMaxWidth, entry->usMaxHeight, static_cast<uint8_t>(entry->ulMpi)};
  }

  void operator()(const MediaH264EcCap* entry) {
    SIPC_CAP_H264EC_S& ec = video_.stH264Ec;
    const auto levelId = static_cast<uint16_t>(entry->ucLevel * kSipcEcLevelFactor);
    ec = {true, 1, entry->ucPayloadType, levelId, entry->ulBandWidth, entry->stRtcpFb};
    // No more used ranges are taken than there are send and receive SSRCs together: with 1 and 2
    // counted, a fourth used range is left out.
    const size_t ssrcCount = entry->ucSendSsrcCount + entry->ucRecvSsrcCount;
    for (const MediaEcSsrcRange& range : entry->astRange) {
      if (range.bUsed && ec.astRange.size() < ssrcCount) ec.astRange.Add(range);
    }
    AddFormat(SIPC_CAP_H264EC);
  }

  // Drops the formats that have no payload type, which can be told only now.
  void Finish() {
    // Copied only now, when stH263 holds all its sizes; an earlier copy would miss those still to
    // come.
    if (plusPayloadType_ != 0) {
      video_.stH263v1998 = video_.stH263;
      video_.stH263v1998.ulPlusMarker = set_.ulH263Plus;
      video_.stH263v1998.usPayloadType = plusPayloadType_;
    }
    for (const SipcCapId id : formats_) {
      if (SipcCapConvGetPayloadTypeMedia(id, video_) != 0) video_.aucCapTable.Add(id);
    }
  }

 private:
  void AddFormat(SipcCapId id) { formats_.Add(id); }

  SIPC_CAP_H263_S& AddH263Size(SipcPictureSize size, const MediaH263PayloadTypes& types) {
    // Both H.263 formats are added with the first size, so they take the rank of the best one.
    // Further sizes only extend the size table.
    if (h263Sizes_ == 0) {
      AddFormat(SIPC_CAP_H263_1998);
      AddFormat(SIPC_CAP_H263);
    }
    if (set_.ulH263Plus != 0 && types.us1998 != 0) plusPayloadType_ = types.us1998;
    video_.stH263.aucFmtTable[h263Sizes_++] = size;
    return video_.stH263;
  }

  const MediaVideoCap& set_;
  SIPC_CAP_VIDEO_S& video_;
  media::BoundedList<SipcCapId, kSipcMaxVideoFormats> formats_;
  size_t h263Sizes_ = 0;  // The order list has five standard and five custom sizes at most.
  uint16_t plusPayloadType_ = 0;
};

// The result tells whether any format is left. Rate, content, label and direction are written
// either way.
bool TypeConvMediaToSdpVideoCap(const MediaVideoCap& set, const SipcMediaChanInfo& channel, uint8_t content,
                                SIPC_CAP_VIDEO_S& video) {
  SipCapOrder order = sipchanBuildVideoOrder(set);
  sipchanSortOrder(order);
  VideoBuilder builder(set, video);
  // The builder is passed as an lvalue, so what it has gathered lasts from one entry to the next.
  for (const SipCapOrderEntry& entry : order) std::visit(builder, entry.pDetail);
  builder.Finish();
  // This is the rate of the entry that sorts first, not the largest one. sipchanBuildVideoOrder
  // gives every entry a rate, so the dereference holds.
  video.ulMaxBitRate = order.empty() ? 0 : *order[0].ulRate;
  video.ucContent = content;
  video.ucLabel = static_cast<uint8_t>(channel.ulStreamId);
  video.enDir = channel.enDir;
  return !video.aucCapTable.empty();
}

}  // namespace

void TypeConvMediaToSdpCap(const SipCapParts& block, SipcCapSet& set) {
  const SipMediaCaps& caps = block.stMediaCaps;
  const auto& channels = block.astChanInfo;
  TypeConvMediaToSdpAudioCap(caps.stAudio, set.stAudio);
  set.stAudio.enDir = channels[SIP_E_CHAN_AUDIO].enDir;

  if (!TypeConvMediaToSdpVideoCap(caps.stVideo, channels[SIP_E_CHAN_VIDEO], 0, set.stVideo)) {
    APP_LOG_DEBUG("No Video Cap lRet=%d", 1);
  }
  set.stVideo.enOrientType = caps.stVideo.enOrientation;
  set.stVideo.bSvcEc = channels[SIP_E_CHAN_VIDEO].bSvcEc == 1;
  if (!TypeConvMediaToSdpVideoCap(caps.stAux, channels[SIP_E_CHAN_AUX], kSipcContentSlides, set.stAux)) {
    APP_LOG_DEBUG("No Aux Cap lRet=%d", 1);
  }

  if (caps.stRdc.ucFlags & SIP_D_RDC_H224) set.stApp = {true, channels[SIP_E_CHAN_APP].enDir};
  if (caps.pstBfcp) set.stBfcp = *caps.pstBfcp;
}

// Null if either dimension is zero or no entry fits. The loop runs on after a hit, so the last of
// several equal entries wins. The result points into the set and must not outlive it.
const MediaH263CustomCap* TypeConvGetH263Custom(const MediaVideoCap& set, uint16_t width, uint16_t height) {
  const MediaH263CustomCap* found = nullptr;
  for (const MediaH263CustomCap& entry : set.astH263Custom) {
    if (width != 0 && height != 0 && entry.usMaxWidth == width && entry.usMaxHeight == height) found = &entry;
  }
  return found;
}

void TypeConvSetSIPCMsrtv(const MediaRtvCap& media, SIPC_CAP_MSRTV_S& sipc) {
  // Written before the count is checked, so a refused set still passes on its payload type and
  // clock rate, with no formats added.
  sipc = {media.ulPayloadType, media.ulClockRate};
  if (media.ulNoOfMsrtParam >= SIP_D_MAX_RTV_FORMATS) {
    APP_LOG_ERROR("TypeConvSetSIPCMsrtv MediaRtv's ulNoOfMsrtParam is too larger : %u. ", media.ulNoOfMsrtParam);
    return;
  }
  for (const MediaRtvFormat& format : std::span(media.astFormat, media.ulNoOfMsrtParam)) {
    sipc.astFormat.Add({format.ulQuarterWidth * media::kRtvSizeUnit, format.ulQuarterHeight * media::kRtvSizeUnit,
                        format.ulFrameRate, format.ulMaxBitsPerSecond});
  }
}

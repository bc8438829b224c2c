/*
 * Builds the records that describe how to open video and aux channels, one for each direction. The
 * capabilities that apply are turned into an ordered list, its first entry wins, and CodecFiller
 * copies that entry into the record. A sending record goes by what both sides share; a receiving
 * one may go by the local set, and also lists the payload types to accept. Main video is then
 * limited and remembered in the session. The limit can depend on the opened audio channel of the
 * same direction, which must be set by then; aux skips this step.
 */
#include <algorithm>
#include <tuple>

#include "media/capability/offered_payloads.h"
#include "media/capability/order.h"
#include "media/channel/records.h"
#include "media/log_failure.h"
#include "platform/os/memory.h"

namespace {

// ---- The codec part ----

constexpr MediaPictureSize kEcLarge = {1280, 720};
constexpr MediaPictureSize kEcMedium = {480, 360};
constexpr MediaPictureSize kEcSmall = {320, 180};
constexpr MediaPictureSize kEcTiny = {176, 96};
constexpr uint32_t kEcHighRate = 1920;
constexpr uint32_t kEcHighLevel = 31;
constexpr uint32_t kMaxEcTxLayers = 3;

// Layer 0 is the largest. Sending at 1920 with level 31 gives 1280x720, 320x180 and 176x96; at a
// lower rate or level the first is 480x360. Receiving gives 1280x720 and then, for each further
// layer, 320x180 above 1920 and 176x96 up to it.
MediaPictureSize EcLayerSize(bool transmit, uint32_t layer, const SipChanVideoParam& video) {
  if (!transmit) return layer == 0 ? kEcLarge : video.ulMaxBitRate > kEcHighRate ? kEcSmall : kEcTiny;
  if (layer != 0) return layer == 1 ? kEcSmall : kEcTiny;
  return video.ulMaxBitRate >= kEcHighRate && video.usLevel >= kEcHighLevel ? kEcLarge : kEcMedium;
}

// Fills what depends on the kind of entry.
struct CodecFiller {
  SipVideoCapType enType;
  const MediaVideoCap& set;
  bool bTransmit;
  SipChanVideoParam& video;

  void SetSize(MediaPictureSize size) const {
    video.ulWidth = size.ulWidth;
    video.ulHeight = size.ulHeight;
  }

  void FillH263(const auto& entry, uint32_t mpi) const {
    const MediaH263PayloadTypes& types = entry.stPayloadTypes;
    video.enCodec = SIP_E_VIDEO_CODEC_H263;
    // A peer may list a size under H263 only, while it has H263-1998 for others.
    video.ulH263Plus = types.us1998 != 0 ? set.ulH263Plus : 0;
    // The H263-1998 type is used only when the entry has one and the set's ulH263Plus is nonzero:
    // with 1998 type 96 and ulH263Plus 0, the record falls back to usPlain.
    video.ulPayloadType = video.ulH263Plus != 0 ? types.us1998 : types.usPlain;
    video.ulFrameRate = media::FrameRateOfMpi(mpi);
    video.enContent = entry.enContent;
    video.bSupportFir = entry.stRtcpFb.bSupportFir;
    SetSize(MEDIA_GetH263Pixel(enType));
  }

  void operator()(std::monostate) const {}
  void operator()(const MediaH263CustomCap* entry) const { FillH263(*entry, entry->ulMpi); }

  void operator()(const MediaH263Cap* entry) const {
    FillH263(*entry, entry->ucMpi);
    video.bAnnexJ = (entry->usOptions & SIP_D_H263_ANNEX_J) != 0;
    video.bAnnexT = (entry->usOptions & SIP_D_H263_ANNEX_T) != 0;
  }

  void operator()(const MediaH264Cap* entry) const {
    video.enCodec = SIP_E_VIDEO_CODEC_H264;
    video.ulPayloadType = entry->PT;
    video.enProfile = entry->enProfile;
    video.usLevel = entry->usLevel;
    video.ulFrameRate = entry->FrameRate;
    video.HasMaxMBPS = entry->HasMaxMBPS;
    video.MaxMBPS = static_cast<uint16_t>(entry->MaxMBPS);
    video.HasMaxFS = entry->HasMaxFS;
    video.MaxFS = static_cast<uint16_t>(entry->MaxFS);
    video.enContent = entry->enContent;
    video.bNonInterleaved = entry->ucPacketMode != 0;
    video.bSupportFir = entry->stRtcpFb.bSupportFir;
    SetSize(MEDIA_GetH264PixByLevel(entry->usLevel));
  }

  void operator()(const MediaH264EcCap* entry) const {
    video.enCodec = SIP_E_VIDEO_CODEC_H264;
    video.ulPayloadType = entry->ucPayloadType;
    video.enProfile = SIP_E_H264_PROFILE_HIGH;
    video.usLevel = entry->ucLevel;
    video.bNonInterleaved = true;
    video.bH264Ec = true;
    SetSize(MEDIA_GetH264PixByLevel(entry->ucLevel));
    // ulLayerCount is both layer number and array index, so it has to start at 0. It counts
    // matching ranges, not positions: a receive range followed by two send ranges gives a sender
    // layers 0 and 1. EcLayerSize reads the rate and the level, which must be in the record by
    // now.
    for (const MediaEcSsrcRange& range : entry->astRange) {
      if (!range.bUsed || range.enType != (bTransmit ? SIP_E_EC_RANGE_SEND : SIP_E_EC_RANGE_RECV)) continue;
      if (video.ulLayerCount == (bTransmit ? kMaxEcTxLayers : SIP_D_MAX_EC_LAYERS)) break;
      const MediaPictureSize size = EcLayerSize(bTransmit, video.ulLayerCount, video);
      video.astLayer[video.ulLayerCount++] = {range.ulRangeStart, size.ulWidth, size.ulHeight, media::kFullFrameRate};
    }
  }
};

void FillCodec(const SipCapOrderEntry& entry, const MediaVideoCap& set, uint32_t dir, SipChanVideoParam& video) {
  // Written before the visit, as the H264-EC case chooses its layer sizes by ulMaxBitRate.
  video.ulMaxBitRate = video.ulBitRate = *entry.ulRate;
  std::visit(CodecFiller{static_cast<SipVideoCapType>(entry.ucType), set, dir == SIP_E_CHAN_DIR_TX, video},
             entry.pDetail);
}

// ---- The payload types that a receive channel must accept ----

// All but the payload type.
SipChanVideoPayload DescribePayload(const SipCapOrderEntry& entry, const MediaVideoCap& set) {
  // A scratch record goes through FillCodec, so that a listed payload gets its size and frame rate
  // by the same rules as the channel itself.
  SipChanVideoParam video{};
  FillCodec(entry, set, SIP_E_CHAN_DIR_RX, video);
  return {video.enCodec, 0, video.enProfile, video.usLevel, video.ulWidth, video.ulHeight, video.ulFrameRate};
}

// 0 stands for none.
using PayloadTypes = std::array<uint16_t, 1 + SIP_D_H264_PACKET_MODES>;

struct PayloadTypesOf {
  PayloadTypes operator()(std::monostate) const { return {}; }
  // H264-EC entries add nothing to the list; when one is chosen, its type is in the record's
  // ulPayloadType.
  PayloadTypes operator()(const MediaH264EcCap*) const { return {}; }
  // Takes both kinds of H263 entry; the exact non-template overloads win for the others. The slots
  // left over are 0 and get skipped.
  PayloadTypes operator()(const auto* h263) const {
    return {h263->stPayloadTypes.usPlain, h263->stPayloadTypes.us1998};
  }
  PayloadTypes operator()(const MediaH264Cap* entry) const {
    const auto& byMode = entry->ausPayloadTypeByMode;
    return {entry->PT, byMode[0], byMode[1], byMode[2]};
  }
};

std::span<SipChanVideoPayload> Payloads(SipChanVideoParam& video) { return {video.astPayload, video.usPayloadCount}; }

bool AppendPayload(SipChanVideoParam& video, const SipChanVideoPayload& payload) {
  if (video.usPayloadCount == SIP_D_MAX_RX_PAYLOADS) return false;
  video.astPayload[video.usPayloadCount++] = payload;
  return true;
}

// Of the sizes that share a payload type, the one with the most pixels a second is listed.
void MergePayload(SipChanVideoParam& video, const SipChanVideoPayload& payload) {
  // Frame rate counts as much as size: 352x288 at 30 (3041280) beats 704x576 at 5 (2027520).
  const auto pixelRate = [](const SipChanVideoPayload& p) { return p.ulWidth * p.ulHeight * p.ulFrameRate; };
  for (SipChanVideoPayload& listed : Payloads(video)) {
    if (listed.enCodec != payload.enCodec || listed.usPayloadType != payload.usPayloadType) continue;
    if (pixelRate(payload) > pixelRate(listed)) {
      // The three move together, so the listed size is one that an entry really has at that rate.
      // Profile and level stay those of the entry listed first.
      std::tie(listed.ulWidth, listed.ulHeight, listed.ulFrameRate) =
          std::tie(payload.ulWidth, payload.ulHeight, payload.ulFrameRate);
    }
    return;
  }
  AppendPayload(video, payload);
}

void ListLocalPayloads(const SipCapOrder& order, const MediaVideoCap& set, bool allCodecs, SipChanVideoParam& video) {
  for (const SipCapOrderEntry& entry : order) {
    SipChanVideoPayload payload = DescribePayload(entry, set);
    // `video.enCodec` is that of the channel's chosen entry, so the record must be filled before
    // its payloads are listed.
    if (!allCodecs && payload.enCodec != video.enCodec) continue;
    // One H264 entry may give up to four types. With PT 96 and the modes 96, 97 and 0, the second
    // 96 merges into the first, 97 is added and 0 is skipped.
    for (const uint16_t type : std::visit(PayloadTypesOf{}, entry.pDetail)) {
      payload.usPayloadType = type;
      if (type != 0) MergePayload(video, payload);
    }
  }
}

void LogPayload(const char* remark, size_t index, const SipChanVideoParam& video) {
  const SipChanVideoPayload& p = video.astPayload[index];
  APP_LOG_INFO("[%zu]%sNum:%u, proto:%u, pt:%u, profile:%u, level:%u, %ux%u@%ufps", index, remark, video.usPayloadCount,
               p.enCodec, p.usPayloadType, p.enProfile, p.usLevel, p.ulWidth, p.ulHeight, p.ulFrameRate);
}

// Our answer carries the peer's payload types.
void ListRemoteH264Payloads(const MediaVideoCap& remote, SipChanVideoParam& video) {
  const auto fields = [](const SipChanVideoPayload& p) {
    return std::tie(p.enCodec, p.usPayloadType, p.enProfile, p.usLevel, p.ulWidth, p.ulHeight, p.ulFrameRate);
  };
  for (const SipCapOrderEntry& entry : sipchanBuildVideoOrder(remote)) {
    const auto* h264 = std::get_if<const MediaH264Cap*>(&entry.pDetail);
    if (!h264) continue;
    SipChanVideoPayload payload = DescribePayload(entry, remote);
    payload.usPayloadType = (*h264)->PT;
    // All fields are compared here, where MergePayload goes by codec and type: type 96 of the peer
    // at another level than our 96 gets an entry of its own.
    if (std::ranges::any_of(Payloads(video), [&](const auto& listed) { return fields(listed) == fields(payload); })) {
      continue;
    }
    if (!AppendPayload(video, payload)) {
      APP_LOG_WARNING("pt num max:%u", video.usPayloadCount);
      return;
    }
    LogPayload("find different, ", video.usPayloadCount - 1, video);
  }
}

// In local comparison the list covers every codec of our own set, and the peer's order just ranks
// them. Otherwise it keeps to the codec chosen for the channel, and for H264 also takes in what
// the peer described.
void SetPayloadArray(const MediaVideoCap& local, const MediaVideoCap& remote, SipChanVideoParam& video) {
  const bool answersWithLocal = media::Context().ulCompareMode == SIP_E_COMPARE_LOCAL;
  const bool h264 = video.enCodec == SIP_E_VIDEO_CODEC_H264;
  SipCapOrder order = sipchanBuildVideoOrder(local);
  if (answersWithLocal) {
    sipchanReprioritise(order, sipchanBuildVideoOrder(remote));
  } else {
    APP_LOG_INFO("SetPayloadArray ucRemoteSupport264[%u]-ucRemoteSupport263[%u]", h264, !h264);
  }
  sipchanSortOrder(order);
  ListLocalPayloads(order, local, answersWithLocal, video);
  if (!answersWithLocal && h264) ListRemoteH264Payloads(remote, video);
  for (size_t i = 0; i < video.usPayloadCount; ++i) LogPayload("", i, video);
}

// ---- Whole records ----

const MediaVideoCap& SetOf(const SipCapBlock& block, uint32_t chanKind) {
  return chanKind == SIP_E_CHAN_AUX ? block.stMediaCaps.stAux : block.stMediaCaps.stVideo;
}

const char* NameOf(uint32_t chanKind) { return chanKind == SIP_E_CHAN_AUX ? "aux" : "video"; }

void sipchanGetVideoChanParam(const SipChanSession& session, uint32_t chanKind, uint32_t dir,
                              const SipCapOrderEntry& entry, const MediaVideoCap& set, SipChanParam& param) {
  media::FillCommonParam(session, chanKind, dir, param);
  SipChanVideoParam& video = param.u.stVideo;
  FillCodec(entry, set, dir, video);
  // A starting value: FinishMainVideo may lower it for main video, while ulMaxBitRate keeps the
  // codec's rate.
  param.ulBandWidth = video.ulMaxBitRate;
  // Orientation and AS bandwidth are taken from main video for aux as well.
  const MediaVideoCap& mainVideo = session.stCommonCap.stMediaCaps.stVideo;
  video.enOrientation = mainVideo.enOrientation;
  video.ulAsBandWidth = mainVideo.ulBandWidth;
  video.stRemoteAddr = media::ChannelAddress(session.stRemoteCap, chanKind);
  video.stLocalAddr = media::ChannelAddress(session.stLocalCap, chanKind);
}

uint32_t sipchanGetVideoTxChanParam(const SipChanSession& session, uint32_t chanKind, SipChanParam& param) {
  const MediaVideoCap& set = SetOf(session.stCommonCap, chanKind);
  SipCapOrder order = sipchanBuildVideoOrder(set);
  sipchanSortOrder(order);
  if (!media::HasPreferred(order)) {
    APP_LOG_ERROR("No Tx %s comm cap!", NameOf(chanKind));
    return SIP_E_ERR_NO_CAPABILITY;
  }
  sipchanGetVideoChanParam(session, chanKind, SIP_E_CHAN_DIR_TX, order[0], set, param);
  const SipChanVideoParam& video = param.u.stVideo;
  APP_LOG_INFO("highest tx %s capinfo[%s pt=%u, bandwdith=%u, AS=%u, fmt=%ux%u@%u]", NameOf(chanKind), order[0].pcName,
               video.ulPayloadType, param.ulBandWidth, video.ulAsBandWidth, video.ulWidth, video.ulHeight,
               video.ulFrameRate);
  return kOk;
}

uint32_t sipchanGetVideoRxChanParam(const SipChanSession& session, uint32_t chanKind, SipChanParam& param) {
  const bool answersWithLocal = media::Context().ulCompareMode == SIP_E_COMPARE_LOCAL;
  OsPtr<MediaVideoCap> adopted;
  // The payload types are adopted in a copy, so the session's local block keeps its own. The copy
  // lives until this function returns; `local` and `set` may refer to it and must not outlive it.
  if (answersWithLocal) {
    adopted = OsNew<MediaVideoCap>();
    if (!adopted) {
      APP_LOG_ERROR("malloc failed!!");
      return SIP_E_ERR_NO_MEMORY;
    }
    *adopted = SetOf(session.stLocalCap, chanKind);
    media::AdoptOfferedPayloadTypes(SetOf(session.stCommonCap, chanKind), *adopted);
  }
  const MediaVideoCap& local = adopted ? *adopted : SetOf(session.stLocalCap, chanKind);
  const MediaVideoCap& remote = SetOf(session.stRemoteCap, chanKind);
  // When comparing by the local set, the channel opens for what the host can receive, even beyond
  // the common set.
  const MediaVideoCap& set = answersWithLocal ? local : SetOf(session.stCommonCap, chanKind);
  SipCapOrder order = sipchanBuildVideoOrder(set);
  sipchanReprioritise(order, sipchanBuildVideoOrder(remote));
  sipchanSortOrder(order);
  if (!media::HasPreferred(order)) {
    APP_LOG_ERROR("Highest priority Rx %s capability is NOT available", NameOf(chanKind));
    return SIP_E_ERR_NO_LOCAL_CAP;
  }
  sipchanGetVideoChanParam(session, chanKind, SIP_E_CHAN_DIR_RX, order[0], set, param);
  SipChanVideoParam& video = param.u.stVideo;
  SetPayloadArray(local, remote, video);
  APP_LOG_INFO("highest Rx %s capinfo[%s pt=%u, bandwidth=%u, fmt=%ux%u@%u]", NameOf(chanKind), order[0].pcName,
               video.ulPayloadType, param.ulBandWidth, video.ulWidth, video.ulHeight, video.ulFrameRate);
  return kOk;
}

uint32_t BuildTx(const SipChanSession& session, uint32_t chanKind, SipChanParam& param) {
  return LOG_IF_FAILED("sipchanGetVideoTxChanParam return=%u!!", sipchanGetVideoTxChanParam(session, chanKind, param));
}

uint32_t BuildRx(const SipChanSession& session, uint32_t chanKind, SipChanParam& param) {
  return LOG_IF_FAILED("sipchanGetVideoRxChanParam return failed=%u",
                       sipchanGetVideoRxChanParam(session, chanKind, param));
}

void FinishMainVideo(SipChanSession& session, const media::OpenedChannel& audio, SipChanParam& param) {
  if (media::Context().bVideoBwIncludeAudio) {
    APP_LOG_DEBUG("video bw include audio");
    // With a session limit of 1024 and audio at 64, video gets at most 960. Without a limit the
    // video's own rate takes its place: 768 becomes 704. Under a limit of 2048, video at 1024
    // keeps its 1024.
    uint32_t limit = session.stCommonCap.stSessionInfo.ulBandWidth;
    if (limit == 0) limit = param.ulBandWidth;
    // The values are unsigned: audio above the limit would wrap round, so then nothing is
    // subtracted.
    if (audio.ulBandWidth <= limit) limit -= audio.ulBandWidth;
    param.ulBandWidth = std::min(param.ulBandWidth, limit);
  }
  // Comes after the limit, so that RememberChannel is given the reduced bandwidth.
  media::RememberChannel(session, SIP_E_CHAN_VIDEO, param);
  APP_LOG_DEBUG("commdir=%u, bIsVirtualChan=%u, ulBandWidth=%u",
                session.stCommonCap.astChanInfo[SIP_E_CHAN_VIDEO].enDir, param.bIsVirtualChan, param.ulBandWidth);
}

}  // namespace

uint32_t sipchanGetMainVideoTxChanParam(SipChanSession& session, SipChanParam& param) {
  SIP_TRY(BuildTx(session, SIP_E_CHAN_VIDEO, param));
  FinishMainVideo(session, session.astTxChan[SIP_E_CHAN_AUDIO], param);
  return kOk;
}

uint32_t sipchanGetMainVideoRxChanParam(SipChanSession& session, SipChanParam& param) {
  SIP_TRY(BuildRx(session, SIP_E_CHAN_VIDEO, param));
  FinishMainVideo(session, session.astRxChan[SIP_E_CHAN_AUDIO], param);
  return kOk;
}

// No audio share is taken off and RememberChannel is not called here, unlike for main video.
uint32_t sipchanGetAuxTxChanParam(SipChanSession& session, SipChanParam& param) {
  return BuildTx(session, SIP_E_CHAN_AUX, param);
}

uint32_t sipchanGetAuxRxChanParam(SipChanSession& session, SipChanParam& param) {
  return BuildRx(session, SIP_E_CHAN_AUX, param);
}

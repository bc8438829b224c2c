/*
 * Builds the common video set by walking the capability kinds and looking each one up on both
 * sides. CompareVideo resets the result, leaves early when a side has no entry, and calls
 * CompareKind for each kind, which picks the Merge overload for the entry's type. A merged entry
 * is a copy of the local one, narrowed by the remote's limits and given its entry number or
 * payload type. Fields that concern the whole set are filled only if some kind matched.
 */
#include <algorithm>

#include "media/capability/bounded_list.h"
#include "media/service/compare.h"
#include "media/service/media_service.h"

namespace media {
namespace {

constexpr uint32_t kMinMpi = 1;
constexpr uint32_t kMaxMpi = 32;
constexpr uint8_t kSingleNalMode = 0;
constexpr uint8_t kNonInterleavedMode = 1;

// The three sets of one comparison.
struct Sets {
  const MediaVideoCap& remote;
  const MediaVideoCap& local;
  MediaVideoCap& common;
  // The next free index in common.astH264; customCount is the same for common.astH263Custom. Both
  // arrays are packed in the order in which kinds match.
  size_t h264Count = 0;
  size_t customCount = 0;
};

MediaRtcpFbCap CommonFeedback(const MediaRtcpFbCap& remote, const MediaRtcpFbCap& local) {
  MediaRtcpFbCap common = local;
  common.bSupportFir = remote.bSupportFir && local.bSupportFir;
  common.bSupportTmmbr = remote.bSupportTmmbr && local.bSupportTmmbr;
  return common;
}

// A larger interval means fewer frames, so the larger one suits both sides: 1 and 2 give 2, which
// is 15 frames per second. The clamp turns two zeros into 1 and an interval of 40 into 32.
uint32_t CommonMpi(uint32_t remote, uint32_t local) { return std::clamp(std::max(remote, local), kMinMpi, kMaxMpi); }

bool Merge(Sets& sets, const MediaH264Cap& remote, const MediaH264Cap& local) {
  const uint8_t mode = remote.ucPacketMode;
  // Remote mode 0 is accepted whatever ours is, mode 1 only if ours is not 0, and any other mode
  // is refused. The test has to precede the next statement, which already takes a slot in the
  // common set.
  if (mode != kSingleNalMode && (mode != kNonInterleavedMode || local.ucPacketMode == kSingleNalMode)) return false;

  MediaH264Cap& common = sets.common.astH264[sets.h264Count++] = local;
  common.EntryNumber = remote.EntryNumber;
  common.usLevel = std::min(remote.usLevel, local.usLevel);
  common.FrameRate = std::min(remote.FrameRate, local.FrameRate);
  common.MaxBR = SmallerStated(remote.MaxBR, local.MaxBR);
  common.MaxFS = SmallerStated(remote.MaxFS, local.MaxFS);
  // The flag is derived from the merged value, because the copied one speaks only for the local
  // side.
  common.HasMaxFS = common.MaxFS != 0;
  common.MaxMBPS = SmallerStated(remote.MaxMBPS, local.MaxMBPS);
  common.HasMaxMBPS = common.MaxMBPS != 0;
  common.stRtcpFb = CommonFeedback(remote.stRtcpFb, local.stRtcpFb);
  common.ucPacketMode = mode;
  common.PT = remote.PT;
  // The copied table holds our own payload types. Only the agreed mode may keep one, and `mode` is
  // 0 or 1 here.
  std::ranges::fill(common.ausPayloadTypeByMode, 0);
  common.ausPayloadTypeByMode[mode] = remote.PT;
  return true;
}

// A size that the peer lists only under H263-1998 is of no use to a host that speaks only H263.
bool ShareH263Flavour(const Sets& sets, const MediaH263PayloadTypes& remote) {
  // A peer that states neither payload type passes as well.
  return remote.usPlain != 0 || remote.us1998 == 0 || sets.local.ulH263Plus != 0;
}

// What standard and custom sizes have alike.
template <typename Entry>
void MergeH263(const Entry& remote, const Entry& local, Entry& common) {
  common = local;
  common.usEntryNumber = remote.usEntryNumber;
  common.ulMaxBitRate = SmallerStated(remote.ulMaxBitRate, local.ulMaxBitRate);
  common.stRtcpFb = CommonFeedback(remote.stRtcpFb, local.stRtcpFb);
  common.stPayloadTypes = remote.stPayloadTypes;
}

bool Merge(Sets& sets, const MediaH263Cap& remote, const MediaH263Cap& local) {
  if (!ShareH263Flavour(sets, remote.stPayloadTypes)) return false;
  // Standard sizes have fixed places, and MEDIA_GetVideoDetail finds them by index, so the entry
  // keeps its local position instead of being packed. `local` must therefore refer into
  // sets.local.astH263 and not to a copy.
  MediaH263Cap& common = sets.common.astH263[&local - sets.local.astH263];
  MergeH263(remote, local, common);
  common.ucMpi = static_cast<uint8_t>(CommonMpi(remote.ucMpi, local.ucMpi));
  // `common` holds our options at this point, so the result is those that both sides state.
  common.usOptions &= remote.usOptions;
  return true;
}

bool Merge(Sets& sets, const MediaH263CustomCap& remote, const MediaH263CustomCap& local) {
  if (!ShareH263Flavour(sets, remote.stPayloadTypes)) return false;
  // Custom sizes are found by width and height, not by position, so they can be packed.
  MediaH263CustomCap& common = sets.common.astH263Custom[sets.customCount++];
  MergeH263(remote, local, common);
  common.ulMpi = CommonMpi(remote.ulMpi, local.ulMpi);
  return true;
}

bool Merge(Sets& sets, const MediaH264EcCap& remote, const MediaH264EcCap& local) {
  MediaH264EcCap& common = sets.common.stH264Ec = local;
  common.ucPayloadType = remote.ucPayloadType;
  common.ucLevel = std::min(remote.ucLevel, local.ucLevel);
  common.ulBandWidth = SmallerStated(remote.ulBandWidth, local.ulBandWidth);
  common.stRtcpFb = CommonFeedback(remote.stRtcpFb, local.stRtcpFb);
  return true;
}

bool CompareKind(Sets& sets, SipVideoCapType kind) {
  const MediaVideoDetail local = MEDIA_GetVideoDetail(sets.local, kind);
  // Asking both sides for the same kind yields the same entry type, unless one lacks it and
  // returns std::monostate. The constexpr test keeps that type away from the dereference, and the
  // result is then false.
  return std::visit(
      [&]<typename Detail>(Detail remote) {
        if constexpr (std::is_pointer_v<Detail>) {
          if (const Detail* ours = std::get_if<Detail>(&local)) return Merge(sets, *remote, **ours);
        }
        return false;
      },
      MEDIA_GetVideoDetail(sets.remote, kind));
}

}  // namespace

bool CompareVideo(const MediaVideoCap& remote, const LocalVideo& localVideo, MediaVideoCap& common) {
  const MediaVideoCap& local = localVideo.stSet;
  SdpInitMediaVideoCap(common);
  // The reset above does not mark this number.
  common.ulH264UcEntryNumber = SIP_D_NO_ENTRY;

  // Without an entry on each side no kind can match, and most calls carry no video.
  if (!MEDIA_HasVideoDetail(remote) || !MEDIA_HasVideoDetail(local)) return false;

  Sets sets{remote, local, common};
  bool hasCodec = false;
  // The loop counts through the enumerators, so the kinds to compare must lie between these two.
  for (uint8_t kind = SIP_E_CAP_H264_BASE; kind <= SIP_E_CAP_H264EC; ++kind) {
    // The call stands on the right of |=, so it runs for every kind. A short-circuiting || would
    // stop merging after the first match.
    hasCodec |= CompareKind(sets, static_cast<SipVideoCapType>(kind));
  }
  if (!hasCodec) return false;

  // Our value is kept only if the remote side states the flag too.
  common.ulH263Plus = remote.ulH263Plus != 0 ? local.ulH263Plus : 0;
  common.usRtpPort = localVideo.usPort;
  common.enOrientation = MEDIA_CompOrientLine(local.enOrientation, remote.enOrientation);
  common.ulBandWidth = SmallerStated(remote.ulBandWidth, local.ulBandWidth);
  return true;
}

}  // namespace media

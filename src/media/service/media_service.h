// The media service: what two capability sets have in common, and facts about H.263 and H.264.
#pragma once

#include <cstdint>
#include <variant>

#include <ucsip/media_caps.h>
#include "media/capability/cap_ids.h"

// What a comparison reads of one side, wherever that side keeps it.
struct MediaCompareParts {
  const MediaAudioCap& stAudio;
  const MediaVideoCap& stVideo;
  const MediaVideoCap& stAux;
  const MediaRdcCap& stRdc;
  const MediaEngineData& stEngineData;
  uint16_t usVideoPort;  // Of the side's main video line.
  uint16_t usAuxPort;
};

// Fills `common`, which becomes both our answer and the source of the channel records: priorities and dynamic payload
// types are the remote's; packet time, rate words and the engine's own fields are the local ones. Returns 0, or 1 when
// neither an audio codec nor the main video is common. The two modes have no effect here.
uint32_t MEDIA_CompareCapSet(uint32_t mode, uint32_t compareMode, const MediaCompareParts& remote,
                             const MediaCompareParts& local, MediaCapSet& common);

// The entry of a video set that describes one capability; std::monostate when the set lacks it.
using MediaVideoDetail = std::variant<std::monostate, const MediaH264Cap*, const MediaH263Cap*,
                                      const MediaH263CustomCap*, const MediaH264EcCap*>;
MediaVideoDetail MEDIA_GetVideoDetail(const MediaVideoCap& set, SipVideoCapType kind);
// Whether MEDIA_GetVideoDetail finds an entry for some kind, without asking it of each.
bool MEDIA_HasVideoDetail(const MediaVideoCap& set);

// The remote orientation when both sides state one, else none.
uint32_t MEDIA_CompOrientLine(uint32_t local, uint32_t remote);

struct MediaH264Limits {
  uint32_t ulMaxMbps;  // Macroblocks per second.
  uint32_t ulMaxFs;    // Macroblocks per frame.
};

struct MediaPictureSize {
  uint32_t ulWidth;
  uint32_t ulHeight;
};

// Levels are ten times the H.264 level. An unknown one has the limits 0.
MediaH264Limits MEDIA_GetH264ParamByLevel(uint32_t level);
uint8_t MEDIA_CalcH264FrameRate(uint32_t maxMbps, uint32_t maxFs);
// Raises the level to what a stated frame size needs; never lowers it.
uint16_t MEDIA_GetH264LevelByParam(uint16_t level, bool hasMaxFs, uint32_t maxFs);
MediaPictureSize MEDIA_GetH264PixByLevel(uint32_t level);
// 0 by 0 for a kind that is not H.263.
MediaPictureSize MEDIA_GetH263Pixel(SipVideoCapType kind);

// Clears a set and marks every capability absent.
void SdpInitMediaAudioCap(MediaAudioCap& set);
void SdpInitMediaVideoCap(MediaVideoCap& set);

namespace media {

// The marks alone, for a set that is already all zero: it is then as the two above leave it.
void MarkAbsent(MediaAudioCap& set);
void MarkAbsent(MediaVideoCap& set);

constexpr uint16_t kLowestH264Level = 10;
constexpr uint16_t kHighestH264Level = 51;
constexpr uint32_t kFullFrameRate = 30;

// H.261 and H.263 state a minimum picture interval, in frames of the full rate.
constexpr uint32_t FrameRateOfMpi(uint32_t mpi) { return mpi == 0 ? kFullFrameRate : kFullFrameRate / mpi; }

// The highest defined level that is not above `level`; the lowest when there is none.
uint16_t RoundDownH264Level(uint32_t level);

}  // namespace media

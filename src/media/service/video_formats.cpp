// Levels and picture sizes of H.264 and H.263, and where a video set keeps each.
#include <algorithm>
#include <iterator>
#include <limits>

#include "media/service/media_service.h"

namespace {

// Rows must stay in ascending order of level. RoundDownH264Level keeps the last row that fits, and
// MEDIA_GetH264LevelByParam keeps the first of several with the same frame size.
struct H264Level {
  uint16_t usLevel;
  MediaH264Limits stLimits;
};

// ITU-T H.264, table A-1.
constexpr H264Level kH264Levels[] = {
    {10, {1485, 99}},     {11, {3000, 396}},    {12, {6000, 396}},    {13, {11880, 396}},    {20, {11880, 396}},
    {21, {19800, 792}},   {22, {20250, 1620}},  {30, {40500, 1620}},  {31, {108000, 3600}},  {32, {216000, 5120}},
    {40, {245760, 8192}}, {41, {245760, 8192}}, {42, {522240, 8704}}, {50, {589824, 22080}}, {51, {983040, 36864}},
};

// One size serves all levels up to and including ulUpToLevel, so these rows must ascend as well.
struct H264Picture {
  uint32_t ulUpToLevel;
  MediaPictureSize stSize;
};

constexpr H264Picture kH264Pictures[] = {{10, {176, 144}}, {21, {352, 288}}, {30, {704, 576}}, {32, {1280, 720}}};
constexpr MediaPictureSize kFullHd = {1920, 1080};

struct H264Profile {
  SipVideoCapType enKind;
  uint8_t enProfile;
};

constexpr H264Profile kH264Profiles[] = {
    {SIP_E_CAP_H264_BASE, SIP_E_H264_PROFILE_BASE},
    {SIP_E_CAP_H264_MAIN, SIP_E_H264_PROFILE_MAIN},
    {SIP_E_CAP_H264_HIGH, SIP_E_H264_PROFILE_HIGH},
    {SIP_E_CAP_H264_SVC, SIP_E_H264_PROFILE_SVC},
};

// Marks a picture that has no fixed place in astH263 and is searched for by its size in
// astH263Custom.
constexpr uint8_t kCustomSize = SIP_E_H263_BUTT;

struct H263Picture {
  SipVideoCapType enKind;
  uint8_t ucIndex;  // In MediaVideoCap::astH263, or kCustomSize.
  MediaPictureSize stSize;
};

// For custom rows the size is also the search key, so changing it changes which entries are found.
// For standard rows it only answers MEDIA_GetH263Pixel.
constexpr H263Picture kH263Pictures[] = {
    {SIP_E_CAP_H263SQCIF, SIP_E_H263_SQCIF, {128, 96}},    {SIP_E_CAP_H263QCIF, SIP_E_H263_QCIF, {176, 144}},
    {SIP_E_CAP_H263CIF, SIP_E_H263_CIF, {352, 288}},       {SIP_E_CAP_H2634CIF, SIP_E_H263_4CIF, {704, 576}},
    {SIP_E_CAP_H26316CIF, SIP_E_H263_16CIF, {1408, 1152}}, {SIP_E_CAP_H263CUS_SIF, kCustomSize, {352, 240}},
    {SIP_E_CAP_H263CUS_4SIF, kCustomSize, {704, 480}},     {SIP_E_CAP_H263CUS_VGA, kCustomSize, {640, 480}},
    {SIP_E_CAP_H263CUS_SVGA, kCustomSize, {800, 600}},     {SIP_E_CAP_H263CUS_XGA, kCustomSize, {1024, 768}},
};

const H263Picture* FindH263Picture(SipVideoCapType kind) {
  const auto* found = std::ranges::find(kH263Pictures, kind, &H263Picture::enKind);
  return found == std::end(kH263Pictures) ? nullptr : found;
}

// Returns the first usable entry of the profile. The pointer leads into `set`, so it is valid only
// as long as the set is.
MediaVideoDetail FindH264(const MediaVideoCap& set, uint8_t profile) {
  for (const MediaH264Cap& entry : set.astH264) {
    if (entry.bUsed && entry.enProfile == profile && entry.EntryNumber != SIP_D_NO_ENTRY) return &entry;
  }
  return {};
}

bool HasSize(const MediaH263CustomCap& entry, const MediaPictureSize& size) {
  return entry.usMaxWidth == size.ulWidth && entry.usMaxHeight == size.ulHeight;
}

MediaVideoDetail FindH263(const MediaVideoCap& set, const H263Picture& picture) {
  if (picture.ucIndex != kCustomSize) {
    const MediaH263Cap& entry = set.astH263[picture.ucIndex];
    // Both marks are needed: a cleared entry lacks the option bit, and an absent one has no entry
    // number.
    if ((entry.usOptions & SIP_D_H263_PRESENT) && entry.usEntryNumber != SIP_D_NO_ENTRY) return &entry;
    return {};
  }
  for (const MediaH263CustomCap& entry : set.astH263Custom) {
    if (HasSize(entry, picture.stSize) && entry.usEntryNumber != SIP_D_NO_ENTRY) return &entry;
  }
  return {};
}

// Each custom entry is looked at once, as most sets have none: one without a size names no picture. The width, at the
// start of the entry, is asked first: its priority lies some 600 bytes on, in another cache line.
bool NamesCustomPicture(const MediaH263CustomCap& entry) {
  if (entry.usMaxWidth == 0 || entry.usEntryNumber == SIP_D_NO_ENTRY) return false;
  // A size outside the table, such as 320 by 240, does not count, because no kind could ask for
  // it.
  return std::ranges::any_of(kH263Pictures, [&entry](const H263Picture& picture) {
    return picture.ucIndex == kCustomSize && HasSize(entry, picture.stSize);
  });
}

}  // namespace

// The kind selects the search: an H.264 profile, an H.263 picture or the single H264EC entry. Any
// other kind gives std::monostate.
MediaVideoDetail MEDIA_GetVideoDetail(const MediaVideoCap& set, SipVideoCapType kind) {
  for (const H264Profile& profile : kH264Profiles) {
    if (profile.enKind == kind) return FindH264(set, profile.enProfile);
  }
  if (const H263Picture* picture = FindH263Picture(kind)) return FindH263(set, *picture);
  if (kind == SIP_E_CAP_H264EC && set.stH264Ec.bPresent) return &set.stH264Ec;
  return {};
}

// Must accept the same entries as MEDIA_GetVideoDetail. CompareVideo skips the comparison when
// this says false, so a stricter test here would lose a codec that both sides have.
bool MEDIA_HasVideoDetail(const MediaVideoCap& set) {
  const auto knownProfile = [](uint8_t profile) {
    return std::ranges::find(kH264Profiles, profile, &H264Profile::enProfile) != std::end(kH264Profiles);
  };
  const bool h264 = std::ranges::any_of(set.astH264, [&knownProfile](const MediaH264Cap& entry) {
    // An entry with an unlisted profile is passed over, since no kind leads to it.
    return entry.bUsed && entry.EntryNumber != SIP_D_NO_ENTRY && knownProfile(entry.enProfile);
  });
  const auto standard = [&set](const H263Picture& picture) {
    return picture.ucIndex != kCustomSize && !std::holds_alternative<std::monostate>(FindH263(set, picture));
  };
  return h264 || set.stH264Ec.bPresent || std::ranges::any_of(kH263Pictures, standard) ||
         std::ranges::any_of(set.astH263Custom, NamesCustomPicture);
}

// When only the remote side states none, returning its value gives none as well.
uint32_t MEDIA_CompOrientLine(uint32_t local, uint32_t remote) { return local != SIP_E_ORIENT_NONE ? remote : local; }

MediaH264Limits MEDIA_GetH264ParamByLevel(uint32_t level) {
  const auto* found = std::ranges::find(kH264Levels, level, &H264Level::usLevel);
  return found == std::end(kH264Levels) ? MediaH264Limits{} : found->stLimits;
}

// Level 31 gives 108000 / 3600 = 30, and level 10 gives 1485 / 99 = 15. The quotient is capped at
// 255 because the cast would wrap: 983040 / 99 is 9929, which would become 201.
uint8_t MEDIA_CalcH264FrameRate(uint32_t maxMbps, uint32_t maxFs) {
  if (maxFs == 0) return 0;
  return static_cast<uint8_t>(std::min<uint32_t>(maxMbps / maxFs, std::numeric_limits<uint8_t>::max()));
}

// Looks for the largest frame size in the table that is not above maxFs, and returns the higher of
// its level and the given one. With maxFs 1620, level 13 becomes 22 and level 31 stays. Below 99
// no row fits and the level is returned unchanged.
uint16_t MEDIA_GetH264LevelByParam(uint16_t level, bool hasMaxFs, uint32_t maxFs) {
  if (!hasMaxFs) return level;
  H264Level needed{};
  for (const H264Level& row : kH264Levels) {
    // The strict comparison keeps the lowest level among equal frame sizes: 1620 belongs to 22 and
    // 30, and 22 is taken.
    if (row.stLimits.ulMaxFs <= maxFs && row.stLimits.ulMaxFs > needed.stLimits.ulMaxFs) needed = row;
  }
  return std::max(level, needed.usLevel);
}

MediaPictureSize MEDIA_GetH264PixByLevel(uint32_t level) {
  for (const H264Picture& picture : kH264Pictures) {
    // Level 22 is above the bound 21 and so gets the size of the row up to 30, 704 by 576. Level
    // 40 passes all rows and gets full HD.
    if (level <= picture.ulUpToLevel) return picture.stSize;
  }
  return kFullHd;
}

MediaPictureSize MEDIA_GetH263Pixel(SipVideoCapType kind) {
  const H263Picture* picture = FindH263Picture(kind);
  return picture ? picture->stSize : MediaPictureSize{};
}

uint16_t media::RoundDownH264Level(uint32_t level) {
  uint16_t rounded = kLowestH264Level;
  for (const H264Level& row : kH264Levels) {
    // Later rows overwrite earlier ones: 29 gives 22, 60 gives 51, and 5 fits no row and stays at
    // 10.
    if (row.usLevel <= level) rounded = row.usLevel;
  }
  return rounded;
}

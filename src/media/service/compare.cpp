/*
 * Resets capability sets and intersects a remote set with a local one. MEDIA_CompareCapSet clears
 * the small parts, lets CompareAudio and CompareVideo fill the large ones, and then adds the data
 * channel and the engine data. Absence is marked with SIP_D_NO_ENTRY, not with zero, so zeroing a
 * set is only half of a reset.
 */
#include "media/service/compare.h"

#include <algorithm>

#include "media/service/media_service.h"

void SdpInitMediaAudioCap(MediaAudioCap& set) {
  // Zeroing comes first, as it would wipe out the marks.
  set = {};
  media::MarkAbsent(set);
}

void SdpInitMediaVideoCap(MediaVideoCap& set) {
  set = {};
  media::MarkAbsent(set);
}

void media::MarkAbsent(MediaAudioCap& set) { std::ranges::fill(set.ausPriority, SIP_D_NO_ENTRY); }

void media::MarkAbsent(MediaVideoCap& set) {
  set.stH261.usCifEntryNumber = SIP_D_NO_ENTRY;
  set.stH261.usQcifEntryNumber = SIP_D_NO_ENTRY;
  for (MediaH263Cap& entry : set.astH263) entry.usEntryNumber = SIP_D_NO_ENTRY;
  for (MediaH263CustomCap& entry : set.astH263Custom) entry.usEntryNumber = SIP_D_NO_ENTRY;
  for (MediaH264Cap& entry : set.astH264) entry.EntryNumber = SIP_D_NO_ENTRY;
  set.ulRtvEntryNumber = SIP_D_NO_ENTRY;
}

void media::ClearBesideMediaSets(MediaCapSet& set, HostBytes reserved) {
  set.stRdc = {};
  set.stBfcp = {};
  set.bHasBfcpCap = 0;
  set.pstBfcp = nullptr;
  set.bIsAnswer = 0;
  set.stEngineData = {};
  if (reserved == HostBytes::Keep) return;
  std::ranges::fill(set.aucReserved1, 0);
  std::ranges::fill(set.aucReserved2, 0);
  std::ranges::fill(set.aucReserved3, 0);
}

// The comparisons of audio and video each write their common set whole, so only the rest is cleared first. The
// reserved bytes are the host's, and carried as they are.
uint32_t MEDIA_CompareCapSet(uint32_t, uint32_t, const MediaCompareParts& remote, const MediaCompareParts& local,
                             MediaCapSet& common) {
  media::ClearBesideMediaSets(common, media::HostBytes::Keep);
  const bool audio = media::CompareAudio(remote.stAudio, local.stAudio, common.stAudio);
  const bool video = media::CompareVideo(remote.stVideo, {local.stVideo, local.usVideoPort}, common.stVideo);
  // The result is dropped on purpose of the return value below: a call that shares nothing but aux
  // video still returns 1.
  media::CompareVideo(remote.stAux, {local.stAux, local.usAuxPort}, common.stAux);
  // The H224 bit must be set on both sides. The local record is then taken, with the payload type
  // that the remote side chose.
  if (remote.stRdc.ucFlags & local.stRdc.ucFlags & SIP_D_RDC_H224) {
    common.stRdc = local.stRdc;
    common.stRdc.ulPayloadType = remote.stRdc.ulPayloadType;
  }
  common.stEngineData = local.stEngineData;
  return audio || video ? 0 : 1;
}

/*
 * Builds the common audio set from what both sides can use. CompareAudio starts from the local set
 * without its codecs, settles G.729 as a pair of variants, and then adds the other codecs one by
 * one, AAC by matching entries. Priorities and payload types are taken from the remote side, while
 * most other parameters stay local. DTMF and RED come last because they depend on a codec having
 * been found.
 */
#include <algorithm>

#include "media/capability/audio_codecs.h"
#include "media/capability/bounded_list.h"
#include "media/service/compare.h"

namespace media {
namespace {

// Keeps the local packet time, rate words and engine data, but no codec.
void StartFromLocal(const MediaAudioCap& local, MediaAudioCap& common) {
  // The whole copy keeps every field not cleared below at its local value. A new codec record must
  // be cleared here too, or a codec that only we have would look common.
  common = local;
  common.ulCodecs = 0;
  common.ulDtmfPayloadType = 0;
  common.bHasAac = false;
  common.ucAacCount = 0;
  std::ranges::fill(common.astAac, MediaAacCap{});
  for (const G7221Rate& rate : kG7221Rates) common.*rate.pstRecord = {};
  common.stG719 = {};
  common.stIlbc = {};
  common.stOpus = {};
  common.stRed = {};
  std::ranges::fill(common.ausPriority, SIP_D_NO_ENTRY);
}

// One G.729 format is common when each side has either variant: annex B only when both have it.
void CompareG729(const MediaAudioCap& remote, const MediaAudioCap& local, MediaAudioCap& common) {
  const AudioCodec& full = *FindAudioCodec(SIPC_CAP_G729);
  const AudioCodec& annexA = *FindAudioCodec(SIPC_CAP_G729A);
  const auto hasEither = [&](const MediaAudioCap& set) { return IsUsable(set, full) || IsUsable(set, annexA); };
  if (!hasEither(remote) || !hasEither(local)) return;

  // If the remote side has only the full variant and we have only annex A, `chosen` is annex A and
  // `offered` is the full one. The priority is then read from the remote's full slot and stored in
  // the annex A slot.
  const AudioCodec& chosen = IsUsable(remote, full) && IsUsable(local, full) ? full : annexA;
  const AudioCodec& offered = IsUsable(remote, chosen) ? chosen : full;
  common.ulCodecs |= chosen.ulBit;
  common.ausPriority[chosen.ucSlot] = remote.ausPriority[offered.ucSlot];
}

void CompareAac(const MediaAudioCap& remote, const MediaAudioCap& local, MediaAudioCap& common) {
  const auto ours = AacEntries(local);
  const auto theirs = AacEntries(remote);
  // The remote order decides, and matches are packed without gaps: if remote entries 0 and 2
  // match, they become common entries 0 and 1. Each remote entry adds at most one, so the common
  // count cannot exceed the remote's.
  for (size_t i = 0; i < theirs.size(); ++i) {
    const uint16_t priority = remote.ausPriority[SIP_E_AUDIO_SLOT_AAC + i];
    if (!theirs[i].bUsed || priority == SIP_D_NO_ENTRY) continue;
    // A local entry is not used up by a match. Two remote entries with the same transport and
    // profile level both pair with it, each keeping its own payload type.
    const auto match = std::ranges::find_if(ours, [&](const MediaAacCap& entry) {
      return entry.bUsed && entry.enTransport == theirs[i].enTransport &&
             entry.ucProfileLevel == theirs[i].ucProfileLevel;
    });
    if (match == ours.end()) continue;

    common.bHasAac = true;
    // The slot must be written before the count goes up in the next statement, so that entry n and
    // priority slot n stay together.
    common.ausPriority[SIP_E_AUDIO_SLOT_AAC + common.ucAacCount] = priority;
    MediaAacCap& entry = common.astAac[common.ucAacCount++];
    entry = *match;
    entry.usPayloadType = theirs[i].usPayloadType;
    entry.usPriority = priority;
  }
}

// For a codec that both sides have.
void TakeCodec(const AudioCodec& codec, const MediaAudioCap& remote, const MediaAudioCap& local,
               MediaAudioCap& common) {
  common.ulCodecs |= codec.ulBit;
  common.ausPriority[codec.ucSlot] = remote.ausPriority[codec.ucSlot];
  if (const G7221Rate* rate = FindG7221Rate(codec.enId)) {
    common.*rate->pstRecord = local.*rate->pstRecord;
    (common.*rate->pstRecord).usPayloadType = (remote.*rate->pstRecord).usPayloadType;
  } else if (codec.enId == SIPC_CAP_ILBC) {
    common.stIlbc = local.stIlbc;
    common.stIlbc.usPayloadType = remote.stIlbc.usPayloadType;
    // RFC 3952 section 5: the longer frame wins.
    const bool bothShort = local.stIlbc.ulMode == kIlbcShortFrame && remote.stIlbc.ulMode == kIlbcShortFrame;
    // Any mode other than the short one, on either side, gives the long frame.
    common.stIlbc.ulMode = bothShort ? kIlbcShortFrame : kIlbcLongFrame;
  } else if (codec.enId == SIPC_CAP_OPUS) {
    common.stOpus = local.stOpus;
    common.stOpus.usPayloadType = remote.stOpus.usPayloadType;
    common.stOpus.ulClockRate = SmallerStated(local.stOpus.ulClockRate, remote.stOpus.ulClockRate);
    // The copy above brought our own flag, so it is narrowed to what both sides support.
    common.stOpus.bNetAdaptation = local.stOpus.bNetAdaptation && remote.stOpus.bNetAdaptation;
  }
}

void CompareDtmfAndRed(const MediaAudioCap& remote, const MediaAudioCap& local, MediaAudioCap& common) {
  if (remote.ulCodecs & local.ulCodecs & SIP_D_AUDIO_DTMF) {
    common.ulCodecs |= SIP_D_AUDIO_DTMF;
    common.ulDtmfPayloadType = remote.ulDtmfPayloadType;
  }
  if (remote.stRed.bPresent && local.stRed.bPresent) {
    common.stRed = local.stRed;
    common.stRed.ulPayloadType = remote.stRed.ulPayloadType;
    common.stRed.ulClockRate = remote.stRed.ulClockRate;
  }
}

}  // namespace

// `common` must be a different object from both inputs, since it is overwritten before they are
// compared. On false it still holds the local packet time and rate words, but no codec, DTMF or
// RED.
bool CompareAudio(const MediaAudioCap& remote, const MediaAudioCap& local, MediaAudioCap& common) {
  StartFromLocal(local, common);
  CompareG729(remote, local, common);
  for (const AudioCodec& codec : kChannelAudioCodecs) {
    // G.729 was settled above. Taken here by row, it could add annex A next to the full variant
    // when both sides have both.
    if (codec.enType == SIP_E_CAP_G729 || !IsUsable(remote, codec) || !IsUsable(local, codec)) continue;
    if (codec.enId == SIPC_CAP_AAC) {
      CompareAac(remote, local, common);
    } else {
      TakeCodec(codec, remote, local, common);
    }
  }
  // The result is asked of the common set, not noted in the loop: AAC can be usable on both sides
  // and still have no matching entry.
  const bool hasCodec =
      std::ranges::any_of(kChannelAudioCodecs, [&](const AudioCodec& codec) { return IsUsable(common, codec); });
  // Alone they would keep an audio line open that can carry no sound.
  if (hasCodec) CompareDtmfAndRed(remote, local, common);
  return hasCodec;
}

}  // namespace media

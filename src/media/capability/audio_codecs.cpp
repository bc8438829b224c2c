/*
 * Looks codecs up in the constant tables and reads, sorts and adjusts a MediaAudioCap with their
 * help. The table rows tell the functions which bit and priority slot belong to a codec.
 */
#include "media/capability/audio_codecs.h"

#include <algorithm>
#include <tuple>

namespace media {

const AudioCodec* FindAudioCodec(SipcCapId id) {
  const auto* found = std::ranges::find(kAudioCodecs, id, &AudioCodec::enId);
  return found == std::end(kAudioCodecs) ? nullptr : found;
}

const G7221Rate* FindG7221Rate(SipcCapId id) {
  const auto* found = std::ranges::find(kG7221Rates, id, &G7221Rate::enId);
  return found == std::end(kG7221Rates) ? nullptr : found;
}

bool IsEnabled(const MediaAudioCap& set, const AudioCodec& codec) {
  switch (codec.enId) {
    case SIPC_CAP_ILBC: return set.stIlbc.bPresent;
    case SIPC_CAP_OPUS: return set.stOpus.bPresent;
    case SIPC_CAP_AAC: return set.bHasAac;
    case SIPC_CAP_G719: return set.stG719.bPresent;
    // A codec whose ulBit is 0 would always come out disabled here, so each of those needs a case
    // of its own above.
    default: return set.ulCodecs & codec.ulBit;
  }
}

bool IsUsable(const MediaAudioCap& set, const AudioCodec& codec) {
  // For AAC the slot is that of the first entry; further entries have the slots after it.
  return IsEnabled(set, codec) && set.ausPriority[codec.ucSlot] != SIP_D_NO_ENTRY;
}

std::span<const MediaAacCap> AacEntries(const MediaAudioCap& set) {
  return {set.astAac, std::min<size_t>(set.ucAacCount, SIP_D_MAX_AAC)};
}

void SortAacEntries(MediaAudioCap& set) {
  const auto priority = [](const MediaAacCap& entry) { return entry.bUsed ? entry.usPriority : SIP_D_NO_ENTRY; };
  std::stable_sort(set.astAac, set.astAac + AacEntries(set).size(), [&](const MediaAacCap& a, const MediaAacCap& b) {
    // The priorities compare a with b, but level and rate are swapped to sort downwards: at equal
    // priority, level 4 comes before level 2. Only astAac is reordered, not ausPriority.
    return std::tuple(priority(a), b.ucProfileLevel, b.ulMaxBitRate) <
           std::tuple(priority(b), a.ucProfileLevel, a.ulMaxBitRate);
  });
}

void AdoptOfferedPayloadTypes(const MediaAudioCap& common, MediaAudioCap& local) {
  for (const G7221Rate& rate : kG7221Rates) {
    const uint16_t offered = (common.*rate.pstRecord).usPayloadType;
    // Zero means that the common set has no type for this rate, and ours stays.
    if (offered != 0) (local.*rate.pstRecord).usPayloadType = offered;
  }
  if (common.stIlbc.bPresent) local.stIlbc.usPayloadType = common.stIlbc.usPayloadType;
  if (common.stOpus.bPresent) local.stOpus.usPayloadType = common.stOpus.usPayloadType;
  if (common.stRed.bPresent) local.stRed.ulPayloadType = common.stRed.ulPayloadType;
  local.ulDtmfPayloadType = common.ulDtmfPayloadType;
  if (!(common.ulCodecs & SIP_D_AUDIO_DTMF)) local.ulCodecs &= ~SIP_D_AUDIO_DTMF;
  for (MediaAacCap& entry : std::span(local.astAac, AacEntries(local).size())) {
    // An entry is the same format only if both transport and profile level agree. Without a match
    // it keeps its own payload type.
    const auto offered = std::ranges::find_if(AacEntries(common), [&](const MediaAacCap& taken) {
      return taken.enTransport == entry.enTransport && taken.ucProfileLevel == entry.ucProfileLevel;
    });
    if (offered != AacEntries(common).end()) entry.usPayloadType = offered->usPayloadType;
  }
}

}  // namespace media

/*
 * Carries the payload types of the common sets over into the local sets, in place, with one
 * overload for audio and one for video. Codecs without a counterpart mostly keep their own
 * numbers, while RED, G.719 and DTMF are withdrawn.
 */
#include "media/capability/offered_payloads.h"

#include <algorithm>
#include <span>

#include "media/capability/audio_codecs.h"

namespace media {

void AdoptOfferedPayloadTypes(const MediaAudioCap& common, MediaAudioCap& local) {
  for (const G7221Rate& rate : kG7221Rates) {
    // Zero means that this rate is not common, and the local number stays.
    const uint16_t offered = (common.*rate.pstRecord).usPayloadType;
    if (offered != 0) (local.*rate.pstRecord).usPayloadType = offered;
  }
  if (common.stIlbc.bPresent) local.stIlbc.usPayloadType = common.stIlbc.usPayloadType;
  if (common.stOpus.bPresent) local.stOpus.usPayloadType = common.stOpus.usPayloadType;
  if (common.stRed.bPresent) {
    local.stRed.ulPayloadType = common.stRed.ulPayloadType;
  } else {
    local.stRed = {};
  }
  // RED and G.719 are answered only where the offer has them too.
  if (!common.stG719.bPresent) local.stG719 = {};
  local.ulDtmfPayloadType = common.ulDtmfPayloadType;
  if (!(common.ulCodecs & SIP_D_AUDIO_DTMF)) local.ulCodecs &= ~SIP_D_AUDIO_DTMF;
  for (MediaAacCap& entry : std::span(local.astAac, AacEntries(local).size())) {
    // The first entry with the same transport and level counts; bit rate and object type are not
    // compared.
    const auto offered = std::ranges::find_if(AacEntries(common), [&](const MediaAacCap& taken) {
      return taken.enTransport == entry.enTransport && taken.ucProfileLevel == entry.ucProfileLevel;
    });
    if (offered != AacEntries(common).end()) entry.usPayloadType = offered->usPayloadType;
  }
}

void AdoptOfferedPayloadTypes(const MediaVideoCap& common, MediaVideoCap& local) {
  for (MediaH264Cap& entry : local.astH264) {
    const auto offered = std::ranges::find_if(common.astH264, [&](const MediaH264Cap& taken) {
      // Matched by profile, as the same profile may sit at different indexes. Testing both bUsed
      // flags keeps leftovers in unused slots from matching.
      return taken.bUsed && entry.bUsed && taken.enProfile == entry.enProfile;
    });
    if (offered == std::end(common.astH264)) continue;
    entry.PT = offered->PT;
    entry.ucPacketMode = offered->ucPacketMode;
    std::ranges::copy(offered->ausPayloadTypeByMode, entry.ausPayloadTypeByMode);
  }
  for (size_t size = 0; size < std::size(local.astH263); ++size) {
    // Here the index is the picture size, so equal indexes belong together.
    if (common.astH263[size].ucMpi != 0) local.astH263[size].stPayloadTypes = common.astH263[size].stPayloadTypes;
  }
}

}  // namespace media

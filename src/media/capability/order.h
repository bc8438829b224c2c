// Capability-order lists: the codecs of a set seen alike, to be chosen, limited and shown.
#pragma once

#include <cstdint>
#include <optional>

#include "media/capability/audio_codecs.h"
#include "media/capability/bounded_list.h"
#include "media/service/media_service.h"

// A snapshot: changing it changes the set only through sipchanApplyOrder.
struct SipCapOrderEntry {
  uint8_t ucType;  // A SipAudioCapType or a SipVideoCapType.
  uint16_t usPriority;
  std::optional<uint32_t> ulRate;
  const char* pcName;
  const media::AudioCodec* pstAudio;  // Audio entries only.
  MediaVideoDetail pDetail;           // Video entries only; points into the set.
};

// Holds the enabled codecs only.
using SipCapOrder = media::BoundedList<SipCapOrderEntry, media::kChannelAudioCodecs.size()>;

SipCapOrder sipchanBuildAudioOrder(const MediaAudioCap& set);
// H.261, MPEG-4, x-rtvc1 and X-H264UC are never listed, so never offered or chosen.
SipCapOrder sipchanBuildVideoOrder(const MediaVideoCap& set);

// Lowest priority number first; equal ones keep their order.
void sipchanSortOrder(SipCapOrder& order);

namespace media {

// Whether a sorted list begins with a codec that may be used.
inline bool HasPreferred(const SipCapOrder& order) { return !order.empty() && order[0].usPriority != SIP_D_NO_ENTRY; }

}  // namespace media

// Each entry takes the priority of the first entry of its type in `by`, or none, and the smaller stated rate.
void sipchanReprioritise(SipCapOrder& order, const SipCapOrder& by);

// Writes the priorities and rates into the set from which the list was built.
void sipchanApplyOrder(const SipCapOrder& order, MediaAudioCap& set);
void sipchanApplyOrder(const SipCapOrder& order, MediaVideoCap& set);

// Whether the block has a codec of a channel kind.
bool SipChanHasCap(const SipCapBlock& caps, uint32_t kind);

// The largest rate of any codec, in place of a bandwidth that the SDP does not state; 0 when there is none.
uint32_t SipCapGetMaxBandWidth(const SipMediaCaps* caps);

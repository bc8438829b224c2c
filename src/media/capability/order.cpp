#include "media/capability/order.h"

#include <algorithm>

namespace {

// Every kind that MEDIA_GetVideoDetail knows, so a set lists a video codec exactly when MEDIA_HasVideoDetail holds.
constexpr SipVideoCapType kVideoOrder[] = {
    SIP_E_CAP_H264_HIGH,    SIP_E_CAP_H264_BASE,   SIP_E_CAP_H264_MAIN,    SIP_E_CAP_H264_SVC,    SIP_E_CAP_H26316CIF,
    SIP_E_CAP_H2634CIF,     SIP_E_CAP_H263CIF,     SIP_E_CAP_H263QCIF,     SIP_E_CAP_H263SQCIF,   SIP_E_CAP_H263CUS_XGA,
    SIP_E_CAP_H263CUS_SVGA, SIP_E_CAP_H263CUS_VGA, SIP_E_CAP_H263CUS_4SIF, SIP_E_CAP_H263CUS_SIF, SIP_E_CAP_H264EC,
};

// Null for a codec of fixed rate. Set is MediaAudioCap, const or not.
template <typename Set>
auto RateWord(Set& set, SipcCapId id) -> decltype(&set.stIlbc.ulBitRate) {
  if (id == SIPC_CAP_ILBC) return &set.stIlbc.ulBitRate;
  if (id == SIPC_CAP_OPUS) return &set.stOpus.ulBitRate;
  const media::G7221Rate* rate = media::FindG7221Rate(id);
  return rate ? &(set.*rate->pstRecord).ulBitRate : nullptr;
}

// Where a video entry keeps its priority and its rate.
struct VideoWords {
  const uint16_t* pusPriority = nullptr;  // H.264 EC has none.
  const uint32_t* pulRate = nullptr;
};

struct WordsOf {
  VideoWords operator()(std::monostate) const { return {}; }
  VideoWords operator()(const MediaH264Cap* entry) const { return {&entry->EntryNumber, &entry->MaxBR}; }
  VideoWords operator()(const MediaH264EcCap* entry) const { return {nullptr, &entry->ulBandWidth}; }
  VideoWords operator()(const auto* h263) const { return {&h263->usEntryNumber, &h263->ulMaxBitRate}; }
};

// Whether sipchanBuildAudioOrder would list anything, without building the list.
bool HasAudio(const MediaAudioCap& set) {
  return std::ranges::any_of(media::kChannelAudioCodecs,
                             [&set](const media::AudioCodec& codec) { return IsEnabled(set, codec); });
}

// Hands `take` each enabled codec of the set with its rate word, null for a codec of fixed rate.
template <typename Take>
void ForEachEnabledAudio(const MediaAudioCap& set, Take take) {
  for (const media::AudioCodec& codec : media::kChannelAudioCodecs) {
    if (IsEnabled(set, codec)) take(codec, RateWord(set, codec.enId));
  }
}

// Hands `take` each video entry of the set that has a rate, in the order of kVideoOrder.
template <typename Take>
void ForEachRatedVideo(const MediaVideoCap& set, Take take) {
  if (!MEDIA_HasVideoDetail(set)) return;  // Most calls carry no video, and one look tells it.
  for (const SipVideoCapType kind : kVideoOrder) {
    const MediaVideoDetail detail = MEDIA_GetVideoDetail(set, kind);
    const VideoWords words = std::visit(WordsOf{}, detail);
    if (words.pulRate) take(kind, detail, words);
  }
}

uint32_t LargestAudioRate(const MediaAudioCap& set) {
  uint32_t largest = 0;
  ForEachEnabledAudio(set, [&largest](const media::AudioCodec&, const uint32_t* rate) {
    if (rate) largest = std::max(largest, *rate);
  });
  return largest;
}

uint32_t LargestVideoRate(const MediaVideoCap& set) {
  uint32_t largest = 0;
  ForEachRatedVideo(set, [&largest](SipVideoCapType, const MediaVideoDetail&, const VideoWords& words) {
    largest = std::max(largest, *words.pulRate);
  });
  return largest;
}

}  // namespace

SipCapOrder sipchanBuildAudioOrder(const MediaAudioCap& set) {
  SipCapOrder order;
  ForEachEnabledAudio(set, [&](const media::AudioCodec& codec, const uint32_t* rate) {
    order.Add({codec.enType,
               set.ausPriority[codec.ucSlot],
               rate ? std::optional(*rate) : std::nullopt,
               sipchanGetAudioCapName(codec.enType),
               &codec,
               {}});
  });
  return order;
}

SipCapOrder sipchanBuildVideoOrder(const MediaVideoCap& set) {
  SipCapOrder order;
  ForEachRatedVideo(set, [&order](SipVideoCapType kind, const MediaVideoDetail& detail, const VideoWords& words) {
    const uint16_t priority = words.pusPriority ? *words.pusPriority : static_cast<uint16_t>(order.size());
    order.Add({kind, priority, *words.pulRate, sipchanGetVideoCapName(kind), nullptr, detail});
  });
  return order;
}

void sipchanSortOrder(SipCapOrder& order) { media::StableSort(order, &SipCapOrderEntry::usPriority); }

void sipchanReprioritise(SipCapOrder& order, const SipCapOrder& by) {
  for (SipCapOrderEntry& entry : order) {
    const auto* match = std::ranges::find(by, entry.ucType, &SipCapOrderEntry::ucType);
    if (match == by.end()) {
      entry.usPriority = SIP_D_NO_ENTRY;
      continue;
    }
    entry.usPriority = match->usPriority;
    if (entry.ulRate && match->ulRate) entry.ulRate = media::SmallerStated(*entry.ulRate, *match->ulRate);
  }
}

void sipchanApplyOrder(const SipCapOrder& order, MediaAudioCap& set) {
  for (const SipCapOrderEntry& entry : order) {
    set.ausPriority[entry.pstAudio->ucSlot] = entry.usPriority;
    if (entry.ulRate) *RateWord(set, entry.pstAudio->enId) = *entry.ulRate;
  }
}

void sipchanApplyOrder(const SipCapOrder& order, MediaVideoCap& set) {
  for (const SipCapOrderEntry& entry : order) {
    // The words lie inside `set`, which is ours to change.
    const VideoWords words = std::visit(WordsOf{}, entry.pDetail);
    *const_cast<uint32_t*>(words.pulRate) = *entry.ulRate;
    if (words.pusPriority) {
      *const_cast<uint16_t*>(words.pusPriority) = entry.usPriority;
    } else if (entry.usPriority == SIP_D_NO_ENTRY) {
      set.stH264Ec.bPresent = false;
    }
  }
}

bool SipChanHasCap(const SipCapBlock& caps, uint32_t kind) {
  const SipMediaCaps& sets = caps.stMediaCaps;
  switch (kind) {
    case SIP_E_CHAN_AUDIO: return HasAudio(sets.stAudio);
    case SIP_E_CHAN_VIDEO: return MEDIA_HasVideoDetail(sets.stVideo);
    case SIP_E_CHAN_APP: return sets.stRdc.ucFlags & SIP_D_RDC_H224;
    case SIP_E_CHAN_AUX: return MEDIA_HasVideoDetail(sets.stAux);
    default: return false;
  }
}

// Read straight from the sets: the orders would only be built to be walked for the largest rate.
uint32_t SipCapGetMaxBandWidth(const SipMediaCaps* caps) {
  if (!caps) return 0;
  return std::max({LargestAudioRate(caps->stAudio), LargestVideoRate(caps->stVideo), LargestVideoRate(caps->stAux)});
}

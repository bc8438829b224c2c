// The codec attributes of an audio m= line.
#pragma once

#include "media/sdp_adapter/media_lines.h"

// A format that cannot be written is logged, and the others follow.
void SipcSdpAdptSetAudioDescAttr(media::MediaOut line, std::span<const SipcFmt> formats, const SIPC_CAP_AUDIO_S& audio);

// Gives the node's remote formats their capabilities, and the node its record.
uint32_t SipcSdpAdptGetAudioDescAttr(media::MediaIn line, uint32_t bandwidth, SipcSdpMediaNode& node);

namespace media {

// A private attribute without a value: the Opus sender adapts to the network.
constexpr std::string_view kNetateAttr = "netate";

struct OpusBandwidth {
  uint32_t ulRate;
  std::string_view fmtp;
};

// The only a=fmtp of Opus that are written and understood.
inline constexpr OpusBandwidth kOpusBandwidths[] = {
    {16000, "maxcodedaudiobandwidth=16000"},
    {24000, "maxcodedaudiobandwidth=24000"},
    {48000, "maxcodedaudiobandwidth=48000"},
};

}  // namespace media

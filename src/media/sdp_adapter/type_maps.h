// Which capability the SDP library's ids and RTP's static payload types stand for; media::kNoCap when none.
#pragma once

#include "media/capability/cap_ids.h"
#include "sdp/core/model.h"

// Not for H264 and G7221, whose a=fmtp decides.
SipcCapId SipcSdpAdptGetCapTypeByEncName(const SdpToken& encoding);
SipcCapId SipcSdpAdptGetCapTypeByFmtpType(uint16_t codec);
SipcCapId SipcSdpAdptGetCapTypeByPayLoadType(uint16_t payloadType, uint16_t mediaType);

namespace media {

// The encoding that a=rtpmap names for a capability.
SdpToken EncodingOf(SipcCapId id);

}  // namespace media

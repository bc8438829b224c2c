// Between the host's media sets and the SIPC capability set. The conversion decides which codecs cross, and in which
// order: towards SDP by their entry numbers, and from SDP so that the entry numbers keep the peer's order.
#pragma once

#include "media/capability/block_parts.h"
#include "media/capability/sipc_caps.h"

// `set` must come empty.
void TypeConvMediaToSdpCap(const SipCapParts& block, SipcCapSet& set);
// `caps` must come zeroed, as SDP_DecodeSdpMsg's block does: its sets are marked and written, not cleared again.
// Writes through caps.pstBfcp unless that is null.
void TypeConvSdpToMediaCap(const SipcCapSet& set, SipMediaCaps& caps);

// The last custom H.263 entry of that size, or null.
const MediaH263CustomCap* TypeConvGetH263Custom(const MediaVideoCap& set, uint16_t width, uint16_t height);

// x-rtvc1 is not offered, so this is no part of TypeConvMediaToSdpCap.
void TypeConvSetSIPCMsrtv(const MediaRtvCap& media, SIPC_CAP_MSRTV_S& sipc);

namespace media {

constexpr uint32_t kRtvSizeUnit = 4;

}  // namespace media

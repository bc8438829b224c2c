// The codecs of the lines and of the core attributes, for the registration and for modules that embed their syntax.
#pragma once

#include "sdp/core/cursor.h"
#include "sdp/core/model.h"

namespace sdp {

// The protocol and the formats of an m= line.
uint32_t DecodeTransport(SdpCursor& in, SdpTransport& transport);
uint32_t EncodeTransport(const SdpTransport& transport, SdpCursor& out);

uint32_t RegisterCoreAttributes();
uint32_t RegisterFmtpAttribute();
uint32_t RegisterGpmdAttribute();

}  // namespace sdp

// AAC in SDP: MP4A-LATM (RFC 3016) and mpeg4-generic (RFC 3640).
#pragma once

#include "media/sdp_adapter/media_lines.h"

uint32_t sipcSdpAdptSetAACAttr(media::MediaOut line, const SIPC_CAP_AAC_S& aac);

// Reads the parameters of an MPEG-4 a=fmtp.
void sipcSdpAdptGetAudioMPEG4Param(media::AttrIn fmtp, SIPC_CAP_AAC_S& aac);

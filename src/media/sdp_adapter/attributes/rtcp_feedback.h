// a=rtcp-fb with "ccm fir" and "ccm tmmbr" (RFC 5104). No other feedback is written or taken.
#pragma once

#include "media/sdp_adapter/media_lines.h"

// What all formats support is written once, for "*".
void SipcSdpAdptSetVideoDescAttrRtcpfb(media::MediaOut line, std::span<const SipcFmt> formats,
                                       const SIPC_CAP_VIDEO_S& video);

// Call it once the formats have their capabilities. A line only ever grants feedback.
void SipcSdpAdptGetMediaDescAttrRtcpFb(media::AttrIn attr, SipcFmtList& formats, SIPC_CAP_VIDEO_S& video);

// The a=rtpmap and a=fmtp of H.264, RFC 6184. A format counts only with a profile-level-id, and of several formats of
// one profile only the first.
#pragma once

#include "media/sdp_adapter/media_lines.h"

uint32_t SipcSdpAdptSetVideoDescAttrH264(media::MediaOut line, const SipcFmt& format, const SIPC_CAP_VIDEO_S& video);

// For an a=fmtp that the library has parsed, and for one that it has kept as text.
void SipcSdpAdptGetMediaDescFmtpH264(media::AttrIn fmtp, SipcFmt& format, SIPC_CAP_VIDEO_S& video);
void SipcSdpAdptDecodeFmtpH264AttrString(std::string_view text, SipcFmt& format, SIPC_CAP_VIDEO_S& video);

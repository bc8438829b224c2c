// The a=rtpmap and a=fmtp of H.261, RFC 4587.
#pragma once

#include "media/sdp_adapter/media_lines.h"

uint32_t SipcSdpAdptSetVideoDescAttrH261(media::MediaOut line, const SipcFmt& format, const SIPC_CAP_H261_S& h261);

// For an a=fmtp that the library has parsed, and for one that it has kept as text.
void SipcSdpAdptGetMediaDescFmtpH261(media::AttrIn fmtp, SIPC_CAP_VIDEO_S& video);
void SipcSdpAdptDecodeFmtpH261AttrString(std::string_view text, SIPC_CAP_H261_S& h261);

namespace media {

// MaxBR of H.261 and H.263 is in units of 100 bit/s.
constexpr uint32_t kMaxBrPerKilobit = 10;

}  // namespace media

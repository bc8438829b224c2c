// The a=rtpmap and a=fmtp of H263 (payload type 34) and H263-1998 (RFC 4629). H263-2000 is neither offered nor read.
#pragma once

#include "media/sdp_adapter/media_lines.h"

uint32_t SipcSdpAdptSetVideoDescAttrH263(media::MediaOut line, const SipcFmt& format, const SIPC_CAP_H263_S& h263);
uint32_t SipcSdpAdptSetVideoDescAttrH263Extend1998(media::MediaOut line, const SipcFmt& format,
                                                   const SIPC_CAP_H263_S& h263);

// For an a=fmtp that the library has parsed.
void SipcSdpAdptGetMediaDescFmtpH263(media::AttrIn fmtp, SIPC_CAP_VIDEO_S& video);
void SipcSdpAdptGetMediaDescFmtpH263Extend1998(media::AttrIn fmtp, SIPC_CAP_H263_S& h263);

// For one that it has kept as text.
void SipcSdpAdptDecodeFmtpH263AttrString(std::string_view text, SIPC_CAP_H263_S& h263);
void SipcSdpAdptDecodeFmtpH263PlusAttrString(std::string_view text, SIPC_CAP_H263_S& h263);

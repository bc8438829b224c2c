// The video extensions x-rtvc1 (with a=x-caps), X-H264UC and H264-EC (with a=ec-ssrc-range), and a=x-ssrc-range.
#pragma once

#include "media/sdp_adapter/media_lines.h"

uint32_t SipSdpEncodeMsRtv(media::MediaOut line, const SipcFmt& format, const SIPC_CAP_MSRTV_S& rtv);
uint32_t SipSdpEncodeMsH264UC(media::MediaOut line, const SipcFmt& format, const SIPC_CAP_MSH264UC_S& uc);
uint32_t SipSdpEncodeH264EC(media::MediaOut line, const SipcFmt& format, const SIPC_CAP_H264EC_S& ec);
// The marker a=H264-EC:1.
uint32_t SipcSdpAdptSetMediaH264EC(media::MediaOut line);

// The readers take an attribute's value, which is empty when the line had none.

// a=x-caps, for H.263 or x-rtvc1. Fails only for a line without a value.
uint32_t SipcSdpAdptGetMsVidFmtpList(std::optional<std::string_view> text, SIPC_CAP_VIDEO_S& video);
void SipcSdpAdptGetMsVidSSRC(std::string_view text, SipcStreamInfo& stream);
// Fails for a range that is missing, malformed or one too many.
uint32_t SipcSdpAdptGetH264ECSSRC(std::optional<std::string_view> text, SIPC_CAP_H264EC_S& ec);

// The parameters of a=fmtp.
void SipcSdpAdptDecodeFmtpH264UCAttrString(std::string_view text, const SipcFmt& format, SIPC_CAP_VIDEO_S& video);
void SipcSdpAdptDecodeFmtpH264ECAttrString(std::string_view text, const SipcFmt& format, SIPC_CAP_VIDEO_S& video);

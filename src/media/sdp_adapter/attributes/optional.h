// Attributes that some servers use and that our own offers and answers leave out.
#pragma once

#include "media/sdp_adapter/media_lines.h"

// a=imswarning, with the codes 303 to 308.
uint32_t SipcSdpAdptSetImsWarning(media::MediaOut line, uint32_t code);
std::optional<uint32_t> SipcSdpDecodeImsWarning(std::string_view text);

// a=encryption, which states a SIP_E_ENCRYPT_ policy.
uint32_t SipcSdpAdptSetMediaEncryption(media::MediaOut line, uint32_t policy);
uint32_t SipcSdpDecodeEncryption(std::string_view text, SipcSrtpInfo& srtp);

// Whether a record has the suite. `slot` is that record, or else the first without keys, or else the count.
bool SipcSdpIsHaveThisSuite(std::span<const SipcSrtpSuite> suites, uint32_t suite, size_t& slot);

// Host candidates for RTP and RTCP on UDP, and their active TCP twins.
uint32_t SipcSdpAdaptSetIce(media::MediaOut line, const SipcSessionInfo& session, uint16_t port);
uint32_t SipcSdpAdptSetIceUfrag(media::MediaOut line, std::string_view fragment);
uint32_t SipcSdpAdptSetIcePwd(media::MediaOut line, std::string_view password);

uint32_t SipcSdpAdptSetXSsrcRange(media::MediaOut line, uint32_t first, uint32_t last);
uint32_t SipcSdpAdptSetRtcpRsize(media::MediaOut line);
// `mediaType` is of sdp::media_type.
uint32_t SipcSdpAdptSetXSource(media::MediaOut line, uint16_t mediaType);
// The a=rtcp-fb of X-H264UC, for a video line or an audio line.
uint32_t SipcSdpAdptSetH264UCRtcpfb(media::MediaOut line, bool video);
// a=x-caps with the QCIF and CIF sizes of H.263.
uint32_t SipcSdpAdptSetMsVidFmtpList(media::MediaOut line, const SIPC_CAP_H263_S& h263, uint16_t payloadType);

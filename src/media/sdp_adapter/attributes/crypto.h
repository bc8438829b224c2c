// a=crypto (RFC 4568), and whether a received m= line asks for SRTP.
#pragma once

#include "media/sdp_adapter/media_lines.h"

// One a=crypto for each suite in use.
void SipcSdpAdptSetMediaCrypto(media::MediaOut line, const SipcSrtpInfo& srtp);

// `srtp` gathers all lines of its channel kind: a medium that is offered both with and without SRTP is optional.
void SipcSdpAdptGetSRTPDescAttr(media::MediaIn line, const SipcSdpMediaNode& node, SipcSrtpInfo& srtp);

// The attributes of an application m= line that carries far-end camera control over H.224 (RFC 4573).
#pragma once

#include "media/sdp_adapter/media_lines.h"

uint32_t SipcSdpAdptSetAppDescAttr(media::MediaOut line, std::span<const SipcFmt> formats);

// Gives the node its record, which is empty when the line is of another protocol.
void SipcSdpAdptGetAppDescAttr(media::MediaIn line, SipcSdpMediaNode& node);

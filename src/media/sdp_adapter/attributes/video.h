// The codec attributes of a main-video or aux-video m= line.
#pragma once

#include "media/sdp_adapter/media_lines.h"

// A format that cannot be written is logged, and the others follow.
uint32_t SipcSdpAdptSetVideoDescAttr(media::MediaOut line, std::span<const SipcFmt> formats,
                                     const SIPC_CAP_VIDEO_S& video);

// Gives the node's remote formats their capabilities, and the node its record and bandwidth.
uint32_t SipcSdpAdptGetVideoDescAttr(media::MediaIn line, uint32_t bandwidth, SipcSdpMediaNode& node);

// a=content (RFC 4796) and a=label (RFC 4574), which tell the main video from the aux video.
#pragma once

#include "media/sdp_adapter/media_lines.h"

// `content` has the bits kSipcContentSlides and kSipcContentAlt. Failures are only logged.
void SipcSdpAdptSetMediaContent(media::MediaOut line, uint8_t content);
// Label 0 is not written.
void SipcSdpAdptSetMediaLable(media::MediaOut line, uint8_t label);

uint8_t SipcSdpAdptGetMediaDescAttrContent(media::AttrIn attr);
uint8_t SipcSdpAdptGetMediaDescAttrLabel(media::AttrIn attr);

// SIP_E_CHAN_AUX or SIP_E_CHAN_VIDEO.
uint8_t SipcSdpAdptGetVideoType(media::MediaIn line);

// An answer may use no payload type but those that the offer gave (RFC 3264 section 6.1). The common sets hold
// them; these give them to our own sets, for the codecs that are common, when we answer with our own.
#pragma once

#include <ucsip/media_sets.h>

namespace media {

void AdoptOfferedPayloadTypes(const MediaAudioCap& common, MediaAudioCap& local);
// For H.264 by profile and for the standard H.263 sizes.
void AdoptOfferedPayloadTypes(const MediaVideoCap& common, MediaVideoCap& local);

}  // namespace media

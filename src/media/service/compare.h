// The halves of MEDIA_CompareCapSet. Each fills `common` whole and tells whether a codec is common.
#pragma once

#include <ucsip/media_sets.h>

namespace media {

bool CompareAudio(const MediaAudioCap& remote, const MediaAudioCap& local, MediaAudioCap& common);
bool CompareVideo(const MediaVideoCap& remote, const MediaVideoCap& local, MediaVideoCap& common);

}  // namespace media

// The halves of MEDIA_CompareCapSet. Each fills `common` whole and tells whether a codec is common.
#pragma once

#include <ucsip/media_caps.h>

namespace media {

bool CompareAudio(const MediaAudioCap& remote, const MediaAudioCap& local, MediaAudioCap& common);
bool CompareVideo(const MediaVideoCap& remote, const MediaVideoCap& local, MediaVideoCap& common);

// Of a set's reserved bytes, which only the host writes.
enum class HostBytes { Clear, AlreadyClear };

// Clears all of a set but its audio, video and aux sets, which are large: for a writer that fills those whole. The
// reserved bytes are left alone when they are already clear, as in a set that no host has had.
void ClearBesideMediaSets(MediaCapSet& set, HostBytes reserved = HostBytes::Clear);

}  // namespace media

// The halves of MEDIA_CompareCapSet. Each fills `common` whole and tells whether a codec is common.
#pragma once

#include <ucsip/media_caps.h>

namespace media {

bool CompareAudio(const MediaAudioCap& remote, const MediaAudioCap& local, MediaAudioCap& common);
// The local set with the port of its line, which the set itself may not hold.
struct LocalVideo {
  const MediaVideoCap& stSet;
  uint16_t usPort;
};
bool CompareVideo(const MediaVideoCap& remote, const LocalVideo& local, MediaVideoCap& common);

// What becomes of a set's reserved bytes, which only the host writes: in a set that no host has had, they are clear.
enum class HostBytes { Clear, Keep };

// Clears all of a set but its audio, video and aux sets, which are large: for a writer that fills those whole.
void ClearBesideMediaSets(MediaCapSet& set, HostBytes reserved);

}  // namespace media

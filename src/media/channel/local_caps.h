// The local capability block: what is made of the host's record, its address and its ports.
#pragma once

#include "media/channel/session.h"

// Completes the limits of the H.264 entries from their levels, and numbers their payload types on from the first.
void SipChanModifyLocalH264Cap(MediaVideoCap& set);

namespace media {

// Fills stHostSend and stLocalCap from the host's record, and takes the next SDP version.
void StoreLocalCaps(SipChanSession& session, const SipLocalMediaCap& caps);

}  // namespace media

// Tells the host which loss protections were agreed in the non-standard capabilities.
#pragma once

#include "media/channel/session.h"

namespace media {

// For the audio, video or aux channel, unless it is closed.
void ReportAntiLoss(const SipChanSession& session, uint32_t chanKind);

}  // namespace media

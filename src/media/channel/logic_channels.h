// Asking the host to open, update and close media channels. What the call layer uses of it is in channel.h.
#pragma once

#include "media/channel/session.h"

namespace media {

// Opens the aux channel, or turns the open one round. Media flows in `dir`; the other direction is virtual.
uint32_t OpenAuxChannel(SipChanSession& session, uint32_t dir, uint32_t txBandwidth = 0);

// Only when it is open in that direction.
void CloseAuxChannel(SipChanSession& session, uint32_t dir);

}  // namespace media

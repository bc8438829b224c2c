// The host's media for a call. An exchange stays open until the ACK to our 200, or the answer to our re-INVITE, has
// come, and must be settled against the SDP that was sent: what the host sets meanwhile waits until the call is active
// again.
#pragma once

#include <ucsip/media_caps.h>

#include "app/core/manager.h"

// Returns 0 or the channel session's result.
uint32_t SipDiaSetLocalCap(SipManager& call, const SipLocalMediaCap& caps, uint32_t updateSrtp);

// Once the call is active: sets what waited, if anything did.
void SipDiaApplyHeldBackLocalCap(SipManager& call);

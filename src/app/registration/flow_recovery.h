// Registering again once the link that a line is registered over is lost, so that the server can reach the line
// again. The registration itself stays valid (RFC 3261 section 18), so the line may wait: after a link that lived it
// registers again at once, and so it does after the first link in a row that is lost soon after it was made; after
// each further one, as when a server closes each link once it has answered, it waits longer (RFC 5626 section 4.5).
#pragma once

#include "app/core/manager.h"

// Notes the link that a 2xx to REGISTER came over; a link not seen before starts its life now.
void SipRegNoteFlow(SipManager& manager);

// The wait before the REGISTER that replaces `lost`, 0 for none. Counts a link that lived briefly, and starts the
// count afresh after one that lived.
uint32_t SipRegFlowRecoveryWaitMs(SipManager& manager, const SipSvrLink& lost);

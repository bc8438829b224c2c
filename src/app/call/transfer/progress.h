// What the events of a call mean for a transfer that it has a part in. Each does nothing for any other call. The host
// may be called, so the call may be gone afterwards.
#pragma once

#include "app/core/manager.h"

// Sends the progress NOTIFY of a call to a transfer's target. A final status ends the subscription.
void SipDiaTellTransferor(const SipManager& call, uint32_t status);

// The call is connected or redirected: tells the transferor, and the host which call has been replaced.
void SipDiaConcludeTransfer(SipManager& call, uint32_t status);

// The call is over, with 0 or a status.
void SipDiaEndTransferWithCall(const SipManager& call, uint32_t reason);

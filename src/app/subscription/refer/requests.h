// The requests of a transfer: our REFER, and the NOTIFYs for one that we accepted. Both go in the call's dialog.
#pragma once

#include "app/core/manager.h"

// Binds the REFER manager to the call, whose way to the peer it takes over.
void SipSubJoinCall(SipManager& refer, const SipManager& call);

// Returns the user agent's result, or SIP_E_ERR_NO_CONNECTION when a call of the transfer has ended.
uint32_t SipSubSendRefer(SipManager& refer);

// Sends `stNotifyReq`, and returns the user agent's result.
uint32_t SipSubSendProgress(SipManager& refer);

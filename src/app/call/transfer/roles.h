// How calls and REFER managers belong together in a transfer.
#pragma once

#include <ucsip/transfer.h>

#include <string>

#include "app/core/manager.h"

// Between the host's SipTransferType and the role of the call that we transfer. Both give none for anything else.
SipTransferRole SipTransferorRoleOf(uint32_t transferType);
SipTransferType SipTransferTypeOf(SipTransferRole role);

// Whether it was placed for a REFER that we received.
bool SipDiaCallsTransferTarget(const SipManager& call);

// The live REFER manager that the call is bound to, or null.
SipManager* SipDiaReferOf(const SipManager& call);

// Binds a new call with one of the two transfer aims to the oldest REFER that its line has received, preferring one
// that no other call follows, and gives that REFER's target. Returns 0 or SIP_E_ERR_NO_SUBSCRIPTION.
uint32_t sipGetRepaceCallInfo(SipManager& call, uint32_t aim, std::string& target);

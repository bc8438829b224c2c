// The queue of a call's INFO requests and re-INVITEs: a request waits while another is in it.
#pragma once

#include "app/core/manager.h"

bool SipDiaCheckTxnRunning(const SipManager& call);

// Returns 0 or SIP_E_ERR_QUEUE_FULL. A waiting modification is started with SipDiaStartModification.
uint32_t SipDiaAddToTxnListD(SipManager& call, SipDiaTxn entry, const char* caller = __builtin_FUNCTION());
// Does nothing when no entry has that number.
void SipDiaDelTxnFromList(SipManager& call, uint32_t txnId);

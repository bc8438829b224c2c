// The queue of a call's INFO requests and re-INVITEs: a request waits while another is in it.
#pragma once

#include "app/core/manager.h"

bool SipDiaCheckTxnRunning(const SipManager& call);

// Returns 0 or SIP_E_ERR_QUEUE_FULL. A waiting modification is started with SipDiaStartModification.
uint32_t SipDiaAddToTxnListD(SipManager& call, SipDiaTxn entry, const char* caller = __builtin_FUNCTION());
// Does nothing when no entry has that number.
void SipDiaDelTxnFromList(SipManager& call, uint32_t txnId);
// Null when there is none. The entry may be gone after any call into the stack or the host.
SipDiaTxn* SipDiaGetTxnFromTxnList(SipManager& call, uint32_t txnId);

// Sends an entry's INFO, with the credentials that the call has now. Returns the stack's result.
uint32_t SipDiaSendTxn(SipManager& call, const SipDiaTxn& entry);

// What the host can ask of a call. Each feeds one event to the call machine and returns EsmStateProc's result; the
// call may be gone afterwards.
#pragma once

#include "app/call/machine/events.h"
#include "app/core/manager.h"

uint32_t SipDiaSetUpConnection(SipManager& call);

uint32_t SipDiaAlertConnection(SipManager& call, const SipDiaAlert& alert);
uint32_t SipDiaAcceptConnection(SipManager& call);
// To the call's `stContactEnd`.
uint32_t SipDiaDivertCall(SipManager& call);

// These four first ask the host to close the call's channels.
uint32_t SipDiaRejectConnection(SipManager& call, const SipDiaEndCause& cause);
uint32_t SipDiaAbandonConnection(SipManager& call);
uint32_t SipDiaTearDownConnection(SipManager& call);
void SipDiaForceRelease(SipManager& call);

// Sends a re-INVITE for `ulModifyPurpose`: now, when its turn in the queue comes, or when the call is next active. It
// takes the place of one that waits to be tried again; `isRetry` says that it is that try.
uint32_t SipDiaModifyConnection(SipManager& call, bool isRetry = false);
// For the queue: the turn of the modification with that number has come. Its entry is deleted when it has ended.
uint32_t SipDiaStartModification(SipManager& call, uint32_t txnId);
uint32_t SipDiaAcceptModification(SipManager& call);
uint32_t SipDiaRejectModification(SipManager& call, uint32_t status);

// Established, with no modification under way.
bool SipDiaIsActive(const SipManager& call);

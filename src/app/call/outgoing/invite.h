// The INVITE of an outgoing call, and sending it anew after a challenge, a 302, a 422 or a server's silence.
#pragma once

#include "app/core/engine.h"
#include "ua/core/app_message.h"

uint32_t SipCallEsmEntryCallerSetupReq(SipManager& call, const EsmPkt& packet);

// The Supported of every INVITE of a call, re-INVITEs too: 100rel only where the line's setting has it.
void SipDiaAddInviteSupport(SipAppMsg& invite, const SipManager& call);

// Refuses when the INVITE has gone out again, so that the call stays as it is.
uint32_t SipCallEsmJudgeCallerReqAuthInd(SipManager& call, const EsmPkt& packet);
// Takes when the call has moved to another server.
uint32_t SipCallEsmJudgeCallerDisaterRecovry(SipManager& call, const EsmPkt& packet);
// Takes when an INVITE that no server took has somewhere else to go.
uint32_t SipCallEsmJudgeCallerNextTarget(SipManager& call, const EsmPkt& packet);

// When the new INVITE could not be sent, these fail the call with the status that led to it.
uint32_t SipCallEsmDisposerCallerRestarted(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmDisposerCallerReq302Ind(SipManager& call, const EsmPkt& packet);

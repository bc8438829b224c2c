// Ending a call: CANCEL, BYE in both directions, and release by force.
#pragma once

#include "app/core/engine.h"

// A response to our BYE, or to one that the stack has sent for us.
uint32_t SipDiaByeRspInd(SipManager& call, const SipMsg& response);
// The peer's BYE.
uint32_t SipDiaByeReqInd(SipManager& call, uint32_t spTxnId, SipMsg& bye);

// Sends the CANCEL, and takes when it went out: the call then waits for the INVITE's final answer. One is enough for a
// forked INVITE, whose other early dialogs are ended with BYE.
uint32_t SipCallEsmJudgeCallerReqCancel(SipManager& call, const EsmPkt& packet);
// The same, for a call that ends at once.
uint32_t SipCallEsmJudgeCallerReqForceRel(SipManager& call, const EsmPkt& packet);
// Tells the host that the cancelled call is over, with the INVITE's final status.
uint32_t SipCallEsmDisposerCallerCancelEnded(SipManager& call, const EsmPkt& packet);
// Stops waiting for the answer; takes.
uint32_t SipCallEsmJudgeCallerCancelDrop(SipManager& call, const EsmPkt& packet);

// Sends the BYE.
uint32_t SipCallEsmEntryEndReq(SipManager& call, const EsmPkt& packet);
// Refuses when the BYE has gone out again, so that the guard timer runs on.
uint32_t SipCallEsmJudgeEndReqAuthInd(SipManager& call, const EsmPkt& packet);
// Sends a BYE whose answer nobody waits for.
uint32_t SipCallEsmJudgeCallActiveForceRel(SipManager& call, const EsmPkt& packet);

// Answers the peer's BYE.
uint32_t SipCallEsmEntryEndCfm(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmDisposerCallActiveByeInd(SipManager& call, const EsmPkt& packet);

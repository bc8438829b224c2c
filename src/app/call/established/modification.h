// Changing the media of an established call: our re-INVITE, and the peer's re-INVITE or UPDATE.
#pragma once

#include "app/core/engine.h"
#include "message/model/tokens.h"

// Starts the modification that had to wait for the call to be active.
void SipCallEsmCallCfmDisposerMdfyCall(SipManager& call);

// A response to our re-INVITE, or to one with which the stack refreshes the session.
uint32_t SipDiaModificationRspInd(SipManager& call, uint32_t txnId, SipMsg& response);
uint32_t SipDiaModificationReqInd(SipManager& call, uint32_t spTxnId, SipMsg& reInvite);
// For a re-INVITE or UPDATE that comes when the call can take none.
uint32_t SipDiaRefuseUntimelyOffer(const SipManager& call, uint32_t spTxnId, SipMethodType method);

// Ours.
uint32_t SipCallEsmEntryMdfyerReq(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmExitMdfyerReq(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmJudgeMdfyerReqSuccInd(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmEntryMdfyerCfm(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmDisposerMdfyerReqSuccInd(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmDisposerMdfyerReqFailInd(SipManager& call, const EsmPkt& packet);
// Takes a first 491 (RFC 3261 section 14.1): the call goes back to active, so that the peer's re-INVITE can come, and
// ours is tried once more after a random wait. Only the outcome of that try is reported.
uint32_t SipCallEsmJudgeMdfyerReqGlare(SipManager& call, const EsmPkt& packet);

// The peer's.
uint32_t SipCallEsmDisposerCallActiveMdfyInd(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmJudgeMdfyeeReqReject(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmDisposerMdfyeeReqReject(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmEntryMdfyeeConnect(SipManager& call, const EsmPkt& packet);
// Takes after an UPDATE, which no ACK follows.
uint32_t SipCallEsmJudgeMdfyeeConnectNULL(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmDisposerMdfyeeConnectAckInd(SipManager& call, const EsmPkt& packet);

// The callee's side of the call machine, from telling the host until the peer's ACK.
#pragma once

#include <ucsip/messages.h>

#include "app/core/engine.h"

// The handler of HostMsgId::AckCall.
void SipAckConnection(const SipPostedMsg& message);

// The ACK of our 2xx, also of one to a re-INVITE.
uint32_t SipDiaConnectionAckInd(SipManager& call, const SipMsg& ack);
// The peer's PRACK, which is answered here.
uint32_t SipDiaPrackReqInd(SipManager& call, uint32_t spTxnId, const SipMsg& prack);

uint32_t SipCallEsmDisposerCallIdleInviteInd(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmJudgeCalleeReqAck(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmJudgeCalleeReqAlert(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmJudgeCalleeReqReject(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmJudgeCalleeDivertReq(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmDisposerCalleeReqCancelInd(SipManager& call, const EsmPkt& packet);

// Sends the 200.
uint32_t SipCallEsmEntryCalleeConnect(SipManager& call, const EsmPkt& packet);
// Too late to refuse the call: it is released once it has been acknowledged.
uint32_t SipCallEsmJudgeCalleeConnectReject(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmDisposerCalleeConnectAckInd(SipManager& call, const EsmPkt& packet);
// The first opens the channels and takes unless the media failed; then the second reports the call as over.
uint32_t SipCallEsmJudgeCalleeCfmNull(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmJudgeCalleeCfmMediaFailed(SipManager& call, const EsmPkt& packet);

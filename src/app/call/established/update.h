// UPDATE (RFC 3311): the peer's, early or in an established call, and the answers to the stack's session refreshes.
#pragma once

#include "app/core/engine.h"

uint32_t SipDiaUpdateReqInd(SipManager& call, uint32_t spTxnId, SipMsg& update);
uint32_t SipDiaUpdateRspInd(SipManager& call, const SipMsg& response);

// Answers an early UPDATE without asking the host.
uint32_t SipCallEsmJudgeCallerReqUpdateInd(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmJudgeCallActiveUpdInd(SipManager& call, const EsmPkt& packet);

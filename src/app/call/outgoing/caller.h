// The caller's side of the call machine, from the first response until the call is connected or has failed.
#pragma once

#include "app/core/engine.h"

uint32_t SipCallEsmJudgeCallerReq180Ind(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmDisposerCallerReq180Ind(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmJudgeCallerReq1xxInd(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmDisposerCallerReq1xxInd(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmJudgeCallerReqPrackSuccInd(SipManager& call, const EsmPkt& packet);

uint32_t SipCallEsmDisposerCallerReqFailInd(SipManager& call, const EsmPkt& packet);

uint32_t SipCallEsmJudgeCallerReqSuccInd(SipManager& call, const EsmPkt& packet);
// Sends the ACK.
uint32_t SipCallEsmEntryCallerCfm(SipManager& call, const EsmPkt& packet);
// The first reports the call as connected unless its media failed; then the second reports it as over.
uint32_t SipCallEsmJudgeCallerCfmNull(SipManager& call, const EsmPkt& packet);
uint32_t SipCallEsmJudgeCallerCfmMediaFailed(SipManager& call, const EsmPkt& packet);

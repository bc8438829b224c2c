// The registrar's answers: which event each one is, and what the host hears after a success.
#pragma once

#include "app/core/engine.h"
#include "app/core/manager.h"

// Returns 1 when the machine took no transition, as after a challenge.
uint32_t SipRegRspInd(SipManager& manager, SipMsg& response);

uint32_t SipRegEsmDisposerRegReqSucc(SipManager& manager, const EsmPkt& packet);

// The state machine of a request outside any dialog.
#pragma once

#include "app/core/manager.h"

struct SipMsg;

// Sends the request that the manager describes. Returns 0 or 1.
uint32_t SipDimRequest(SipManager& manager);
// Returns the engine's result.
uint32_t SipDimRspInd(SipManager& manager, SipMsg& response);

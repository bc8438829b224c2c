// The state machine of a request outside any dialog. Sending, it answers challenges, follows redirections, fails over
// and keeps a publication alive. Receiving, it holds the request until it is answered.
#pragma once

#include "app/core/manager.h"

struct SipMsg;

// Sends the request that the manager describes. Returns 0 or 1.
uint32_t SipDimRequest(SipManager& manager);
// The same for a new manager, which is freed when its request cannot be started.
uint32_t SipDimStartRequest(SipManager& manager);

// Returns the engine's result.
uint32_t SipDimRspInd(SipManager& manager, SipMsg& response);

// A request has come; the host gives its answer. Both return 0 or 1.
uint32_t SipDimReqInd(SipManager& manager, SipMsg& request);
uint32_t SipDimResponse(SipManager& manager, uint32_t status);

// Whether it holds a received request that has not been answered.
bool SipDimAwaitsAnswer(const SipManager& manager);
// Whether it is a publication of ours that is not about to be released.
bool SipDimIsLivePublication(const SipManager& manager);

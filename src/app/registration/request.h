// Building and sending REGISTER. A registration has at most one under way.
#pragma once

#include "app/core/manager.h"

// How long a line that walks its servers waits for each before it moves on.
inline constexpr uint32_t kSipRegRecoveryMs = 3000;

// To the current server, after resolving its name if it has one. With `redirected`, the Request-URI is the Contact of
// the 302 in `stRequestEnd`. The host is asked for several things, and may end the manager.
uint32_t sipStartRegReq(SipManager& manager, bool redirected = false);

// Fails the current request with that status, outside the current step.
void SipRegPostFailure(SipManager& manager, uint32_t status = SIP_E_REG_RESULT_NOT_SENT);

// No answer or failure of the current request will reach the machine.
void SipRegAbandonRequest(SipManager& manager);

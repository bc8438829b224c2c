// Putting a SUBSCRIBE together.
#pragma once

#include "app/core/manager.h"

// Sends it inside the manager's dialog when `bInDialog` asks for that and there still is one; else as a new
// subscription. A header that cannot be made is left out. Returns the user agent's result.
uint32_t sipSendSubReqMsg(SipManager& manager);

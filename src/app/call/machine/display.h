// A call as the diagnostic console and the log show it.
#pragma once

#include <string>

#include "app/core/manager.h"

std::string SipDiaDisplay(const SipManager& call);

// The call's flags as one word.
uint32_t SipDiaCallBitFlag(const SipDialogManager& dialog);

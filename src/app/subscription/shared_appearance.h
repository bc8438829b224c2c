// The Call-Info headers of lines that share their appearances.
#pragma once

#include <ucsip/shared_appearance.h>

#include <span>

#include "app/core/manager.h"
#include "ua/core/app_message.h"

// Names the manager's appearance; for an intercom call it asks for an answer at once instead.
uint32_t sipMngProgressSCACallInfoHdr(SipAppMsg& message, const SipManager& manager);

// One record for each item, as far as they reach. Returns 1 when there is no Call-Info, or an unknown state in it.
uint32_t sipMngProcessCallInfoHdr(const SipMsg& message, std::span<SipScaCallInfo> records);

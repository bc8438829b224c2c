// The INFO requests that tell the peer about our media.
#pragma once

#include <ucsip/messages.h>

#include "app/core/manager.h"

uint32_t SipMngSendMicMuteState(SipManager& call, bool mute);

// The handler of HostMsgId::SecurityDelayTimeout: sends the call's non-standard capabilities.
void SipDiaOnSecDelayTimeout(const SipPostedMsg& message);

// What a session does when one of its states' timers expires.
#pragma once

#include "ua/session/control_block.h"

// A timer that does not belong to the session's state is only logged.
void SipUaSsmStateTimerExpired(SipUaSsmData& session, ua::ssm::Timer timer);

// The timers of a session. One that was stopped or restarted does not fire.
#pragma once

#include "ua/session/control_block.h"

// Starting one restarts its group's slot, and stopping one stops whichever timer runs there. StartIntercheck belongs
// to no session and is refused.
uint32_t SipUaSsmStartTimer(SipUaSsmData& session, ua::ssm::Timer timer, uint32_t lengthMs);
void SipUaSsmStopTimer(SipUaSsmData& session, ua::ssm::Timer timer);
void SipUaSsmStopAllTimers(SipUaSsmData& session);

// The lengths that hold for the session: those of its extra configuration, or else the context's T1, T2 and 64 x T1.
SipUaSsmExtraCfgEntry SipUaSsmTimerValues(const SipUaSsmData& session);
// Starts the timer that repeats the last provisional response.
void SipUaSsmStartProgressTimer(SipUaSsmData& session);

uint32_t SipUaSsmInitTimerGrp(SipUaObj& ua);
void SipUaSsmFreeTimerGrp(SipUaObj& ua);

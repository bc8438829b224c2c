// The stack's one-shot timers. An expiry crosses the host's queue and runs on the host's thread, unless its timer
// was stopped, restarted or freed in the meantime. Any thread may start and stop them.
#pragma once

#include <ucsip/messages.h>

#include "base/porting.h"

constexpr uint32_t kStackTimerZeroLength = 0x20160008;
constexpr uint32_t kStackTimerBadIndex = 0x2016003B;
constexpr uint32_t kStackTimerBadMode = 0x2016003C;
constexpr uint32_t kStackTimerStartFailed = 0x2016003D;
constexpr uint32_t kStackTimerNoGroup = 0x20160046;

uint32_t sipcfgSspTimerGrpInit(SipTimerGroup* out, uint32_t moduleId, uint32_t timerCount, SipTimerExpiryFn onExpiry);
void sipcfgSspTimerGrpFree(SipTimerGroup handle);
uint32_t sipcfgSspStartTimer(SipTimerGroup handle, uint32_t index, uint32_t lengthMs, uint32_t parameter,
                             uint32_t mode);
uint32_t sipcfgSspStopTimer(SipTimerGroup handle, uint32_t index);

// The handler of HostMsgId::StackTimer.
void sipcfgSspTimerMsgProc(const SipPostedMsg& message);

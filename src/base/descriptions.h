// Readable names for the numbers in the stack's log records and alarms. Null for a number that has none.
#pragma once

#include <cstdint>

#include "base/hooks.h"

const char* SipLmGetAlarmClassStr(SipAlarmClass alarmClass);
const char* SipLmGetAlarmCauseStr(SipAlarmCause cause);
const char* SipLmGetCompStr(SipComponent component);
const char* SipLmGetCbStr(SipControlBlockKind kind);
const char* SipLmGetErrDescStr(uint32_t logId);  // Never null.
const char* SipLmGetTimerStr(uint32_t timerId);
const char* SipLmGetFsmStr(uint32_t stateMachine);

// Restored sessions come back without timers. This drops those whose dialog is gone and restarts the others' timers.
#pragma once

#include "ua/session/control_block.h"

// After `lengthMs`, checks the sessions from index `first` on.
void SipUaSsmStartSmoothIntercheckTimer(const SipUaObj& ua, uint32_t first, uint32_t lengthMs);

struct SipUaSsmRestartLengths {
  uint32_t ulRefreshMs;  // kSipNullU32 when no refresh is due.
  uint32_t ulExpiryMs;
};

// What is left of a session interval at the time `now`, which may be kNoTimeOfDay.
SipUaSsmRestartLengths SipUaSsmCalcSsnTimerRestartValue(const SipUaSsmSessionTimerInfo& info, uint32_t sessionIndex,
                                                        ua::ssm::TimeOfDay now);

// Restarts the timers of one connected session, for a member of a cluster that takes it over.
void SipUaSsmClusterStartTimer(uint16_t context, uint32_t index);

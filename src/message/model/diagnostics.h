// Marks the Reason and Warning texts of messages that the stack makes itself with the place that made them, so that
// a peer's log shows it. Each builder points its first argument's quoted text at a new one, which `out` owns: keep
// that until the value has been copied into its message.
#pragma once

#include <cstdint>

#include "base/handle.h"
#include "message/model/header_values.h"

inline void SipDsmFreeDiagText(SipString*& text) { SipSmFreeString(&gSipSystemMemCp, text); }
using SipDiagText = SipHandle<SipString, SipDsmFreeDiagText>;

// "Busy" becomes "SS250200F12L345 Busy".
uint32_t SipDsmBuildDiagReasonText(SipNameValue& param, SipString*& out, uint32_t fileNo, uint32_t line);
// "Busy" becomes "SS250200F12L345[00001] Busy", or "SS250200F12L345S6E7[00001] Busy" with `withSE`. `fileWord`
// includes the log module base. kSipFailure for a code of more than five digits.
uint32_t SipDsmBuildDiagWarnText(SipWarningValue& warning, SipString*& out, uint32_t fileWord, uint32_t line,
                                 uint32_t code, bool withSE = false, uint32_t sValue = 0, uint32_t eValue = 0);

// A dialog's state, and the timer that ends the time in which it can still fork.
#pragma once

#include "ua/core/interfaces.h"
#include "ua/dialog/records.h"

void SipUaDlmSetDlgState(SipUaDlgCb& dialog, ua::DialogState state);
// `settled` is false for a dialog whose session is not, or not just now, in the state Connected.
SipUaAppDlgState SipUaDlmGetAppDlgState(ua::DialogState state, bool settled);

void SipUaDlmStartTimer(SipUaDlgCb& dialog);
void SipUaDlmStopTimer(SipUaDlgCb& dialog);
void SipUaDlmTimeoutHandler(uint32_t index, uint32_t parameter);

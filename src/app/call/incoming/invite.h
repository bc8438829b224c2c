// A new INVITE: finding its line, making a call of it, and reading it for the host.
#pragma once

#include "ua/core/interfaces.h"

// Refuses the INVITE itself when it cannot become a call.
void SipUaSetupSsnInd(uint16_t context, SipSpConId spConId, uint32_t spTxnId, SipMsg* invite, const SipUaIndInfo& info);

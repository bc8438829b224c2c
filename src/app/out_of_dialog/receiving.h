// Requests that arrive outside any dialog, and what their bodies mean.
#pragma once

#include "app/core/manager.h"
#include "ua/core/interfaces.h"

// The user agent's indication: finds the line and hands the request to a new manager.
void SipUaDimInd(uint16_t context, SipSpConId spConId, SipMsg* request, const SipUaIndInfo& info);

// These give the body to whoever it is for, so the host may end the manager inside them. Only a joint command changes
// how a request is answered.
uint32_t SipDimProcessRequest(SipManager& manager, const SipMsg& request);
uint32_t SipDimProcessAnswerBody(SipManager& manager, const SipMsg& response);

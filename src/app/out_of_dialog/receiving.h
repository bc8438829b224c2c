// Requests that arrive outside any dialog, and what their bodies mean.
#pragma once

#include "app/core/manager.h"
#include "ua/core/interfaces.h"

// The user agent's indication: finds the line and hands the request to a new manager.
void SipUaDimInd(uint16_t context, SipSpConId spConId, SipMsg* request, const SipUaIndInfo& info);

// These give the body to whoever it is for, so the host may end the manager inside them. A body that the stack does
// not read, or could not serve, changes the request's automatic 200 into a refusal; a joint command says its own.
uint32_t SipDimProcessRequest(SipManager& manager, const SipMsg& request);
uint32_t SipDimProcessAnswerBody(SipManager& manager, const SipMsg& response);

// Reads a MESSAGE that came inside a call as one outside it (RFC 3428 section 7), and answers the status that it
// deserves. The host may end the call inside.
uint32_t SipDimServeMessage(SipManager& manager, const SipMsg& message);

// The Accept and Accept-Encoding of a 415 to a request of `method`: the bodies that the stack reads, uncompressed.
uint32_t SipDimAddReadable(SipAppMsg& response, SipMethodType method);

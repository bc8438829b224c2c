// Carries out queued sends. Each send that asks for a result gets exactly one: from here, from the socket component's
// callback if the socket took it only in part, or when the link that it waits for comes up or fails.
#pragma once

#include <cstdint>

#include "transport/dispatcher/messages.h"

// On the dispatcher's thread.
void SipStackTptToTptDProc(const TptDQueMsg& request);
// The link must be ready.
uint32_t TptDSendDataOnLink(const TptDLink& link, const TptDSendTicket& ticket, SipRefString* text);

// The keep-alive, straight from the calling thread.
void TptPSendCRLF(const TptDLink& link);

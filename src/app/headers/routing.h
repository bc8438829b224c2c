// The elements that tell the stack whose request it is, and where it goes.
#pragma once

#include "app/core/manager.h"
#include "ua/core/app_message.h"

// Adds the manager's ASD.
uint32_t SipAddSipcInfoToMsg(SipAppMsg& message, const SipManager& manager);

uint32_t SipAddSrcAddr(SipAppMsg& message, const TptAddr& address);
uint32_t SipAddDestAddr(SipAppMsg& message, uint32_t transport, const SipcAddr& address);

// Forces the request to the manager's current server. On TCP and TLS it opens the link now, and gives the manager and
// its Contact the link's port. Adds nothing when the server has no known address.
void SipAddServerAddr(SipAppMsg& message, SipManager& manager);

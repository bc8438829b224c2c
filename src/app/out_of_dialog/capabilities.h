// What a 2xx to OPTIONS tells of us (RFC 3261 section 11.2), inside a dialog or outside.
#pragma once

#include "app/core/manager.h"
#include "ua/core/app_message.h"

// Accept names what an INVITE may bring us, and Supported the extensions that the line's INVITEs carry; the user
// agent adds the methods that it allows.
uint32_t SipMngAddOptionsCapabilities(SipAppMsg& response, const SipManager& manager);

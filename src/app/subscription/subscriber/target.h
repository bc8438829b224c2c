// Whom a subscription is addressed to.
#pragma once

#include "app/core/manager.h"

// Takes our identity, Contact and server from the registration, and makes the target that the manager's event type
// asks for. Returns 1, with the manager as it was, when there is no usable target.
uint32_t SipSubSetParties(SipManager& manager, const SipManager& registration);

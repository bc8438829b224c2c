// The state machine of a REFER (RFC 3515). As transferor it sends the REFER and follows the NOTIFYs; as transferee it
// holds the REFER for the host's answer and then sends them.
#pragma once

#include "app/core/engine.h"

extern const EsmState kSipRefIdle;

// Whether it has accepted a REFER and not yet sent the last NOTIFY.
bool SipSubIsNotifier(const SipManager& manager);

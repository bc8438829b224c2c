// A manager's own Contact.
#pragma once

#include <cstdint>

// Builds the Contact if there is none yet. Does nothing for a dead id or port 0.
void SipMngUpdateContactPort(uint32_t id, uint16_t port);

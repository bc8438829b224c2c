// Telling the host that a conference request has come to nothing.
#pragma once

#include <cstdint>

// Does nothing for a manager that carries no conference request.
void SipMngOnConfOpReqFailed(uint32_t id);

// What the host hears when the stack itself ends a call, so that it can tell a dropped call from a hang-up.
#pragma once

#include <cstdint>

// The status for the release cause that the stack gives: the SIP status that ended the call (408 for a refresh or an
// answer that was never acknowledged, 481 for a dialog that the peer no longer knows), SIP_E_STATUS_SESSION_EXPIRED
// for a session that expired unrefreshed, and 0 for any other cause.
uint32_t SipDiaEndStatusOfCause(uint32_t releaseCause);

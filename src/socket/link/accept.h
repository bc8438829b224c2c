// Incoming connections.
#pragma once

#include <cstdint>

#include "socket/core/types.h"

// Accepts one connection on a listener whose lock the caller holds. The connection goes to the server-connect link that
// waits for this peer, or becomes a new link if the user takes it. The listener may be deleted afterwards.
uint32_t ZantTliConnectPending(zant::Protocol ulTlProtocolType, uint32_t ulAssocId, uint32_t ulListenId);

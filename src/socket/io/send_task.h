// The send task: drains a link's queued messages, drops those that have waited too long, and completes a shutdown.
#pragma once

#include <cstdint>

#include "socket/core/link_record.h"

// Takes the link's lock. With a flag other than 0 the socket is known to be writable, and is not asked.
void ZantSendTask(uint32_t ulSocketId, uint32_t ulFlag);

namespace zant {

// Ends TLS and shuts the sending direction. The caller holds the link's lock.
uint32_t CompleteShutdown(ZantSocketInfo& link);

// For a stream that carries the start of a message whose rest will never follow. The caller reports Unestablish.
void MarkStreamBroken(ZantSocketInfo& link);

}  // namespace zant

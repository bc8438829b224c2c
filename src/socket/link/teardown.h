// Ending links and their connections. No event is reported for what the user ends itself.
#pragma once

#include <cstdint>

namespace zant {

inline constexpr int32_t kShutdownSend = 1;

// Gives one use of a listener back. A listener that was made for server-connect links closes with its last dependant.
uint32_t ReleaseListener(uint32_t listenerId);

}  // namespace zant

// Messages still queued in a dynamic buffer are reported as Emptied before it returns.
// A listener is refused, and keeps its port, while links accepted on it exist: delete those first.
uint32_t ZantDeleteConnect(uint32_t ulAppConnectId, uint32_t ulSocketId, uint32_t ulLinkEstTime,
                           void* pvPara = nullptr);

// Shuts the sending direction of a TCP link, as soon as nothing is queued. `iHow` must be zant::kShutdownSend.
uint32_t ZantShutdownConnect(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime, int32_t iHow);

// Drops the connection of a server-connect link, which then waits for its peer again.
uint32_t ZantSuCloseAcceptSocket(uint32_t ulAppConnectId, uint32_t ulSocketId, uint32_t ulLinkEstTime);

// For the component itself, which holds the link's lock. Both keep the link's record.
uint32_t ZantCloseSocket(uint32_t ulSocketId);
void ZantTliPeerClose(uint32_t ulSocketId);

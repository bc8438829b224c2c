// Handing received data to a link's user. The caller holds the link's lock; the user may delete the link meanwhile.
#pragma once

#include <cstdint>

#include "socket/core/events.h"
#include "socket/core/link_access.h"

namespace zant {

// Counts the data and calls the receive-data callback; null data only announces it. Returns false, with the failure
// counted and logged, when the user refuses it. The data is gone all the same.
bool DeliverData(ZantSocketInfo& link, uint32_t recvTime, uint32_t length, uint8_t* data, PassVrf vrf = PassVrf::Yes);

// After a callback: whether the link and its receive buffer are still there. It logs if they are not.
bool HasBufferStill(const ZantSocketInfo& link, const LinkWatch& watch);

// Frames the next message of a TCP link, if none waits. Returns whether one waits then.
bool ZantRecvConvertAndGetTcpData(ZantSocketInfo& link);

// These two push what a TCP link's buffer holds, each through one of the user's two framing callbacks.
void ZantRecvConvertDataToUserOneByOne(ZantSocketInfo& link);
void ZantRecvConvertAndReportTcpDataToUser(ZantSocketInfo& link);

// How many messages or datagrams one link delivers in one task.
inline constexpr uint32_t kMaxDeliveries = 200;

}  // namespace zant

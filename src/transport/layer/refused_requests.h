// The requests that left over UDP a moment ago. Their sends were reported a success as the datagram left, so an ICMP
// error that comes back for one of them (RFC 3261 section 18.4) fails its transaction from here. Host's thread only.
#pragma once

#include "message/model/transport_address.h"
#include "transport/layer/log.h"

namespace tpt {

void NoteUdpRequest(uint16_t tptCxtId, const TptAddr& destination, const ObjectRef& upper);

}  // namespace tpt

// Reports each request noted for the destination, in the last few seconds, to its sender as failed, once.
void SipTptLiDestinationRefusedInf(const TptAddr& destination);

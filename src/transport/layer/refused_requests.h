// The requests that left over UDP a moment ago. Their sends were reported a success as the datagram left, so an ICMP
// error that comes back for one of them (RFC 3261 section 18.4) fails its transaction from here; one whose success is
// still on its way fails in its place. Host's thread only.
#pragma once

#include "message/model/transport_address.h"
#include "transport/layer/context.h"
#include "transport/layer/log.h"

namespace tpt {

// A request over UDP whose sender waits for its result: what a refusal may fail.
bool IsReportedUdpRequest(const SipTptMsgCb& cb);

void NoteUdpRequest(uint16_t tptCxtId, const TptAddr& destination, const ObjectRef& upper);

}  // namespace tpt

// Reports each request noted for the destination, in the last few seconds, and each still waiting for its send's
// result, to its sender as failed, once.
void SipTptLiDestinationRefusedInf(const TptAddr& destination);

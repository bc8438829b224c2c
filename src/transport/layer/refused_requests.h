// The requests that left over UDP a moment ago. Their sends were reported a success as the datagram left, so an ICMP
// error that comes back for one of them (RFC 3261 section 18.4) fails its transaction from here; one whose success is
// still on its way fails in its place. The error names the request by the bytes that it quotes, which must hold the
// request's branch (RFC 5927 section 4.1): anyone can send an error for an address, but only who saw the request
// knows its branch. Host's thread only.
#pragma once

#include <span>

#include "message/model/transport_address.h"
#include "transport/layer/context.h"
#include "transport/layer/log.h"

namespace tpt {

// A request over UDP whose sender waits for its result: what a refusal may fail.
bool IsReportedUdpRequest(const SipTptMsgCb& cb);

// `text` is what was sent; the note shares it.
void NoteUdpRequest(uint16_t tptCxtId, const TptAddr& destination, const ObjectRef& upper, SipRefString* text);
// Drops every note, with its text, as the layer stops.
void ForgetUdpRequests();

}  // namespace tpt

// Reports the request that was noted for the destination in the last few seconds, or is still waiting for its send's
// result, and whose text starts with `quote` up to the end of its top Via's branch, to its sender as failed, once. A
// quote that ends before the branch, or that no such request starts with, fails nothing.
void SipTptLiDestinationRefusedInf(const TptAddr& destination, std::span<const uint8_t> quote);

// The local addresses of the library, and the range of local ports that lines and client links draw on.
// Host's thread only, except where a function says otherwise.
#pragma once

#include <cstdint>

#include "message/model/sdu.h"

struct SipLocalAddrCfg;

// The source address of a request: the ASD's, or without one the IPv4 server of that transport. The port is 0 for a
// link-oriented transport, whose link chooses it.
uint32_t SipHllmGetLocalAddr(SipRefString* asd, SipTransportType protocol, TptAddr& out);
// A new record in `memCp` with the ASD's address and port, or without an ASD those of the IPv4 UDP server.
uint32_t SipHllmGetLocalHost(SipMemCp* memCp, SipRefString* asd, SipHostPort*& out);
// A new SIP URI in `memCp` that is nothing but the ASD's address, without a port. kSipNoMemory also without an ASD.
uint32_t SipHllmGetLocalTarget(SipMemCp* memCp, SipRefString* asd, SipAddrSpec*& out);

// The port that peers reach us at, for the Via sent-by and the Contact of a request that leaves from `source`: over
// a link-oriented transport the port where we listen, since each link leaves from a port of its own and is gone with
// it (RFC 3261 section 18.2.2); otherwise the source port itself. Without a listener that takes connections, as for
// TLS without a certificate of ours, it is the link's own port too: the peer reaches us on that link alone, and knows
// it by that port (RFC 3261 section 18.3).
int32_t SipHllmGetReachablePort(const TptAddr& source);
// `source` with that port: the sent-by of a Via that names it.
TptAddr SipHllmGetReachableAddr(const TptAddr& source);

// Applies new local addresses and a new port range, and deletes every link.
void SipHllmResetLocalServer(const SipLocalAddrCfg& config);

// Takes the lowest free port of the range; kSipFailure when there is none.
uint32_t SipHllmAllocLocalPort(uint16_t& port);

namespace hllm {

// Also forgets the port range.
void SetLocalServers(const SipLocalAddrCfg& config);

// From any thread.
bool HasLocalAddress(SipHostType family);
void MarkLocalPort(int32_t port);
void ReleaseLocalPort(int32_t port);

// False when the family or the transport has no local server.
bool FindLocalServer(SipHostType family, SipTransportType protocol, TptAddr& out);

}  // namespace hllm

// What follows when a link's connection comes up, fails to, or is lost. The caller holds the link's lock.
// Each step that reports an event may leave the link deleted.
#pragma once

#include <cstdint>

#include "socket/core/events.h"
#include "socket/core/link_record.h"

// A read has failed or found the peer gone: takes the link down.
void ZantRecvFailureHandle(ZantSocketInfo& link);

namespace zant {

// A valid TCP or UDP link that is not in the asynchronous mode. It may be asked without the lock.
bool IsTickCandidate(const ZantSocketInfo& link);

// Sets a client link up, without telling the user.
void MarkLinkUp(ZantSocketInfo& link);

// A client's connect has completed: sets the link up and reports EstablishSucc.
void CompleteConnect(ZantSocketInfo& link);

// A client's connect has failed or taken too long: reports EstablishFailure. The socket stays open.
void FailConnect(ZantSocketInfo& link);

// A server-connect link resets its socket and waits for its peer again; any other link fails and keeps its socket until
// it is deleted. The user is not told yet.
void MarkLinkDown(ZantSocketInfo& link);

// The same, and reports Unestablish.
void TakeLinkDown(ZantSocketInfo& link, PassVrf vrf = PassVrf::Yes);

// Reads, and so clears, the socket's pending error. False when it cannot be read.
bool ReadPendingError(const ZantSocketInfo& link, int32_t& error);

// A link marked ucTlsAtOnceFlag moves no data from its set-up until the user has started TLS on it.
void HoldForTls(ZantSocketInfo& link);

// Frees the link's TLS object, if it has one, and resets its TLS block.
void DropTls(ZantSocketInfo& link);

// These do nothing unless the connected-socket list is kept.
void JoinConnectedList(const ZantSocketInfo& link);
void LeaveConnectedList(const ZantSocketInfo& link);

// The state of a link whose connection has ended, with the counters and lists that go with it.
void EndConnection(ZantSocketInfo& link);

// A live connection holds one use of its listener. Each of these takes effect once, however often it is called.
void CountOnListener(ZantSocketInfo& link);
void UncountOnListener(ZantSocketInfo& link);

// Counts a completed connect of a client link.
void CountConnectSuccess(const ZantSocketInfo& link);

}  // namespace zant

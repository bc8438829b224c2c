// Link events on their way through the dispatcher's queue: they start TLS, release or fail waiting messages, and end
// at the link manager.
#pragma once

#include <cstdint>

#include "transport/dispatcher/link_event.h"

// From any thread.
uint32_t TptDLinkReportConnEvent(const TptDConnEvent& event);
// Has the dispatcher fail the link's waiting messages and delete it. Waiting for that takes at most two seconds.
uint32_t TptDDeleteLink(const TptDLink& link, bool wait);

// On the dispatcher's thread.
void TptDOnConnectEventInd(TptDConnEvent& event);

// Why the calling thread's latest TLS step failed, once TLS is set up: a peer that drops the handshake is no want of
// set-up here.
TptDFailClass TptDGetTlsFailCause();
// Why the link no longer carries messages. A TLS link that is lost while its handshake is under way, or that the
// peer's TLS has refused, failed as TLS; a server that demands a certificate does one or the other, as the version
// and the timing have it.
TptDFailClass TptDGetLinkFailCause(const TptDLink& link);

namespace tptd {

// Empty for a number that is no event.
const char* EventName(zant::LinkEvent event);

}  // namespace tptd

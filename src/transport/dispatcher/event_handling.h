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

namespace tptd {

// Empty for a number that is no event.
const char* EventName(zant::LinkEvent event);

}  // namespace tptd

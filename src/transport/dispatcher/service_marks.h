// The type of service that the dispatcher has set on the signalling sockets, so that a send sets it only where it is
// not there yet. The socket component finds the socket and takes its locks for every setting, even one that changes
// nothing.
#pragma once

#include <cstdint>

#include "transport/dispatcher/link_event.h"

namespace tptd {

// Sets the configured type of service on the link's socket, unless the dispatcher set that value on that socket before
// and nothing has changed since. On the dispatcher's thread, under its mutex.
uint32_t MarkTypeOfService(const TptDLink& link);

// The servers or links have changed, or another hand has set a type of service: each socket is set again at its next
// send. From any thread.
void ForgetServiceMarks();

}  // namespace tptd

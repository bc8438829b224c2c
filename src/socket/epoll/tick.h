// The socket tick for a user that registers its sockets with epoll. That user supplies the component's descriptor
// (iEpfd), the globals below and the nodes of the connecting list, and keeps registrations and list up to date.
#pragma once

#include <cstdint>

#include "platform/net/epoll.h"

extern int32_t gListenEpollFd;              // Polls one listener at a time, between its accepts.
extern net::EpollEvent* gpsZantEpollEvent;  // Room for one event of every link.
extern uint32_t gulZantEpollEventNum;       // How many the latest tick found; the event data step takes them next.

// Looks only at the links that are ready, and at the connecting list. It does not advance the tick counter.
void ZantEpollCheckSocketTickTask();

// How long a side waits before it tries again a request that met the peer's and was answered 491 (RFC 3261 section
// 14.1). The stack's own refreshes and the application's modifications wait alike.
#pragma once

#include <cstdint>

#include "ua/dialog/types.h"

// A wait drawn at random in steps of 10 ms: 2.1 to 4 s for the side that chose the Call-ID (whose request made the
// dialog), up to 2 s for the other, which waits one step at least, so that a request that the peer sends just after
// its 491 comes first.
uint32_t SipUaGlareWaitMs(ua::CallerType caller);

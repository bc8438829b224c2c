// All that a user of the socket component needs for UDP and TCP links.
//
// A user starts the component (core/life_cycle.h), registers (core/users.h), runs the tick on a thread of its own
// (link/tick.h) and makes links (link/create.h). Any thread may then send on a link, change it or delete it. Link
// information is in info/, TLS in tls/ and the debug control in debug/.
#pragma once

#include "socket/core/error.h"
#include "socket/core/hooks.h"
#include "socket/core/life_cycle.h"
#include "socket/core/parameters.h"
#include "socket/core/types.h"
#include "socket/core/users.h"
#include "socket/io/pull.h"
#include "socket/io/send.h"
#include "socket/link/control.h"
#include "socket/link/create.h"
#include "socket/link/teardown.h"
#include "socket/link/tick.h"

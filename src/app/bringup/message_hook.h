// The application's last look at each message before the transport layer encodes it.
#pragma once

#include <cstdint>

#include "base/hooks.h"
#include "message/model/sdu.h"

// Gives our own Contact the port that the peer can reach us on, and has a request ask for rport (RFC 3581).
uint32_t sipcfgTptMsgHook(uint16_t tptCxtId, SipTraceDirection direction, const SipSdu& sdu, const TptNwInfo& network,
                          SipRefString* asd);

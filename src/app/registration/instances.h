// Which registration stands for a line, with each of its servers.
#pragma once

#include <ucsip/config.h>

#include <cstdint>

// The registered instance that anchors the line's calls, subscriptions and requests, or kSipNoManager.
uint32_t SipGetLinePriorityRegInstance(uint32_t line);

// The first server entry, as the line's registration holds it. Returns 1 when the line has no registration, and
// SIP_E_ERR_PARAM for a line that does not exist.
uint32_t SipGetLineCurrentServer(uint32_t line, SipServerEntry& server);

// Which registration stands for a line, with each of its servers.
#pragma once

#include <cstdint>

// The registered instance that anchors the line's calls, subscriptions and requests, or kSipNoManager.
uint32_t SipGetLinePriorityRegInstance(uint32_t line);

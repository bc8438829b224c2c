// Which registration stands for a line, with each of its servers. A line that registers with one server at a time has
// one instance, whatever index is asked for. An id from here is live, or kSipNoManager.
#pragma once

#include <cstdint>
#include <string_view>

struct SipManager;
struct SipServerEntry;

// In any state.
uint32_t SipGetLineRegInstance(uint32_t line, uint32_t serverIndex);
// Only while it is registered.
uint32_t SipGetLineRegedInstance(uint32_t line, uint32_t serverIndex);
// The registered instance of the lowest index, which anchors the line's calls, subscriptions and requests.
uint32_t SipGetLinePriorityRegInstance(uint32_t line);

void SipSetLineRegInstance(uint32_t line, uint32_t serverIndex, uint32_t id);
// Leaves alone an entry that a newer registration has taken.
void SipClearLineRegInstance(const SipManager& registration);

// Null when no registration of the line has that Call-ID.
SipManager* SipGetRegManagerByCallID(uint32_t line, std::string_view callId);

// The first server entry of the line's registration, whichever is in use. Returns 1 when there is no registration.
uint32_t SipGetLineCurrentServer(uint32_t line, SipServerEntry& server);

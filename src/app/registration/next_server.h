// Where a registration goes next: to another address of its server's name or, on a line that registers with one
// server at a time, to another server. The host is asked, and may end the manager.
#pragma once

#include "app/core/manager.h"

enum class SipRegSetback { Refused, Unanswered };

// The index that a walk over the servers moves: a refresh has its own until it has succeeded.
uint8_t& SipRegIndexInUse(SipManager& manager);

// False when the attempt is over; the next one then starts from the first server.
bool SipRegMoveOn(SipManager& manager, SipRegSetback setback);

// Seconds before the binding just granted lapses at which its refresh starts: half of them, or early enough that the
// walk back over the servers ahead of the one in use ends in time.
// Read when the 2xx has come, before the refresh that it answers is over.
uint32_t SipRegRefreshDelay(SipManager& manager);

// A line that is free to move goes back to its first server, when that walk fits in what is left of the binding.
void SipRegChooseRefreshServer(SipManager& manager);

// Moving on from a server that does not answer: to another server, to another address of its name, or to a new link.
#pragma once

#include "app/core/manager.h"

// Moves a call or request of a line that registers with all its servers to the next registered one. Returns 1 when
// there is none.
uint32_t SipMngServerSwitchUnderMaserAndBackup(SipManager& manager);

// Whether the current server is a name with more than one address.
bool SipMngIsNeedToStartServerSwitchTimer(const SipManager& manager);

// These two ask the host, which may end the manager; they then give false. The second tells whether the manager has
// moved to the next address of its server's name, or back to the first, for the name to be looked up again, when the
// line has no later server; after a request that met no answer it moves without asking.
bool SipMngMaySwitchServer(const SipManager& manager);
bool SipMngDoDomainAddrSwitch(SipManager& manager, bool unanswered = false);

// From any thread: the lines that were registered over this link register again.
void sipOnLinkUnEstablishAsyn(uint32_t linkId, uint32_t linkTimeStamp);

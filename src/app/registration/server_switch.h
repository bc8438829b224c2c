// Moving on from a server that does not answer: to another server, to another address of its name, or to a new link.
#pragma once

#include "app/core/manager.h"

// Moves a call or request to the line's next server: on a line that registers with all its servers, to the next
// registered one. Returns 1 when there is none.
uint32_t SipMngServerSwitchUnderMaserAndBackup(SipManager& manager);

// RFC 3263 section 4.3: a failure that no server gave, for want of an answer or of a transport, sends the request on
// to the next address of its server's name, and then to the line's next server.
bool SipMngIsUnservedFailure(const SipMsg& response);
// Moves a call or request that goes through the line's server on to that next target, and has the line register
// there, where its calls now go. False when there is none. The host may be called, and may end the manager.
bool SipMngMoveToNextTarget(SipManager& manager);

// Whether the current server is a name with more than one address.
bool SipMngIsNeedToStartServerSwitchTimer(const SipManager& manager);

// These two ask the host, which may end the manager; they then give false. The second tells whether the manager has
// moved to the next address of its server's name, or back to the first, for the name to be looked up again, when the
// line has no later server; after a request that met no answer it moves without asking.
bool SipMngMaySwitchServer(const SipManager& manager);
bool SipMngDoDomainAddrSwitch(SipManager& manager, bool unanswered = false);

// From any thread: the lines that were registered over this link register again.
void sipOnLinkUnEstablishAsyn(uint32_t linkId, uint32_t linkTimeStamp);

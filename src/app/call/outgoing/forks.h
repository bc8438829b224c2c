// The branches of an INVITE that a proxy has forked. Each is a session of its own in the stack, and all have the
// call's id. Until one of them answers, the call follows the one that was last heard from.
#pragma once

#include "app/core/manager.h"

// `source` is the session that the branch was cloned from. At most sixteen are kept.
void SipDiaAddCloneSsn(SipManager& call, SipSpConId source, SipSpConId branch);
// Deletes every branch but that one, and forgets them all.
void SipDiaDeleteCloneSsn(SipManager& call, SipSpConId kept);

// Whether the session is the call's, which an early branch hereby becomes.
bool SipDiaFollowSession(SipManager& call, SipSpConId session);
// A session has ended. True when the call cannot go on without it.
bool SipDiaLoseSession(SipManager& call, SipSpConId session);

// Acknowledges and ends a session whose 2xx nobody wants.
void SipDiaDeleteHalfConnectSsn(uint16_t context, SipSpConId session, SipSuConId suConId);

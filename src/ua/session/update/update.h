// UPDATE inside sessions (RFC 3311): who allows it, and that only one runs at a time. Bodies are the application's.
#pragma once

#include "ua/session/input.h"

// Whether both sides allow UPDATE and none is in progress.
bool SipUaSsmUpdateIsAllowed(const SipUaSsmData& session);
// Whether UPDATE may refresh the session: as above, and the peer has shown that it allows UPDATE (RFC 3311 section
// 5.1), which an Allow left out does not.
bool SipUaSsmUpdateMayRefresh(const SipUaSsmData& session);
// Sends an UPDATE, past the check that both sides allow it.
uint32_t SipUaSsm_Update_App(SipUaSsmData& session, ua::ssm::Input& input);
// Takes note of the response to our UPDATE, without telling the application.
void SipUaSsmUpdateNoteResponse(SipUaSsmData& session, int32_t status);

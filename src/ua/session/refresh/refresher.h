// The requests with which this side keeps a session alive.
#pragma once

#include "ua/core/texts.h"
#include "ua/session/control_block.h"

// Sends an UPDATE or a re-INVITE without a body, and tells the application, which may end the session. It can also
// stop the request, which is no failure: `sent` says whether it left. The session has its session-timer block.
uint32_t SipUaSsmSendRefresh(SipUaSsmData& session, SipMethodType method, bool& sent);
// Sends the refresh that the peer refused for its interval (422) again, at once, in a session that is Connected.
void SipUaSsmRefreshAgain(SipUaSsmData& session, SipMethodType method);
// Ends the session with the session timer's BYE, unless a BYE is already under way.
void SipUaSsmSessionTimerEndSession(SipUaSsmData& session, ua::ssm::Cause cause, ua::Reason reason);

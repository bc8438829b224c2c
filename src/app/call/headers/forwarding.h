// How a call was forwarded (History-Info, RFC 4244; Diversion, RFC 5806), and why it rings or ends as it does (Reason,
// RFC 3326).
#pragma once

#include "app/core/manager.h"
#include "message/model/message.h"

void SipMngProcessHistoryInfoHdr(const SipMsg& message, SipManager& call);
void SipMngProcessDiversionHdr(const SipMsg& message, SipManager& call);
// May call the host.
void SipMngProcessReasonHdr(const SipMsg& message, SipManager& call);

// Forked dialogs. A clone shares its parent's Call-ID and local party, and has its own peer, targets and route set.
#pragma once

#include "ua/dialog/records.h"

// A NOTIFY from a further notifier. It is answered or handed on, unless the result is a failure.
uint32_t SipUaDlmCloneReqHdl(SipUaDlgCb& parent, ua::DialogUserType user, SipUaTxnId txn, ua::DialogEvent event,
                             SipSdu& sdu);
// A 1xx or 2xx to our INVITE with a new tag. `invite` is null once the transaction has ended. A 2xx that comes after
// the window for new forks has closed still gets its clone, so that its session can acknowledge it and end it with BYE
// (RFC 3261 section 13.2.2.4); the clone tells so by SipUaDlmIsTimelyFork.
uint32_t SipUaDlmCloneRspHdl(SipUaDlgCb& parent, const SipUaDlgTxnInfo* invite, ua::DialogEvent event, SipSdu& sdu);
// False for the clone of a 2xx that came too late to be offered to its user.
bool SipUaDlmIsTimelyFork(const SipUaObj& ua, uint32_t clone);
// A second dialog for a received INVITE. Its only record is a copy of the INVITE's.
uint32_t SipUaDlmDlgUCloneDlgHdl(SipUaDlgCb& parent, uint32_t inviteTxnInfo, SipUaDlgCb*& out);

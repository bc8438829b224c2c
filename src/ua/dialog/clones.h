// Forked dialogs. A clone shares its parent's Call-ID and local party, and has its own peer, targets and route set.
#pragma once

#include "ua/dialog/records.h"

// A NOTIFY from a further notifier. It is answered or handed on, unless the result is a failure.
uint32_t SipUaDlmCloneReqHdl(SipUaDlgCb& parent, ua::DialogUserType user, SipUaTxnId txn, ua::DialogEvent event,
                             SipSdu& sdu);
// A 1xx or 2xx to our INVITE with a new tag. `invite` is null once the transaction has ended.
uint32_t SipUaDlmCloneRspHdl(SipUaDlgCb& parent, const SipUaDlgTxnInfo* invite, ua::DialogEvent event, SipSdu& sdu);
// A second dialog for a received INVITE. Its only record is a copy of the INVITE's.
uint32_t SipUaDlmDlgUCloneDlgHdl(SipUaDlgCb& parent, uint32_t inviteTxnInfo, SipUaDlgCb*& out);

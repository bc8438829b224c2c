// The dialog state machine, through which every message of a dialog passes on its way down or up. A request that it
// answers itself counts as handled. Afterwards the dialog and the record may be gone.
#pragma once

#include "ua/dialog/records.h"

// Completes the user's message first.
uint32_t SipUaDlmFsmHndlEvntFromApp(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, ua::DialogEvent event, SipSdu& sdu);
// `txn` is null only for an ACK.
uint32_t SipUaDlmFsmHndlEvntFromNw(SipUaDlgCb& dialog, SipUaDlgTxnInfo* txn, ua::DialogEvent event, SipSdu& sdu);

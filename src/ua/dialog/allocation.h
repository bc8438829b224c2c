// Taking and giving back dialog and transaction records, and a dialog's memory. Nothing here sends anything.
#pragma once

#include "ua/dialog/records.h"

// Null when the pool is empty.
SipUaDlgCb* SipUaDlmAllocDlgCb(SipUaObj& ua);
// Empties the record, with all that it holds, without telling the pool.
void SipUaDlmInitDlgCb(SipUaObj& ua, uint32_t index);
// For a dialog that has no transactions left and is on no chain.
void SipUaDlmFreeDlgCb(SipUaDlgCb& dialog);

// Gives the dialog its own memory, and a new shared one or a reference to `shared`.
uint32_t SipUaDlmCreateBuffers(SipUaDlgCb& dialog, SipMemCp* shared = nullptr);
// Moves what is still in use to a new memory of its own. A failure changes nothing.
uint32_t SipUaDlmReSizeBufClone(SipUaDlgCb& dialog);

// A record for `request` at the end of the dialog's list; null when the pool is empty.
SipUaDlgTxnInfo* SipUaDlmAllocDlgTxnInfo(SipUaDlgCb& dialog, ua::TxnType type, ua::DialogUser user, SipMsg& request);
// The same for a restore, which names the record and leaves the pool to be rebuilt.
void SipUaDlmAddDlgTxnInfo(SipUaDlgCb& dialog, uint32_t index, ua::TxnType type, ua::DialogUser user, SipMsg& request);
void SipUaDlmFreeDlgTxnInfo(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn);
void SipUaDlmFreeAllDlgTxnInfo(SipUaDlgCb& dialog);

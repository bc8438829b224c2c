// The dialog manager's two kinds of record, as the console sees them.
#pragma once

#include "ua/core/features.h"
#include "ua/dialog/records.h"

extern const SipUaComponentFns kSipUaDlmDialogBlocks;
extern const SipUaComponentFns kSipUaDlmTransactionBlocks;

// Counted from the records themselves, which tells also while a restore has left the pool behind. -1 for a context
// without dialogs.
int32_t SipUaDlmCountUsedDlgCb(uint16_t context);
int32_t SipUaDlmGetNumOfFreeDlgCbByScan(uint16_t context);

// A record in use and its size, for a memory dump; or null.
const SipUaDlgCb* SipUaDlmDumpDlgCb(uint16_t context, uint32_t index, uint32_t& size);
const SipUaDlgTxnInfo* SipUaDlmDumpDlgTxnInfo(uint16_t context, uint32_t index, uint32_t& size);

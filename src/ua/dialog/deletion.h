// Ending a dialog, a user's part in it, or one of its transactions, so that nothing is left waiting.
#pragma once

#include "ua/core/interfaces.h"
#include "ua/core/texts.h"
#include "ua/dialog/records.h"

// Pending requests get 487, a BYE 200.
void SipUaDlmDeleteDialog(SipUaDlgCb& dialog, ua::Site site);
void SipUaDlmDeleteDialogSilently(SipUaDlgCb& dialog);
void SipUaDlmDeleteAllDialogs(SipUaObj& ua, ua::Site site);
// For a clone that no user has taken: the transactions that it shares with its parent go on.
void SipUaDlmDiscardClone(SipUaDlgCb& clone);

uint32_t SipUaDlmAddSubsId(SipUaDlgCb& dialog, uint32_t subscription);
void SipUaDlmRemoveSubsId(SipUaDlgCb& dialog, uint32_t subscription);
// These also end the subscription's transactions, and the dialog with its last user.
void SipUaDlmDeleteSubsId(SipUaDlgCb& dialog, uint32_t subscription);
void SipUaDlmDeleteSilentSubsId(SipUaDlgCb& dialog, uint32_t subscription);

// Frees the record, and terminates the transaction unless another fork still waits for it.
void SipUaDlmDropTxn(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, SipUaTerminateMode mode);

// Making a dialog from the request that creates it, and the records of the requests in it.
#pragma once

#include "ua/dialog/records.h"
#include "ua/dialog/user.h"

// The new dialog is Idle. After a failure nothing of it is left; ua::kDlmExhausted means that the pool is empty.
uint32_t SipUaDlmCreateDialog(SipUaObj& ua, const SipSdu& sdu, ua::DialogCreator creator, ua::CallerType caller,
                              bool enterCallId, SipUaDlgCb*& out);

// For a user's request, which gets its Request-URI and Route here unless it is a CANCEL.
uint32_t SipUaDlgUDlgReqCreateDlgTxnInfo(SipUaDlgCb& dialog, ua::DialogUser user, uint32_t suTxnId,
                                         ua::DialogEvent event, const SipSdu& sdu, const SipUaDlgUOpt& options,
                                         SipUaDlgTxnInfo*& out);
// For a received request, whose server transaction it takes over.
uint32_t SipUaMpmDlmReqCreateDlgTxnInfo(SipUaDlgCb& dialog, ua::DialogUserType user, SipUaTxnId txn, const SipSdu& sdu,
                                        SipUaDlgTxnInfo*& out);

// Keeps a copy of the message's top-Via branch.
uint32_t SipUaDlmKeepBranch(const SipUaDlgCb& dialog, const SipMsg& msg, const SipBufMemPtr& memory,
                            SipString*& branch);

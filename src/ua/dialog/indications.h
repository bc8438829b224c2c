// Telling a dialog's users. After any of these the dialog and its records may be gone.
#pragma once

#include "ua/core/error_answer.h"
#include "ua/core/features.h"
#include "ua/dialog/records.h"

// An empty row for no user.
const SipUaDlgUserFns& SipUaDlmUserFns(ua::DialogUserType user);
// The dialog's session, or its first subscription; kSipNullU32 when it has none.
uint32_t SipUaDlmFirstUser(const SipUaDlgCb& dialog, ua::DialogUserType type);
// The connection of a transaction's user.
std::optional<SipUaConnIds> SipUaDlmGetSuConAndSpCondId(const SipUaObj& ua, ua::DialogUser user);

uint32_t SipUaDlmSendCreateInd(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn, SipSdu& sdu);
// `spTxnId` is kSipNullU32 for an ACK and a CANCEL.
uint32_t SipUaDlmSendReqInd(SipUaDlgCb& dialog, ua::DialogUserType user, uint32_t spTxnId, ua::DialogEvent event,
                            SipSdu& sdu);
// A final response frees the record first.
uint32_t SipUaDlmSendRespInd(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, ua::DialogEvent event, SipSdu& sdu);
uint32_t SipUaDlmSendRetranmittedRespInd(SipUaDlgCb& dialog, SipSdu& sdu);
// A failure of the creating request ends every fork that still waits for its answer.
void SipUaDlmSendFinalRespToClonedDlgs(SipUaDlgCb& dialog, ua::DialogEvent event, SipSdu& sdu);

// For a request that waited for a target: it fails as if the peer had answered so; it fails with the response that
// it was being retried for; it has left.
void SipUaDlmSendFailRspForPendingClientTxn(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, ua::ErrorAnswer answer,
                                            ua::Reason reason);
void SipUaDlmSendRetryRspForPendingClientTxn(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn);
void SipUaDlmReportReqCSeq(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn);

// Handing a dialog's messages to the transaction layer.
#pragma once

#include "ua/core/error_answer.h"
#include "ua/dialog/records.h"
#include "ua/dialog/user.h"

// The unit's call record, or else the dialog's.
inline SipRefString* SipUaDlmAsdOf(const SipUaDlgCb& dialog, const SipSdu& sdu) {
  return sdu.hdlAsd != nullptr ? sdu.hdlAsd : dialog.hdlAsd.get();
}

uint32_t SipUaDlmSendReqToTxn(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, SipSdu& sdu);
// A final response that was sent frees the record.
uint32_t SipUaDlmSendRspToTxn(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, SipSdu& sdu);
// Without a transaction. `objId` is the session that hears of the result.
uint32_t SipUaDlmSendStateless(SipUaDlgCb& dialog, uint32_t objId, SipSdu& sdu, const TptNwInfo& network, bool report);
uint32_t SipUaDlmDlgUDlgCancelHdl(SipUaDlgCb& dialog, ua::DialogUser user, uint32_t suTxnId, SipSdu& sdu,
                                  const SipUaDlgUOpt& options);
// Acknowledges a failure response that came without its transaction (RFC 3261, section 17.1.1.3).
uint32_t SipUaMpmDlmSendAckFor3xx6xxInvite(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& invite, const SipSdu& response,
                                           const TptNwInfo& network);

// Error answers. The record is free afterwards, and no transaction is left waiting.
void SipUaDlmSendErrRespToTxn(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, const ua::ErrorAnswer& answer);
// To a request that has no record. An ACK or CANCEL is not answered.
void SipUaDlmSendStatelessErrRespToTxn(SipUaObj& ua, SipUaTxnId txn, const SipSdu& request,
                                       const ua::ErrorAnswer& answer);

// The transaction has its final response: frees its record.
void SipUaDlmFinishTxn(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn);
// The requests of this kind of user that wait for a target will fail instead of leaving.
void SipUaDlmRejectPendClnTxn(SipUaDlgCb& dialog, ua::DialogUserType user);

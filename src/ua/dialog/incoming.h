// The dialog layer's entries for what comes from the transaction layer, once it has been validated.
#pragma once

#include "ua/dialog/records.h"

// Any request but CANCEL. `firstDialog` is the Call-ID's entry in the table, or kSipNullU32. The request is always
// answered, handed on or terminated, so the result is 0.
uint32_t SipUaMpmDlmReq(SipUaObj& ua, SipUaTxnId txn, uint32_t firstDialog, SipSdu& sdu, const TptNwInfo& network);
// A CANCEL, which has been answered. `cancelTxn` is its own transaction where the user agent got one.
uint32_t SipUaMpmDlmCancelReq(SipUaObj& ua, uint32_t inviteTxnInfo, SipUaTxnId inviteTxn, SipSdu& sdu,
                              const TptNwInfo& network, SipUaTxnId cancelTxn = {});
// When `dialog` is being ended by a BYE, moves on to the member of its family that a CANCEL can still end.
void SipUaMpmDlmGetCancelRequestDlgCb(SipUaDlgCb*& dialog, SipUaDlgTxnInfo*& invite);
// A server transaction ended without a final response.
void SipUaDlmSendServerTimeout(SipUaObj& ua, SipUaTxnId txn, uint32_t txnInfo, SipSdu& sdu);
// The transaction layer names the transaction that it made for a request.
uint32_t SipUaMpmDlmRequestAck(SipUaObj& ua, uint32_t txnInfo, SipUaTxnId txn);

// A response on a client transaction.
uint32_t SipUaMpmDlmRsp(SipUaObj& ua, uint32_t txnInfo, SipUaTxnId txn, SipSdu& sdu, const TptNwInfo& network);
// Without a transaction: a 2xx to INVITE; any other response; a response whose Call-ID has no dialog.
uint32_t SipUaMpmDlmStrayDlgCfm(SipUaObj& ua, uint32_t firstDialog, SipSdu& sdu, const TptNwInfo& network);
uint32_t SipUaMpmDlmSlRspHandle(SipUaObj& ua, uint32_t firstDialog, SipSdu& sdu, const TptNwInfo& network);
void SipUaHdlUmnatchedRsp(SipUaObj& ua, const SipSdu& sdu);

// The results of a session's sends, which are only passed on.
void SipUaMpmDlmRecvEnc200OkMsg(SipUaObj& ua, uint32_t session, SipRefString* text, const TptNwInfo& network);
void SipUaMpmDlmRecvEncAckMsg(SipUaObj& ua, uint32_t session, SipRefString* text, const TptNwInfo& network);
void SipUaMpmDlmSlStrSendSuccInf(SipUaObj& ua, uint32_t session);
void SipUaMpmDlmRetransFailure(SipUaObj& ua, uint32_t session, uint32_t failureKind, SipRefString* asd);
void SipUaMpmDlmAckSendErr(SipUaObj& ua, uint32_t session, uint32_t failureKind, SipRefString* asd);

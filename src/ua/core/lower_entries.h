// The user agent's entries for the transaction layer, which reaches them through the glue. Everything passed stays
// the caller's.
#pragma once

#include "message/model/sdu.h"
#include "ua/core/ids.h"

// A request for a new server transaction, and a CANCEL that matched none. Unless these return 0, the transaction
// layer answers 500.
uint32_t SipUaLiSfRequestReq(uint16_t context, SipUaTxnId txn, SipSdu& sdu, const TptNwInfo& network,
                             SipRefString* asd);
uint32_t SipUaLiSfUnmatchedCancelInd(uint16_t context, SipUaTxnId txn, SipSdu& sdu, const TptNwInfo& network,
                                     SipRefString* asd);
// Both ids are the INVITE's.
void SipUaLiSfMatchedCancelInf(uint16_t context, uint32_t uaObjId, SipUaTxnId txn, SipSdu& sdu,
                               const TptNwInfo& network, SipRefString* asd);
void SipUaLiSfResponseRsp(uint16_t context, uint32_t uaObjId, SipUaTxnId txn, SipSdu& sdu, const TptNwInfo& network,
                          SipRefString* asd);
// A server transaction ended without a final response.
void SipUaLiSfReqTimeoutReq(uint16_t context, uint32_t uaObjId, SipUaTxnId txn, SipSdu& sdu, SipRefString* asd);

// Messages without a transaction.
void SipUaLiAckInf(uint16_t context, SipSdu& sdu, const TptNwInfo& network, SipRefString* asd);
void SipUaLiStrayRspInf(uint16_t context, SipSdu& sdu, const TptNwInfo& network, SipRefString* asd);

// Results of a session's sends. `stamp` is the one that it gave with the send.
void SipUaLi2xxInvEncStrInf(uint16_t context, uint32_t session, SipUaTxnId txn, SipRefString* text,
                            const TptNwInfo& network);
void SipUaLiSfFailRspInf(uint16_t context, uint32_t session, SipUaTxnId txn, uint32_t failureKind, SipRefString* asd);
void SipUaLiSlEncAckStrInf(uint16_t context, uint32_t session, uint32_t stamp, SipRefString* text,
                           const TptNwInfo& network);
void SipUaLiSlStrSendSuccInf(uint16_t context, uint32_t session, uint32_t stamp, const TptNwInfo& network);
void SipUaLiAckSendErr(uint16_t context, uint32_t session, uint32_t stamp, uint32_t failureKind, SipRefString* asd);
void SipUaLiSlEncStrFailureInf(uint16_t context, uint32_t session, uint32_t stamp, uint32_t failureKind,
                               SipRefString* asd);

// Names the transaction that was made for a request, for a transaction layer that cannot tell it at once.
uint32_t SipUaLiSfRequestAck(uint16_t context, uint32_t uaObjId, SipUaTxnId txn);

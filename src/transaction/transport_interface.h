// The transaction layer's entries for the transport, which reaches them through the glue. All that is passed stays
// the caller's.
#pragma once

#include <cstdint>

#include "message/model/sdu.h"

// The reports on a send, with the three values that it was given.
void SipTxnLiMsgSendSuccInf(uint16_t txnCxtId, uint32_t txnObjId, uint32_t timeStamp, SipRefString* text,
                            const TptNwInfo& network, SipRefString* asd);
void SipTxnLiStrSendSuccInf(uint16_t txnCxtId, uint32_t txnObjId, uint32_t timeStamp, const TptNwInfo& network,
                            SipRefString* asd);
void SipTxnLiMsgSendFailInf(uint16_t txnCxtId, uint32_t txnObjId, uint32_t timeStamp, uint32_t failureCode,
                            SipRefString* asd);
void SipTxnLiStrSendFailInf(uint16_t txnCxtId, uint32_t txnObjId, uint32_t timeStamp, uint32_t failureCode,
                            SipRefString* asd);

// The stream link is lost: each client transaction whose request went on it and that has no final response yet fails
// as if its send had (RFC 3261 section 17.1.4).
void SipTxnLiLinkLostInf(uint16_t txnCxtId, uint32_t appConnId, uint32_t linkTimeStamp, uint32_t failureCode);

// A received message: through the transactions, or past them.
void SipTxnLiSfMsgRcvdInf(uint16_t txnCxtId, SipSdu& sdu, const TptNwInfo& network, SipRefString* asd);
void SipTxnLiSlMsgRcvdInf(uint16_t txnCxtId, SipSdu& sdu, const TptNwInfo& network, SipRefString* asd);

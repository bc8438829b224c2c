// Traffic that passes the layer without a transaction.
#pragma once

#include <cstdint>

#include "message/model/sdu.h"

namespace txn {

// In the context id that a stateless send gives the transport, and so in its report.
constexpr uint16_t kStatelessMark = 0x8000;

constexpr bool IsStateless(uint16_t txnCxtId) { return (txnCxtId & kStatelessMark) != 0; }

// Hand a received message to the TU.
uint32_t SipTxnSlReqRcvdProc(uint16_t txnCxtId, SipSdu& sdu, const TptNwInfo& network);
void SipTxnSlRspRcvdProc(uint16_t txnCxtId, SipSdu& sdu, const TptNwInfo& network);

// Hands the TU a request that found no room, as kSipTxnUnheldObjId; its answer leaves while the call lasts, and nothing
// of it is kept. Not 0 when the TU refused it and gave no answer.
uint32_t SipTxnSlServeUnheld(uint16_t txnCxtId, SipSdu& sdu, const TptNwInfo& network);
// The TU takes that request over: kTxnBadArgument when none is being handed up.
uint32_t SipTxnSlTakeUnheld(uint16_t txnCxtId);
// The TU's response to that request. kTxnBadArgument when none is being handed up or it has had its final response.
uint32_t SipTxnSlAnswerUnheld(uint16_t txnCxtId, SipSdu& sdu, SipRefString* asd);

// Hand a send's report to the TU. The context id is the marked one.
void SipTxnSlSendEncStringToTU(uint16_t markedId, uint32_t tuObjId, uint32_t tuTimeStamp, SipRefString* text,
                               const TptNwInfo& network, SipRefString* asd);
void SipTxnSlSendStrSuccInfToTU(uint16_t markedId, uint32_t tuObjId, uint32_t tuTimeStamp, const TptNwInfo& network,
                                SipRefString* asd);
void SipTxnSlSendMsgFailed(uint16_t markedId, uint32_t tuObjId, uint32_t tuTimeStamp, uint32_t failureCode,
                           SipRefString* asd);
void SipTxnSlSendStrFailed(uint16_t markedId, uint32_t tuObjId, uint32_t tuTimeStamp, uint32_t failureCode,
                           SipRefString* asd);

}  // namespace txn

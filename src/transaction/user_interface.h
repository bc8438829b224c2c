// What the transaction user (the "TU") can ask of the transaction layer. All that it passes stays its own. During a
// call `sdu.hdlAsd` holds `asd`; the caller's value is put back afterwards.
#pragma once

#include <cstdint>

#include "message/model/sdu.h"
#include "transaction/result.h"

// The owner of a server transaction that nobody has taken yet.
constexpr uint16_t kSipTxnNoTuCxtId = 0xFFFF;
constexpr uint32_t kSipTxnNoTuObjId = kSipNullU32;

// The object id of a request that the TU is handed without a transaction, for want of room: a peer's BYE of a call,
// whose refusal would leave the call up at our end for good. While it is handed up, the TU's final response to it
// leaves statelessly (RFC 3261 section 8.2.7), and taking it over does nothing; after that, both are refused.
// Terminating it does nothing.
constexpr uint32_t kSipTxnUnheldObjId = kSipNullU32 - 1;
// Whether the request being handed up is that one.
bool SipTxnHiServesUnheld(uint16_t txnCxtId);

// The flags of a response.
constexpr uint32_t kSipTxnReportEncodedRsp = 0x1;  // Hand up its text once it has been sent.
constexpr uint32_t kSipTxnReportRspFailure = 0x2;

// The flag of a stateless send.
constexpr uint32_t kSipTxnReportResult = 0x1;

enum class SipTxnTerminateMode : uint32_t {
  Destroy = 0,
  Abandon = 1,  // It runs to its end without reports. A server transaction that is unanswered sends 487.
  // The same two, after silently dropping a CANCEL that waits for this INVITE's first provisional response.
  DestroyWithCancel = 2,
  AbandonWithCancel = 3,
  Detach = 4,  // It has no owner until a TU answers it.
};

// Starts a client transaction for any request but ACK and CANCEL.
uint32_t SipTxnHiSfRequestReq(uint16_t txnCxtId, uint16_t tuCxtId, uint32_t tuObjId, SipSdu& sdu,
                              const TptNwInfo& network, uint32_t& txnObjId, SipRefString* asd);
// Answers a server transaction, taking it when it has no owner. `tuWaitRspRsltId` comes back in the reports.
uint32_t SipTxnHiSfResponseRsp(uint16_t txnCxtId, uint16_t tuCxtId, uint32_t txnObjId, uint32_t tuObjId, SipSdu& sdu,
                               uint32_t tuWaitRspRsltId, uint32_t flags, SipRefString* asd);
// Starts the CANCEL's own transaction; it leaves once the INVITE has a provisional response. With `invTxnObjId`
// kSipNullU32 the INVITE is found by the CANCEL's branch.
uint32_t SipTxnHiSfCancelReq(uint16_t txnCxtId, uint16_t tuCxtId, uint32_t invTxnObjId, uint32_t canceledTuObjId,
                             uint32_t tuObjId, SipSdu& sdu, uint32_t& txnObjId, SipRefString* asd);
// Takes a new server transaction. A CANCEL that came for an INVITE meanwhile is reported inside this call.
uint32_t SipTxnHiSfRequestAck(uint16_t txnCxtId, uint16_t tuCxtId, uint32_t txnObjId, uint32_t tuObjId);
// Only its owner can terminate a transaction.
uint32_t SipTxnHiTerminateTxnReq(uint16_t txnCxtId, uint16_t tuCxtId, uint32_t txnObjId, uint32_t tuObjId,
                                 SipTxnTerminateMode mode);

// Sends without a transaction. `tuObjId` and `tuTimeStamp` come back in the report.
uint32_t SipTxnHiSlRequestMsgReq(uint16_t txnCxtId, uint32_t tuObjId, uint32_t tuTimeStamp, const SipSdu& sdu,
                                 const TptNwInfo& network, uint32_t reportFlag, SipRefString* asd);
uint32_t SipTxnHiSlRequestStrReq(uint16_t txnCxtId, uint32_t tuObjId, uint32_t tuTimeStamp, SipRefString* text,
                                 const TptNwInfo& network, uint32_t reportFlag, SipRefString* asd);
uint32_t SipTxnHiSlResponseStrReq(uint16_t txnCxtId, uint32_t tuObjId, uint32_t tuTimeStamp, SipRefString* text,
                                  const TptNwInfo& network, uint32_t reportFlag, SipRefString* asd);

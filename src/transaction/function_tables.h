// The tables of functions through which the transaction layer talks to its user (the "TU"), to the transport and to
// the application. All that a call passes stays the caller's; `asd` may be null. The TU may answer or terminate any
// transaction from inside a call.
#pragma once

#include <cstdint>

#include "message/model/sdu.h"
#include "transaction/result.h"

// Why a server transaction's response did not leave.
enum class SipTxnFailureKind : uint32_t { Unreachable = 1, TransportError = 2, NoSendReport = 3 };

struct SipTxnLastSend {
  SipRefString* hdlLastEncMsg;  // May be null.
  TptNwInfo stNwInfo;
};

// Upward, to the TU.
struct SipTxnHiFns {
  // A request made a server transaction. Anything but 0 has it answered with 500.
  uint32_t (*fnSfRequestInd)(uint16_t txnCxtId, uint32_t txnObjId, SipSdu& sdu, const TptNwInfo& network,
                             SipRefString* asd);
  // A CANCEL, already answered with 200. All four ids are the INVITE's.
  void (*fnSfMatchedCancelInd)(uint16_t tuCxtId, uint32_t tuObjId, uint16_t txnCxtId, uint32_t txnObjId, SipSdu& sdu,
                               const TptNwInfo& network, SipRefString* asd);
  // A CANCEL that matched nothing, with its own transaction. Anything but 0 has it answered with 500.
  uint32_t (*fnSfUnmatchedCancelInd)(uint16_t txnCxtId, uint32_t txnObjId, SipSdu& sdu, const TptNwInfo& network,
                                     SipRefString* asd);
  // A response on a client transaction. One that the layer made itself is not `bFromNetwork` and has no addresses.
  void (*fnSfResponseInd)(uint16_t tuCxtId, uint32_t tuObjId, uint16_t txnCxtId, uint32_t txnObjId, SipSdu& sdu,
                          const TptNwInfo& network, SipRefString* asd);
  // What became of a response, as its flags asked.
  void (*fnSfEncRspInf)(uint16_t tuCxtId, uint32_t tuWaitRspRsltId, uint16_t txnCxtId, uint32_t txnObjId,
                        SipRefString* text, const TptNwInfo& network, SipRefString* asd);
  void (*fnSfFailRspInf)(uint16_t tuCxtId, uint32_t tuWaitRspRsltId, uint16_t txnCxtId, uint32_t txnObjId,
                         SipTxnFailureKind kind, SipRefString* asd, const SipTxnLastSend& lastSend);

  // Messages without a transaction: the ACK to a 2xx, a BYE of a call that found no room (its transaction is
  // kSipTxnUnheldObjId of this context), and a stray response.
  uint32_t (*fnSlRequestInd)(uint16_t txnCxtId, SipSdu& sdu, const TptNwInfo& network, SipRefString* asd);
  void (*fnSlResponseInd)(uint16_t txnCxtId, SipSdu& sdu, const TptNwInfo& network, SipRefString* asd);
  // What became of a stateless send, with the two values that the TU gave it. `failureCode` is the transport's.
  void (*fnSlMsgSendSuccInf)(uint16_t txnCxtId, uint32_t tuObjId, uint32_t tuTimeStamp, SipRefString* text,
                             const TptNwInfo& network, SipRefString* asd);
  void (*fnSlStrSendSuccInf)(uint16_t txnCxtId, uint32_t tuObjId, uint32_t tuTimeStamp, const TptNwInfo& network,
                             SipRefString* asd);
  void (*fnSlMsgSendFailInf)(uint16_t txnCxtId, uint32_t tuObjId, uint32_t tuTimeStamp, uint32_t failureCode,
                             SipRefString* asd);
  void (*fnSlStrSendFailInf)(uint16_t txnCxtId, uint32_t tuObjId, uint32_t tuTimeStamp, uint32_t failureCode,
                             SipRefString* asd);

  // A server transaction ends without the TU's final response.
  void (*fnSfReqTimeoutInd)(uint16_t tuCxtId, uint32_t tuObjId, uint16_t txnCxtId, uint32_t txnObjId, SipSdu& sdu,
                            SipRefString* asd);
  // Whether a request with a To tag names a dialog that the TU holds. It only looks, and may be null: then no request
  // names one.
  bool (*fnHoldsDialog)(uint16_t txnCxtId, const SipMsg& request);
};

using SipTxnSendMsgFn = uint32_t (*)(uint16_t txnCxtId, uint32_t objId, uint32_t timeStamp, const SipSdu& sdu,
                                     const TptNwInfo& network, uint32_t reportFlag, SipRefString* asd);
using SipTxnSendStrFn = uint32_t (*)(uint16_t txnCxtId, uint32_t objId, uint32_t timeStamp, SipRefString* text,
                                     const TptNwInfo& network, uint32_t reportFlag, SipRefString* asd);

// Downward, to the transport. A send's report never comes inside the send.
struct SipTxnLiFns {
  SipTxnSendMsgFn fnSendRequestMsg;
  SipTxnSendStrFn fnSendRequestStr;
  SipTxnSendMsgFn fnSendResponseMsg;
  SipTxnSendStrFn fnSendResponseStr;
};

struct SipTxnCreation {
  bool bFromTu;
  const SipMsg* pstSipMsg;
  TptAddr stSrcAddr;
  TptAddr stDstAddr;
  SipRefString* hdlAsd;
};

struct SipTxnTryingAnswer {
  bool bStopTimerE;  // A non-INVITE request needs no more retransmissions.
};

enum class SipTxnScreening : uint32_t { Accept = 0, Reject = 1, SendTrying = 2 };

// The application's hooks. Each may be null.
struct SipTxnHookFns {
  // `creation` is null when the transaction has ended. What the hook stores in `opaque` comes back then.
  void (*fnTxnNotify)(uint16_t txnCxtId, uint32_t txnObjId, const SipTxnCreation* creation, int32_t& opaque);
  // A 100 reached a client transaction.
  void (*fn100TryingInf)(uint16_t tuCxtId, uint16_t txnCxtId, const SipSdu& sdu, SipTxnTryingAnswer& answer);
  // Sees a request other than INVITE before the TU does, and again when it is repeated unanswered.
  SipTxnScreening (*fnScreenRequest)(uint16_t txnCxtId, const SipSdu& sdu, const TptNwInfo& network);
  // The host that a generated Warning header names. It stays the hook's.
  uint32_t (*fnGetLocalHost)(uint16_t txnCxtId, SipMsg& response, SipRefString* asd, const SipHost*& host);
  // A failure response to this INVITE was never acknowledged.
  void (*fnAckTimeoutInf)(uint16_t txnCxtId, const TptNwInfo& network, const SipMsg* invite);
  // Told just before a response that the layer made itself is sent.
  void (*fnGeneratedRspNotify)(uint16_t txnCxtId, const SipMsg& request, SipMsg& response, SipRefString* asd);
};

// Each of these zeroes the caller's record and allows one registration of that table.
uint32_t SipTxnRegTxnHiFnInit(SipTxnHiFns& table);
uint32_t SipTxnRegTxnLiFnInit(SipTxnLiFns& table);
uint32_t SipTxnRegHookFnInit(SipTxnHookFns& table);

uint32_t SipTxnRegTxnHiFn(const SipTxnHiFns& table);
uint32_t SipTxnRegTxnLiFn(const SipTxnLiFns& table);
uint32_t SipTxnRegHookFn(const SipTxnHookFns& table);

// The three tables through which the user agent reaches its neighbours. Any slot may be empty. After a call into
// the application, the object in hand may be gone (watch.h).
#pragma once

#include "message/model/message.h"
#include "ua/core/context.h"
#include "ua/core/indication.h"

// Indications to the application. A message is valid during the call; it is null only where a slot says so.
struct SipUaHiFns {
  // A request made a connection, which has no application id yet.
  using NewConnFn = void (*)(uint16_t context, SipSpConId spConId, uint32_t spTxnId, SipMsg* msg,
                             const SipUaIndInfo& info);
  // `txnId` is the id to quote in the answer to a request, and the application's own id with a response.
  using TxnFn = void (*)(uint16_t context, SipSuConId suConId, SipSpConId spConId, uint32_t txnId, SipMsg* msg,
                         const SipUaIndInfo& info);
  using MsgFn = void (*)(uint16_t context, SipSuConId suConId, SipSpConId spConId, SipMsg* msg,
                         const SipUaIndInfo& info);
  // The stack sent a request of its own, whose response will carry `suTxnId`.
  using SentFn = void (*)(uint16_t context, SipSuConId suConId, SipSpConId spConId, uint32_t suTxnId,
                          const SipUaIndInfo& info);
  using CheckFn = void (*)(uint16_t context, SipSuConId suConId, SipSpConId spConId, const SipUaIndInfo& info);

  NewConnFn pfnSipUaSetupSsnInd;
  void (*pfnReserved)();
  NewConnFn pfnSipUaSetupRefInd;
  // The application's own request made a connection.
  void (*pfnSipUaAsdUpdateInd)(uint16_t context, SipSpConId spConId, SipSuConId suConId);
  TxnFn pfnSipUaSetupRefCfm;
  void (*pfnSipUaCloneSsnInd)(uint16_t context, SipSpConId cloneSpConId, SipSuConId sourceSuConId,
                              SipSpConId sourceSpConId, SipMsg* msg, const SipUaIndInfo& info);
  TxnFn pfnSipUaAlertingInd;
  TxnFn pfnSipUaConnectInd;
  MsgFn pfnSipUaConnectAckInd;
  TxnFn pfnSipUaModifySsnInd;
  TxnFn pfnSipUaModifySsnCfm;
  TxnFn pfnSipUaModifySsnAlertingInd;
  TxnFn pfnSipUaModifySsnCancelInd;
  MsgFn pfnSipUaModifySsnAckInd;
  TxnFn pfnSipUaReleaseSsnInd;
  TxnFn pfnSipUaReleaseSsnCfm;  // The message may be null.
  // The stack ended a session. The message may be null.
  void (*pfnSipUaRelComSsnInd)(uint16_t context, SipSpConId spConId, SipSuConId suConId, SipMsg* msg,
                               const SipUaIndInfo& info);
  NewConnFn pfnSipUaSetupSubInd;
  TxnFn pfnSipUaSetupSubCfm;
  TxnFn pfnSipUaNotifySubInd;
  TxnFn pfnSipUaNotifySubCfm;
  void (*pfnSipUaCloneSubInd)(uint16_t context, SipSuConId suConId, SipSpConId oldSpConId, SipSpConId newSpConId,
                              uint32_t spTxnId, SipMsg* msg, const SipUaIndInfo& info);
  TxnFn pfnSipUaRefreshSubInd;
  TxnFn pfnSipUaRefreshSubCfm;
  MsgFn pfnSipUaRelComSubInd;  // The stack ended a subscription. The message may be null.
  TxnFn pfnSipUaSrvTxnTimeout;
  SentFn pfnSipUaSsnRefreshInviteInd;  // While these two are empty, no refresh is sent.
  SentFn pfnSipUaSsnRefreshUpdateInd;
  CheckFn pfnSipUaSsnIntercheckInd;
  CheckFn pfnSipUaSubIntercheckInd;
  void (*pfnSipUaDimCfm)(uint16_t context, SipSuConId suConId, SipMsg* msg, const SipUaIndInfo& info);
  void (*pfnSipUaDimInd)(uint16_t context, SipSpConId spConId, SipMsg* msg, const SipUaIndInfo& info);
  TxnFn pfnSipUaSsnRequestCfm;
  TxnFn pfnSipUaSsnRequestInd;
  TxnFn pfnSipUaSubRequestCfm;
  TxnFn pfnSipUaSubRequestInd;
  SentFn pfnSipUaByeSentInd;
  void (*pfnSipUaUnmatchedRspInd)(uint16_t context, SipMsg* msg, const SipUaIndInfo& info);
  void (*pfnSipUaDimReqSentInd)(uint16_t context, SipSpConId spConId, SipSuConId suConId, const SipMethod& method,
                                const SipUaIndInfo& info);
};

enum class SipUaTerminateMode : uint32_t {
  Silent = 2,  // Nothing more is sent for an unanswered request.
  Answer = 3,  // An unanswered request gets 487.
};

// Calls down to the transaction layer. `uaObjId` is the id under which the user agent owns the transaction.
struct SipUaLiFns {
  // Without a transaction. `objId` and `stamp` come back with the result; with `report`, so does the encoded text.
  template <typename What>
  using StatelessFn = uint32_t (*)(uint16_t context, uint32_t objId, uint32_t stamp, What what,
                                   const TptNwInfo& network, bool report, SipRefString* asd);

  uint32_t (*pfnSipUaLiSfRequestInd)(uint16_t context, uint32_t uaObjId, SipSdu& sdu, const TptNwInfo& network,
                                     SipUaTxnId& created, SipRefString* asd);
  uint32_t (*pfnSipUaLiSfCancelInd)(uint16_t context, SipUaTxnId invite, uint32_t inviteUaObjId, uint32_t uaObjId,
                                    SipSdu& sdu, SipUaTxnId& created, SipRefString* asd);
  // With `report`, the encoded response comes back under `waitResultId`.
  uint32_t (*pfnSipUaLiSfResponseCfm)(SipUaTxnId txn, uint16_t context, uint32_t uaObjId, SipSdu& sdu,
                                      uint32_t waitResultId, bool report, SipRefString* asd);
  // Takes over a new server transaction.
  uint32_t (*pFnSipUaLiSfRequestAckReq)(SipUaTxnId txn, uint16_t context, uint32_t uaObjId);
  StatelessFn<SipSdu&> pfnSipUaLiSlAckInd;
  StatelessFn<SipRefString*> pfnSipUaLiSlResponseStrInd;
  StatelessFn<SipRefString*> pfnSipUaLiSlRequestStrInd;
  uint32_t (*pfnSipUaLiSfTerminateTxnInd)(SipUaTxnId txn, uint16_t context, uint32_t uaObjId, SipUaTerminateMode mode);
  // Would give a transaction to another owner; the transaction layer offers no such operation.
  uint32_t (*pfnSipUaLiSfUpdateAckReq)(SipUaTxnId txn, const SipMsg& request, uint16_t context, uint32_t uaObjId);
};

enum class SipUaCbKind : uint32_t { DialogTransaction = 2, Dialog = 3, Dim = 4, Session = 5, Subscription = 6 };

// What the application attaches to a control block when it is allocated.
struct SipUaCbUserData {
  int32_t iUserOpaqueData = 0;
  uint32_t ulExtraCfgIdx = kSipNullU32;  // Of a session.
};

struct SipUaSsnCreationInfo {
  bool bFromApplication;
  const SipMsg* pstMsg;
  const TptNwInfo* pstNwInfo;  // May be null.
  SipRefString* hdlAsd;
};

// A dialog's state as the application sees it.
enum class SipUaAppDlgState : uint32_t { Unknown, Idle, Trying, Early, Confirming, Confirmed, Terminated };

// Questions and reports to the application.
struct SipUaHookFns {
  void (*pfnSipUaCbAllocFreeInd)(uint16_t context, SipUaCbKind kind, uint32_t index, bool freed,
                                 const SipUaSsnCreationInfo* session, SipUaCbUserData& data);
  void (*pfnSipUaDlgDeleteInd)(uint16_t context, const SipString& callId);
  // May hand over a reference to the body of a refresh re-INVITE.
  void (*pfnSipUaSsnTmrRefreshBody)(uint16_t context, SipSuConId suConId, SipSpConId spConId, SipMsg& request,
                                    SipStringBuffer*& body);
  void (*pfnSipUaDlgStateInd)(uint16_t context, SipSpConId spConId, SipSuConId suConId, SipUaAppDlgState from,
                              SipUaAppDlgState to);
  // A BYE, INVITE or UPDATE that the stack made. `send` is null except for a refresh re-INVITE, which it can stop.
  void (*pfnSipUaSsnTmrIntrlGenMsg)(uint16_t context, SipSuConId suConId, SipSpConId spConId, SipMsg& request,
                                    bool* send);
  // Whether to try the next target.
  bool (*pfnSipUaRetry408503Query)(uint16_t context, SipSuConId suConId, SipSpConId spConId, const SipMsg& response);
  // A failure abandons the retry.
  uint32_t (*pfnSipUaRetryReqHook)(uint16_t context, SipSuConId suConId, SipSpConId spConId, SipMsg& request,
                                   const SipMsg& response, bool& sameTarget, bool& newCSeq);
  void (*pfnSipUaStackGenRelMsg)(uint16_t context, SipSuConId suConId, SipSpConId spConId, SipMsg& request);
  void (*pfnSipUaBackupDlgInd)(uint16_t context, SipSuConId suConId, SipSpConId spConId);
  void (*pfnReserved)();
  // The record comes from the message's memory.
  uint32_t (*pfnSipUaGetLocalHost)(uint16_t context, SipMsg& msg, SipRefString* asd, SipHostPort*& host);
  // `request` may be null.
  void (*pfnSipUaRspPreSendInd)(uint16_t context, const SipMsg* request, SipMsg& response, SipRefString* asd);
  void (*pfnSipUaServerCloneRelInd)(uint16_t context, SipSuConId suConId, SipSpConId spConId);
};

// The layer's copies. SipUaComInit clears them, so register afterwards.
extern SipUaHiFns gSipUaHiFns;
extern SipUaLiFns gSipUaLiFns;
extern SipUaHookFns gSipUaHookFns;

// Each Init zeroes the caller's table and allows one registration.
uint32_t SipUaRegUaHiFnInit(SipUaHiFns* table);
uint32_t SipUaRegUaHiFn(const SipUaHiFns* table);
uint32_t SipUaRegUaLiFnInit(SipUaLiFns* table);
uint32_t SipUaRegUaLiFn(const SipUaLiFns* table);
uint32_t SipUaRegHookFnInit(SipUaHookFns* table);
uint32_t SipUaRegHookFn(const SipUaHookFns* table);
void SipUaClearInterfaces();

// The calls that every module makes; each minds an empty slot.
SipUaCbUserData SipUaReportCbAlloc(const SipUaObj& ua, SipUaCbKind kind, uint32_t index,
                                   const SipUaSsnCreationInfo* session = nullptr);
void SipUaReportCbFree(const SipUaObj& ua, SipUaCbKind kind, uint32_t index, int32_t userOpaqueData);
void SipUaReportResponse(const SipUaObj& ua, const SipMsg* request, SipMsg& response, SipRefString* asd);
// `uaObjId` is kSipNullU32 for a transaction that was not taken over. An unknown transaction is ignored.
void SipUaTerminateTxn(const SipUaObj& ua, SipUaTxnId txn, uint32_t uaObjId, SipUaTerminateMode mode);

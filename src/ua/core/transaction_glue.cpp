/*
 * Carries calls between the transaction layer and the user agent, neither of which calls the other
 * by name. At start-up each side's function table is filled with small adapters and registered.
 * Going up, an adapter packs the transaction's context and object number into one id and adds the
 * user agent's context where the event brings none; going down, it unpacks that id again. The only
 * state is the pair of joined context numbers, which the adapters read at each call, so a new
 * configuration takes effect without registering again.
 */
#include "ua/core/transaction_glue.h"

#include "platform/util/number.h"
#include "transaction/function_tables.h"
#include "transaction/user_interface.h"
#include "ua/core/context.h"
#include "ua/core/interfaces.h"
#include "ua/core/lower_entries.h"
#include "ua/dialog/match.h"

namespace {

// Both numbers start at 0, so context 0 of each side is joined until the configuration says
// otherwise.
SipUaTxnGlueCfg gGlue;

using Network = const TptNwInfo&;
using Asd = SipRefString*;

// Upward. An event without a transaction of ours does not name our context.

uint32_t SipGlueUaLiSfRequestReq(uint16_t txnCxt, uint32_t txn, SipSdu& sdu, Network network, Asd asd) {
  // A new request has no owner in the user agent yet, so the configured context receives it. The
  // result goes back to the transaction layer.
  return SipUaLiSfRequestReq(gGlue.usUaCxtId, {txnCxt, txn}, sdu, network, asd);
}

// Here the transaction names the context and the owner itself, so the configured context plays no
// part.
void SipGlueUaLiSfMatchedCancelInf(uint16_t context, uint32_t owner, uint16_t txnCxt, uint32_t txn, SipSdu& sdu,
                                   Network network, Asd asd) {
  SipUaLiSfMatchedCancelInf(context, owner, {txnCxt, txn}, sdu, network, asd);
}

uint32_t SipGlueUaLiSfUnmatchedCancelInd(uint16_t txnCxt, uint32_t txn, SipSdu& sdu, Network network, Asd asd) {
  return SipUaLiSfUnmatchedCancelInd(gGlue.usUaCxtId, {txnCxt, txn}, sdu, network, asd);
}

void SipGlueUaLiSfResponseRsp(uint16_t context, uint32_t owner, uint16_t txnCxt, uint32_t txn, SipSdu& sdu,
                              Network network, Asd asd) {
  SipUaLiSfResponseRsp(context, owner, {txnCxt, txn}, sdu, network, asd);
}

void SipGlueUaLi2xxInvEncStrInf(uint16_t context, uint32_t session, uint16_t txnCxt, uint32_t txn, SipRefString* text,
                                Network network, Asd) {
  SipUaLi2xxInvEncStrInf(context, session, {txnCxt, txn}, text, network);
}

// The kind of failure crosses as a bare number, and the details of the last send are dropped.
void SipGlueUaLiSfFailRspInf(uint16_t context, uint32_t session, uint16_t txnCxt, uint32_t txn, SipTxnFailureKind kind,
                             Asd asd, const SipTxnLastSend&) {
  SipUaLiSfFailRspInf(context, session, {txnCxt, txn}, Number(kind), asd);
}

// An ACK, or a BYE that found no room for its transaction: that one goes the way of any request, and is answered
// before this returns.
uint32_t SipGlueUaLiSlRequestInf(uint16_t txnCxt, SipSdu& sdu, Network network, Asd asd) {
  const SipMsg* msg = sdu.pstSipMsg;
  // Without a message, or with a response, there is nothing to pass on, and kOk is returned.
  if (msg == nullptr || !msg->IsRequest()) return kOk;
  // Must come before the test for ACK: a BYE served without a transaction would otherwise fall
  // through to kOk and never reach the user agent. The reserved object number takes the place of a
  // real one.
  if (SipTxnHiServesUnheld(txnCxt))
    return SipUaLiSfRequestReq(gGlue.usUaCxtId, {txnCxt, kSipTxnUnheldObjId}, sdu, network, asd);
  // Other methods are dropped here with kOk.
  if (msg->MethodType() == SipMethodType::Ack) SipUaLiAckInf(gGlue.usUaCxtId, sdu, network, asd);
  return kOk;
}

void SipGlueUaLiStrayRspInf(uint16_t, SipSdu& sdu, Network network, Asd asd) {
  SipUaLiStrayRspInf(gGlue.usUaCxtId, sdu, network, asd);
}

void SipGlueUaLiSlEncAckStrInf(uint16_t context, uint32_t session, uint32_t stamp, SipRefString* text, Network network,
                               Asd) {
  SipUaLiSlEncAckStrInf(context, session, stamp, text, network);
}

void SipGlueUaLiSlStrSendSuccInf(uint16_t context, uint32_t session, uint32_t stamp, Network network, Asd) {
  SipUaLiSlStrSendSuccInf(context, session, stamp, network);
}

void SipGlueUaLiSfReqTimeoutReq(uint16_t context, uint32_t owner, uint16_t txnCxt, uint32_t txn, SipSdu& sdu, Asd asd) {
  SipUaLiSfReqTimeoutReq(context, owner, {txnCxt, txn}, sdu, asd);
}

// Asked before the request has a transaction, so that only a dialog's own BYE may end a lingering one.
bool SipGlueUaHoldsDialog(uint16_t, const SipMsg& request) {
  // If the configured context is not found, the answer is that no dialog is held.
  const SipUaObj* ua = SipUaFindConfiguredObj(gGlue.usUaCxtId);
  return ua != nullptr && SipUaDlmHoldsDialogOf(*ua, request);
}

// Downward.

uint32_t SipGlueTxnHiSfRequestReq(uint16_t context, uint32_t owner, SipSdu& sdu, Network network, SipUaTxnId& created,
                                  Asd asd) {
  // Cleared first, so that after a failure the caller holds an empty id and not that of an earlier
  // transaction.
  created = {};
  uint32_t txn = kSipNullU32;
  SIP_TRY(SipTxnHiSfRequestReq(gGlue.usTxnCxtId, context, owner, sdu, network, txn, asd));
  // The transaction layer hands back only the object number. The context is stored beside it, so
  // later calls for this transaction still reach the right context after the configuration has
  // changed.
  created = {gGlue.usTxnCxtId, txn};
  return kOk;
}

uint32_t SipGlueTxnHiSfCancelReq(uint16_t context, SipUaTxnId invite, uint32_t inviteOwner, uint32_t owner, SipSdu& sdu,
                                 SipUaTxnId& created, Asd asd) {
  created = {};
  uint32_t txn = kSipNullU32;
  // The CANCEL is created in the context of its INVITE, not in the configured one, and each of the
  // two transactions has its own owner. Several neighbouring arguments have the same integer type,
  // so the compiler would not notice a swap.
  SIP_TRY(SipTxnHiSfCancelReq(invite.usTxnCtxId, context, invite.ulTxnObjId, inviteOwner, owner, sdu, txn, asd));
  created = {invite.usTxnCtxId, txn};
  return kOk;
}

uint32_t SipGlueTxnHiSfResponseRsp(SipUaTxnId txn, uint16_t context, uint32_t owner, SipSdu& sdu, uint32_t waitResultId,
                                   bool report, Asd asd) {
  return SipTxnHiSfResponseRsp(txn.usTxnCtxId, context, txn.ulTxnObjId, owner, sdu, waitResultId,
                               report ? kSipTxnReportEncodedRsp : 0, asd);
}

uint32_t SipGlueTxnHiSfRequestAck(SipUaTxnId txn, uint16_t context, uint32_t owner) {
  return SipTxnHiSfRequestAck(txn.usTxnCtxId, context, txn.ulTxnObjId, owner);
}

// One body for three table entries. The function to call is a template argument because a plain
// function pointer cannot carry it along, and What is deduced from the type of the table entry
// being filled.
template <auto Send, typename What>
uint32_t SendStateless(uint16_t context, uint32_t objId, uint32_t stamp, What what, Network network, bool report,
                       Asd asd) {
  return Send(context, objId, stamp, what, network, report ? kSipTxnReportResult : 0, asd);
}

// The mode is carried over by its number, so both enums must number their modes alike.
uint32_t SipGlueTxnHiTerminateTxnReq(SipUaTxnId txn, uint16_t context, uint32_t owner, SipUaTerminateMode mode) {
  return SipTxnHiTerminateTxnReq(txn.usTxnCtxId, context, txn.ulTxnObjId, owner, SipTxnTerminateMode{Number(mode)});
}

}  // namespace

// Each field is taken on its own: a config with kSipUaNoCxtId and 2 changes only the user agent's
// context. A default-constructed config holds zeros, which do not mean "keep" but select context 0
// on both sides.
uint32_t SipUaTxnGlueCfgOptParam(const SipUaTxnGlueCfg& config) {
  if (config.usTxnCxtId != kSipUaNoCxtId) gGlue.usTxnCxtId = config.usTxnCxtId;
  if (config.usUaCxtId != kSipUaNoCxtId) gGlue.usUaCxtId = config.usUaCxtId;
  return kOk;
}

SipUaTxnGlueCfg SipUaTxnGlueGetCfgOptParam() { return gGlue; }

uint32_t SipUaTxnGlueInit(SipUaInitPhase phase) {
  // The other phases succeed without doing anything, so a caller may run through all of them.
  if (phase != SipUaInitPhase::Backup) return kOk;
  SipTxnHiFns upward;
  SipUaLiFns downward;
  SIP_TRY(SipTxnRegTxnHiFnInit(upward));
  SIP_TRY(SipUaRegUaLiFnInit(&downward));
  // The assignment replaces the whole table, so an entry not named here gets its default. Two
  // entries point straight at user agent functions, whose parameters already fit.
  upward = {
      .fnSfRequestInd = SipGlueUaLiSfRequestReq,
      .fnSfMatchedCancelInd = SipGlueUaLiSfMatchedCancelInf,
      .fnSfUnmatchedCancelInd = SipGlueUaLiSfUnmatchedCancelInd,
      .fnSfResponseInd = SipGlueUaLiSfResponseRsp,
      .fnSfEncRspInf = SipGlueUaLi2xxInvEncStrInf,
      .fnSfFailRspInf = SipGlueUaLiSfFailRspInf,
      .fnSlRequestInd = SipGlueUaLiSlRequestInf,
      .fnSlResponseInd = SipGlueUaLiStrayRspInf,
      .fnSlMsgSendSuccInf = SipGlueUaLiSlEncAckStrInf,
      .fnSlStrSendSuccInf = SipGlueUaLiSlStrSendSuccInf,
      .fnSlMsgSendFailInf = SipUaLiAckSendErr,
      .fnSlStrSendFailInf = SipUaLiSlEncStrFailureInf,
      .fnSfReqTimeoutInd = SipGlueUaLiSfReqTimeoutReq,
      .fnHoldsDialog = SipGlueUaHoldsDialog,
  };
  downward = {
      .pfnSipUaLiSfRequestInd = SipGlueTxnHiSfRequestReq,
      .pfnSipUaLiSfCancelInd = SipGlueTxnHiSfCancelReq,
      .pfnSipUaLiSfResponseCfm = SipGlueTxnHiSfResponseRsp,
      .pFnSipUaLiSfRequestAckReq = SipGlueTxnHiSfRequestAck,
      .pfnSipUaLiSlAckInd = SendStateless<SipTxnHiSlRequestMsgReq>,
      .pfnSipUaLiSlResponseStrInd = SendStateless<SipTxnHiSlResponseStrReq>,
      .pfnSipUaLiSlRequestStrInd = SendStateless<SipTxnHiSlRequestStrReq>,
      .pfnSipUaLiSfTerminateTxnInd = SipGlueTxnHiTerminateTxnReq,
  };
  // If this registration fails, its error is returned and the downward table is not registered.
  SIP_TRY(SipTxnRegTxnHiFn(upward));
  return SipUaRegUaLiFn(&downward);
}

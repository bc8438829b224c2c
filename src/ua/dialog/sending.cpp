#include "ua/dialog/sending.h"

#include "message/model/message_factory.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/allocation.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/chains.h"
#include "ua/dialog/creation.h"
#include "ua/dialog/deletion.h"
#include "ua/dialog/message_facts.h"
#include "ua/dialog/state.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 139;
constexpr SipMaxForwards kAckMaxForwards{70};
constexpr uint32_t kAckRequestUriFailed = 5400;

bool IsWaiting(const SipUaDlgTxnInfo& txn) {
  const PendingTxn pending = txn.stClientInfo.enPendingTxn;
  return pending == PendingTxn::FirstTarget || pending == PendingTxn::RetryTarget;
}

// What a CANCEL, and the ACK of a failure, repeat from their INVITE, apart from the Request-URI.
uint32_t CopyFromInvite(const SipUaDlgCb& dialog, const SipMsg& invite, const SipNameAddr* to, SipMsg& request) {
  UA_TRY_AS(dialog, kDlmCopyRouteFailed, SipDsmCopyHdrsToMsg({SipHdrId::Route}, invite, request));
  UA_TRY_AS(dialog, kDlmCopyToFailed, SipDsmCloneHdrToMsg(SipHdrId::To, request, to));
  UA_TRY_AS(dialog, kDlmCopyFromFailed, SipDsmCloneHdrToMsg(SipHdrId::From, request, invite.pFrom));
  UA_TRY_AS(dialog, kDlmCopyCallIdFailed, SipDsmCloneHdrToMsg<SipHdrId::CallId>(request, {dialog.stCallId}));
  request.pCseq->iSequence = SequenceOf(invite);
  SipDsmRmvHdrFromMsg(SipHdrId::Via, request);
  UA_TRY_AS(dialog, kDlmCopyViaFailed,
            SipDsmInsertTopHdrItemToMsg(SipHdrId::Via, request, SipFirstItem(invite.pViaList)));
  return kOk;
}

uint32_t SipUaDlmSendCancelToTxn(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& invite, SipUaDlgTxnInfo& cancel,
                                 SipSdu& sdu) {
  // The INVITE of a restored dialog has no transaction here.
  if (!invite.stTxnId.IsKnown() && BacksUpEarlyDialogs()) {
    return SipUaDlmSendStateless(dialog, kSipNullU32, sdu, dialog.stNwInfo, false);
  }
  const auto send = gSipUaLiFns.pfnSipUaLiSfCancelInd;
  UA_REFUSE_IF(dialog, send == nullptr, kNoLowerSlot, "pfnSipUaLiSfCancelInd not registered");
  const Watch alive(cancel);
  SipUaTxnId created;
  const uint32_t result = send(dialog.usUaCxtId, invite.stTxnId, invite.ulUaObjId, cancel.ulCurrIdx, sdu, created,
                               SipUaDlmAsdOf(dialog, sdu));
  UA_REFUSE_IF(dialog, result != kOk, result, "Failed to send CANCEL request to transaction");
  if (alive && created.IsKnown()) cancel.stTxnId = created;
  return kOk;
}

uint32_t HandResponseDown(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn, SipSdu& sdu) {
  if (!txn.stTxnId.IsKnown() && dialog.enCallerType == CallerType::Network && IsBackedUpEarly(dialog)) {
    return SipUaDlmSendStateless(dialog, kSipNullU32, sdu, dialog.stNwInfo, false);
  }
  const auto send = gSipUaLiFns.pfnSipUaLiSfResponseCfm;
  UA_REFUSE_IF(dialog, send == nullptr, kNoLowerSlot, "pfnSipUaLiSfResponseCfm not registered");
  return send(txn.stTxnId, dialog.usUaCxtId, txn.ulUaObjId, sdu, txn.ulWaitResultId,
              (txn.ulFlags & kDlgUFlagReportEncoded) != 0, SipUaDlmAsdOf(dialog, sdu));
}

}  // namespace

uint32_t SipUaDlmSendReqToTxn(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, SipSdu& sdu) {
  const auto send = gSipUaLiFns.pfnSipUaLiSfRequestInd;
  UA_REFUSE_IF(dialog, send == nullptr, kNoLowerSlot, "pfnSipUaLiSfRequestInd not registered");
  const Watch alive(txn);
  SipUaTxnId created;
  txn.ulUaObjId = txn.ulCurrIdx;
  if (const uint32_t result =
          send(dialog.usUaCxtId, txn.ulUaObjId, sdu, dialog.stNwInfo, created, SipUaDlmAsdOf(dialog, sdu))) {
    UA_LOG_WARNING(dialog, "Failed to send non-CANCEL request to transaction");
    return result;
  }
  if (alive) txn.stTxnId = created;
  return kOk;
}

uint32_t SipUaDlmSendRspToTxn(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, SipSdu& sdu) {
  const Watch alive(txn);
  const int32_t status = sdu.pstSipMsg->iStatusCode;
  if (const uint32_t result = HandResponseDown(dialog, txn, sdu)) {
    UA_LOG_WARNING(dialog, "Failed to send response to transaction");
    return result;
  }
  if (!alive || !SipIsFinal(status)) return kOk;
  if (txn.bDelete && SipIsFailure(status))
    SipUaTerminateTxn(dialog.Ua(), txn.stTxnId, txn.ulUaObjId, SipUaTerminateMode::Silent);
  SipUaDlmFinishTxn(dialog, txn);
  return kOk;
}

uint32_t SipUaDlmSendStateless(SipUaDlgCb& dialog, uint32_t objId, SipSdu& sdu, const TptNwInfo& network, bool report) {
  const auto send = gSipUaLiFns.pfnSipUaLiSlAckInd;
  UA_REFUSE_IF(dialog, send == nullptr, kDlmNoStatelessSlot, "pfnSipUaLiSlAckInd not registered");
  return send(dialog.usUaCxtId, objId, SipUaDlmGetHllmTimestamp(dialog.Ua()), sdu, network, report,
              SipUaDlmAsdOf(dialog, sdu));
}

uint32_t SipUaDlmDlgUDlgCancelHdl(SipUaDlgCb& dialog, DialogUser user, uint32_t suTxnId, SipSdu& sdu,
                                  const SipUaDlgUOpt& options) {
  SipUaDlgTxnInfo* invite = SipUaDlmFindTxnInfoByMethodAndType(dialog, SipMethodType::Invite, TxnType::Client);
  UA_REFUSE_IF(dialog, invite == nullptr, kDlmInvalidRecord, "Unable to search Dialog txn Info by method");
  if (IsWaiting(*invite)) {
    invite->stClientInfo.enPendingTxn = PendingTxn::Cancelled;
    if (options.bReleaseDlg) SipUaDlmSetDlgState(dialog, DialogState::Terminate);
    return kOk;
  }

  UA_TRY_AS(dialog, kDlmRequestUriFailed, SipDsmSetReqUriToMsg(*sdu.pstSipMsg, RequestUriOf(*invite->pSipMsg)));
  SIP_TRY(CopyFromInvite(dialog, *invite->pSipMsg, invite->pSipMsg->pTo, *sdu.pstSipMsg));
  SipUaDlgTxnInfo* record = nullptr;
  SIP_TRY(SipUaDlgUDlgReqCreateDlgTxnInfo(dialog, user, suTxnId, DialogEvent::CancelReq_App, sdu, options, record));
  record->stClientInfo.enRetryOption = RetryOption::Never;

  const Watch cancel(*record);
  const Watch cancelled(*invite);
  if (const uint32_t result = SipUaDlmSendCancelToTxn(dialog, *invite, *cancel, sdu)) {
    UA_LOG_ERROR(dialog, "Dialog failed to send request to transaction");
    if (cancel) SipUaDlmFreeDlgTxnInfo(dialog, *cancel);
    return result;
  }
  if (!cancelled) return kOk;
  // The responses may reach the INVITE through any member of its family.
  for (SipUaDlgTxnInfo* copy : SipUaDlmCopiesOfTxn(dialog, *invite)) {
    copy->stClientInfo.enRetryOption = RetryOption::Never;
  }
  invite->stClientInfo.enRetryOption = RetryOption::Never;
  if (options.bReleaseDlg) SipUaDlmRejectPendClnTxn(dialog, user.enType);
  return kOk;
}

uint32_t SipUaMpmDlmSendAckFor3xx6xxInvite(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& invite, const SipSdu& response,
                                           const TptNwInfo& network) {
  MsgRef ack;
  UA_TRY(dialog, SipDsmCreateReqMsg({SipMethodType::Ack}, ack.out()));
  UA_REFUSE_IF(dialog, SipDsmSetReqUriToMsg(*ack, RequestUriOf(*invite.pSipMsg)) != kOk, kAckRequestUriFailed,
               "Dialog failed to send ACK to transaction");
  SIP_TRY(CopyFromInvite(dialog, *invite.pSipMsg, response.pstSipMsg->pTo, *ack));
  UA_TRY_AS(dialog, kMaxForwardsFailed, SipDsmCloneHdrToMsg<SipHdrId::MaxForwards>(*ack, kAckMaxForwards));

  TptNwInfo back;
  SipDsmSwapNwInfo(network, back);
  SipFirstItem(ack->pViaList)->transport = {back.stSrcAddr.enProtocol};
  SipSdu sdu = SipDsmMakeSdu(ack.get(), response.hdlAsd);
  return SipUaDlmSendStateless(dialog, invite.ulDlgUserObjId, sdu, back, false);
}

void SipUaDlmSendErrRespToTxn(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, const ErrorAnswer& answer) {
  SipUaObj& ua = dialog.Ua();
  const Watch alive(txn);
  const SipUaTerminateMode mode = SipUaErrorTerminateMode();
  MsgRef response;
  if (SipUaBuildErrorAnswer(ua, answer, *txn.pSipMsg, dialog.hdlAsd.get(), response, dialog.LocalTag()) == kOk) {
    txn.bDelete = mode == SipUaTerminateMode::Silent;
    txn.ulFlags = 0;
    SipUaReportResponse(ua, txn.pSipMsg.get(), *response, dialog.hdlAsd.get());
    SipSdu sdu = SipDsmMakeSdu(response.get());
    if (alive) SipUaDlmSendRspToTxn(dialog, txn, sdu);
  }
  if (alive) SipUaDlmDropTxn(dialog, txn, mode);
}

void SipUaDlmSendStatelessErrRespToTxn(SipUaObj& ua, SipUaTxnId txn, const SipSdu& request, const ErrorAnswer& answer) {
  const SipMethodType method = request.pstSipMsg->MethodType();
  UA_REFUSE_IF(ua, method == SipMethodType::Ack || method == SipMethodType::Cancel, , "Method = %d", Number(method));
  SipUaSendErrorAnswer(ua, txn, kSipNullU32, *request.pstSipMsg, request.hdlAsd, answer);
}

void SipUaDlmFinishTxn(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn) {
  NoteRequestFinished(dialog, txn);
  SipUaDlmClearCloneDlgTxnInfo(dialog, txn);
  SipUaDlmFreeDlgTxnInfo(dialog, txn);
}

void SipUaDlmRejectPendClnTxn(SipUaDlgCb& dialog, DialogUserType user) {
  for (const auto& txn : SipUaDlmTransactionsOf(dialog)) {
    // A 2xx must be acknowledged even when the call ends at once (RFC 3261, section 13.2.2.4).
    if (txn->enOrignator == user && IsWaiting(*txn) && txn->Method() != SipMethodType::Ack) {
      txn->stClientInfo.enPendingTxn = PendingTxn::Cancelled;
    }
  }
}

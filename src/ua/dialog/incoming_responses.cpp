// Received responses, with or without their transaction, and the results of sends.

#include <algorithm>

#include "message/model/equality.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/chains.h"
#include "ua/dialog/clones.h"
#include "ua/dialog/incoming.h"
#include "ua/dialog/indications.h"
#include "ua/dialog/machine.h"
#include "ua/dialog/match.h"
#include "ua/dialog/message_facts.h"
#include "ua/dialog/sending.h"
#include "ua/dialog/targeting.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 146;
constexpr uint32_t kStatRepeated2xx = 292;

DialogEvent SipUaDlmGetRspEvent(const SipMsg& response) {
  if (response.MethodType() == SipMethodType::Bye) return DialogEvent::ByeResp_Nw;
  if (!CreatorOf(response.MethodType())) return DialogEvent::ByPassResp_Nw;
  if (SipIsProvisional(response.iStatusCode)) return DialogEvent::DlgCreateProvResp_Nw;
  return SipIsSuccess(response.iStatusCode) ? DialogEvent::DlgCreateCfmResp_Nw : DialogEvent::DlgCreateRejResp_Nw;
}

uint32_t RunMachine(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, SipSdu& sdu) {
  return SipUaDlmFsmHndlEvntFromNw(dialog, &txn, SipUaDlmGetRspEvent(*sdu.pstSipMsg), sdu);
}

SipUaDlgTxnInfo* OwnInvite(const SipUaDlgCb& dialog) {
  return SipUaDlmFindTxnInfoByMethodAndType(dialog, SipMethodType::Invite, TxnType::Client);
}

// The record of a client transaction. When the dialog that sent a forked INVITE is gone, a clone's copy stands in.
SipUaDlgTxnInfo* RecordOf(SipUaObj& ua, uint32_t txnInfo, SipUaTxnId txn, const SipMsg& response) {
  SipUaDlgTxnInfo* record = SipUaDlmFindDlgTxnInfo(ua, txnInfo);
  if (record != nullptr && record->stTxnId == txn) return record;
  if (record != nullptr && !record->stTxnId.IsKnown() && record->IsClient() &&
      BranchOf(*record->pSipMsg) == BranchOf(response)) {
    record->stTxnId = txn;  // The response has overtaken the result of the send.
    return record;
  }
  for (auto* head = SipUaDlmFirstOfCallId(ua, CallIdOf(response)); head != nullptr; head = SipUaDlmNextSpiral(*head)) {
    for (const auto& member : SipUaDlmFamilyOf(*head)) {
      SipUaDlgTxnInfo* copy = OwnInvite(*member);
      if (copy != nullptr && copy->stTxnId == txn && copy->ulUaObjId == txnInfo) return copy;
    }
  }
  return nullptr;
}

uint32_t SipUaDlmHalfMatchRespHdl(SipUaDlgCb& parent, const SipUaDlgTxnInfo* invite, SipSdu& sdu) {
  UA_REFUSE_IF(parent, !gSipUaFeatureFns.bClone, kNoLowerSlot, "SIP_UA_DLM_CLONE_RSP_HDL not configured");
  UA_REFUSE_IF(parent, !HasBranch(*sdu.pstSipMsg, parent.pstrDlgCreateReqBranchId), kDlmWrongBranch,
               "For Half-match Normal response, the branch-id does not match");
  return SipUaDlmCloneRspHdl(parent, invite, SipUaDlmGetRspEvent(*sdu.pstSipMsg), sdu);
}

uint32_t MatchResponse(SipUaDlgCb* first, const SipMsg& response, bool firstTag, Match& match) {
  UA_REFUSE_IF(kSipNoContext, first == nullptr, kDlmBadArgument, "Curr Dlg = %p", Ptr(first));
  UA_REFUSE_IF(*first, SipUaDlmDlgMatchResp(*first, response, firstTag, match) != kOk, kDlmNoMatch, "Match status = %u",
               Number(match.enMatchStatus));
  return kOk;
}

// A 1xx or 2xx to INVITE may come from any fork.
uint32_t HandleInviteProgress(SipUaDlgCb& dialog, SipUaDlgTxnInfo& invite, SipSdu& sdu) {
  const SipMsg& response = *sdu.pstSipMsg;
  UA_REFUSE_IF(dialog, CallIdOf(response) != dialog.stCallId.View(), kDlmWrongCallId,
               "Call-Id does not match for INVITE response");
  Match match;
  SIP_TRY(MatchResponse(SipUaDlmFirstOfCallId(dialog.Ua(), dialog.stCallId), response, true, match));
  if (match.enMatchStatus == MatchStatus::Half) return SipUaDlmHalfMatchRespHdl(*match.pstDialog, &invite, sdu);
  SipUaDlgTxnInfo* record = match.pstDialog == &dialog ? &invite : OwnInvite(*match.pstDialog);
  UA_REFUSE_IF(dialog, record == nullptr, kDlmUnknownTransaction, "Unable to search Dialog txn Info by method");
  return RunMachine(*match.pstDialog, *record, sdu);
}

bool SipUaDlmHasClonesRecvdFinalRsp(SipUaDlgCb& dialog) {
  return std::ranges::any_of(SipUaDlmFamilyOf(dialog),
                             [&](const auto& member) { return &*member != &dialog && member->IsActive(); });
}

SipUaDlgTxnInfo* FindAnswered(const SipUaDlgCb& dialog, const SipMsg& response) {
  for (const auto& txn : SipUaDlmTransactionsOf(dialog)) {
    const SipMsg& request = *txn->pSipMsg;
    if (txn->IsClient() && SequenceOf(request) == SequenceOf(response) && BranchOf(request) == BranchOf(response) &&
        SipDsmIsMethodEqual(*request.pSipMethod, *response.pSipMethod)) {
      return &*txn;
    }
  }
  return nullptr;
}

template <typename Slot, typename... Arguments>
void TellSession(Slot SipUaSessionFns::*slot, SipUaObj& ua, Arguments&&... arguments) {
  if (const Slot tell = gSipUaFeatureFns.stSession.*slot) tell(ua, arguments...);
}

}  // namespace

uint32_t SipUaMpmDlmRsp(SipUaObj& ua, uint32_t txnInfo, SipUaTxnId txn, SipSdu& sdu, const TptNwInfo&) {
  const SipMsg& response = *sdu.pstSipMsg;
  SipUaDlgTxnInfo* record = RecordOf(ua, txnInfo, txn, response);
  UA_REFUSE_IF(ua, record == nullptr, kDlmBadArgument, "DlgTxn CB = %p", Ptr(record));
  SipUaDlgCb* dialog = SipUaDlmFindDlgCb(ua, record->ulDlgObjId);
  UA_REFUSE_IF(ua, dialog == nullptr, kDlmBadArgument,
               "Orphan Dialog Txn Info. Txn info used but it does not belomng to any dialog");

  const int32_t status = response.iStatusCode;
  if (record->Method() == SipMethodType::Cancel)
    return SipUaDlmSendRespInd(*dialog, *record, DialogEvent::ByPassResp_Nw, sdu);
  if (record->Method() == SipMethodType::Invite && !SipIsFailure(status))
    return HandleInviteProgress(*dialog, *record, sdu);
  const Watch alive(*record);
  const bool mayRetry = status == kSipStatusRequestTimeout || SipUaDlgUIsRetryResp(response);
  if (mayRetry && (SipUaDlmHandle408_503Resp(*dialog, *record, sdu) || !alive)) return kOk;
  return RunMachine(*dialog, *record, sdu);
}

uint32_t SipUaMpmDlmStrayDlgCfm(SipUaObj& ua, uint32_t firstDialog, SipSdu& sdu, const TptNwInfo& network) {
  const SipMsg& response = *sdu.pstSipMsg;
  UA_REFUSE_IF(ua, response.MethodType() != SipMethodType::Invite || !SipIsSuccess(response.iStatusCode),
               kUnexpectedMessage);
  Match match;
  SIP_TRY(MatchResponse(SipUaDlmFindDlgCb(ua, firstDialog), response, false, match));
  SipUaDlgCb& dialog = *match.pstDialog;
  const bool isFork = match.enMatchStatus == MatchStatus::Half;
  const bool isRepeat = !isFork && dialog.IsActive();
  const bool isAwaited = dialog.enDlgState == DialogState::ClientEarly ||
                         (dialog.enDlgState == DialogState::ClientTrying && BacksUpTryingDialogs());
  UA_REFUSE_IF(ua, !isFork && !isRepeat && !isAwaited, kWrongState, "State = %u", Number(dialog.enDlgState));
  UA_REFUSE_IF(ua,
               !HasBranch(response, dialog.pstrDlgCreateReqBranchId) &&
                   !(isRepeat && HasBranch(response, dialog.pstrSpclInviteBranchId)),
               kDlmWrongBranch, "For Stray resp[onse the Brabch-Id does not match");
  if (SipUaDlmFailsStrictCheck(dialog, response, network)) return kOk;

  if (isFork) return SipUaDlmHalfMatchRespHdl(dialog, nullptr, sdu);
  if (isRepeat) {
    SipUaStat(ua, kStatRepeated2xx);
    return SipUaDlmSendRetranmittedRespInd(dialog, sdu);
  }
  SipUaDlgTxnInfo* invite = OwnInvite(dialog);
  UA_REFUSE_IF(ua, invite == nullptr, kDlmInvalidRecord, "Unable to search Dialog txn Info by method");
  return RunMachine(dialog, *invite, sdu);
}

uint32_t SipUaMpmDlmSlRspHandle(SipUaObj& ua, uint32_t firstDialog, SipSdu& sdu, const TptNwInfo& network) {
  const SipMsg& response = *sdu.pstSipMsg;
  Match match;
  SIP_TRY(MatchResponse(SipUaDlmFindDlgCb(ua, firstDialog), response, true, match));
  SipUaDlgCb& dialog = *match.pstDialog;
  SipUaDlgTxnInfo* txn = FindAnswered(dialog, response);
  if (txn == nullptr || SipUaDlmFailsStrictCheck(dialog, response, network)) return kOk;

  const bool isRefusal = SipIsFailure(response.iStatusCode);
  if (isRefusal && txn->Method() == SipMethodType::Invite) {
    UA_REFUSE_IF(ua, SipUaDlmHasClonesRecvdFinalRsp(dialog), kOk,
                 "Non-2xx rsp recvd after other clone have recvd response");
    UA_TRY(ua, SipUaMpmDlmSendAckFor3xx6xxInvite(dialog, *txn, sdu, network));
  }
  // A refusal ends the request, whichever fork it comes from.
  const bool isFork = match.enMatchStatus == MatchStatus::Half && !isRefusal;
  return isFork ? SipUaDlmHalfMatchRespHdl(dialog, txn, sdu) : RunMachine(dialog, *txn, sdu);
}

void SipUaHdlUmnatchedRsp(SipUaObj& ua, const SipSdu& sdu) {
  SipMsg& response = *sdu.pstSipMsg;
  const int32_t status = response.iStatusCode;
  if (response.MethodType() != SipMethodType::Invite || status == kSipStatusTrying || SipIsFailure(status)) return;
  UA_REFUSE_IF(ua, gSipUaHiFns.pfnSipUaUnmatchedRspInd == nullptr, , "Interface not registered");
  gSipUaHiFns.pfnSipUaUnmatchedRspInd(ua.usUaCxtId, &response, SipUaUtilFillIndInfoFromSdu(sdu));
}

uint32_t SipUaMpmDlmRequestAck(SipUaObj& ua, uint32_t txnInfo, SipUaTxnId txn) {
  SipUaDlgTxnInfo* record = SipUaDlmFindDlgTxnInfo(ua, txnInfo);
  UA_REFUSE_IF(ua, record == nullptr || record->stTxnId.IsKnown(), kDlmBadArgument, "DlgTxn CB = %p", Ptr(record));
  record->stTxnId = txn;
  return kOk;
}

void SipUaMpmDlmRecvEnc200OkMsg(SipUaObj& ua, uint32_t session, SipRefString* text, const TptNwInfo& network) {
  TellSession(&SipUaSessionFns::pfnRecvEnc200OkMsg, ua, session, text, network);
}

void SipUaMpmDlmRecvEncAckMsg(SipUaObj& ua, uint32_t session, SipRefString* text, const TptNwInfo& network) {
  TellSession(&SipUaSessionFns::pfnRecvEncAckMsg, ua, session, text, network);
}

void SipUaMpmDlmSlStrSendSuccInf(SipUaObj& ua, uint32_t session) {
  TellSession(&SipUaSessionFns::pfnSlStrSendSucc, ua, session);
}

void SipUaMpmDlmRetransFailure(SipUaObj& ua, uint32_t session, uint32_t failureKind, SipRefString* asd) {
  TellSession(&SipUaSessionFns::pfnRetransFailure, ua, session, failureKind, asd);
}

void SipUaMpmDlmAckSendErr(SipUaObj& ua, uint32_t session, uint32_t failureKind, SipRefString* asd) {
  TellSession(&SipUaSessionFns::pfnAckSendErr, ua, session, failureKind, asd);
}

#include "ua/dialog/indications.h"

#include "platform/util/text.h"
#include "ua/core/connections.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/allocation.h"
#include "ua/dialog/message_facts.h"
#include "ua/dialog/sending.h"
#include "ua/dialog/state.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 139;
constexpr uint32_t kAckNotSent = 2;  // The transport's failure kind for a message that did not leave.

uint32_t Checked(const SipUaObj& ua, uint32_t result) {
  if (result != kOk) UA_LOG_ERROR(ua, "Dialog User could not process request/response vent sent by dialog");
  return result;
}

DialogEvent SipUaDlmGetFailRspEvent(const SipUaDlgTxnInfo& txn) {
  switch (txn.stClientInfo.enDlgEventBeforeDnsQuery) {
    case DialogEvent::DlgCreateReq_App: return DialogEvent::DlgCreateRejResp_Nw;
    case DialogEvent::ByPassReq_App:
    case DialogEvent::CancelReq_App: return DialogEvent::ByPassResp_Nw;
    case DialogEvent::ByeReq_App: return DialogEvent::ByeResp_Nw;
    default: return DialogEvent::None;
  }
}

void SipUaDlmDlgUSendErrResp(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, const ErrorAnswer& answer) {
  const SipRefStringPtr asd = SipSmShareRefString(dialog.hdlAsd.get());
  MsgRef response;
  if (SipUaBuildErrorAnswer(dialog.Ua(), answer, *txn.pSipMsg, asd.get(), response) != kOk) {
    SipUaDlmFreeDlgTxnInfo(dialog, txn);
    return;
  }
  SipSdu sdu = SipDsmMakeSdu(response.get(), asd.get());
  SipUaDlmSendRespInd(dialog, txn, SipUaDlmGetFailRspEvent(txn), sdu);
}

}  // namespace

const SipUaDlgUserFns& SipUaDlmUserFns(DialogUserType user) {
  static constexpr SipUaDlgUserFns kNobody{};
  if (user == DialogUserType::Session) return gSipUaFeatureFns.stSsmUser;
  return user == DialogUserType::Subscription ? gSipUaFeatureFns.stSumUser : kNobody;
}

uint32_t SipUaDlmFirstUser(const SipUaDlgCb& dialog, DialogUserType type) {
  return type == DialogUserType::Session ? dialog.ulSsnCBIndex : dialog.aulSubsIdList[0];
}

std::optional<SipUaConnIds> SipUaDlmGetSuConAndSpCondId(const SipUaObj& ua, DialogUser user) {
  UA_REFUSE_IF(ua, user.enType == DialogUserType::None, std::nullopt, "pstDlgTxn->enOrignator = %u",
               Number(user.enType));
  const SipUaComponentFns& owner =
      user.enType == DialogUserType::Session ? gSipUaFeatureFns.stSsm : gSipUaFeatureFns.stSum;
  const std::optional<SipUaCbSummary> block = owner.bEnabled ? owner.pfnDescribeCb(ua, user.ulObjId) : std::nullopt;
  if (!block) return std::nullopt;
  return SipUaConnIds{block->ulSpConId, SipUaSpConnTableGetSuConIdFrmSpConId(ua, block->ulSpConId)};
}

uint32_t SipUaDlmSendCreateInd(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn, SipSdu& sdu) {
  SipUaObj& ua = dialog.Ua();
  const auto indicate = SipUaDlmUserFns(txn.enOrignator).pfnNewDlgInd;
  UA_REFUSE_IF(ua, indicate == nullptr, kNoUserSlot, "enOrignator = %u fnDlguCreateHandler = %p",
               Number(txn.enOrignator), nullptr);
  const TptNwInfo network = dialog.stNwInfo;
  return Checked(ua, indicate(ua, {dialog.ulDlgCBIndex, txn.ulCurrIdx, DialogEvent::DlgCreateReq_Nw, sdu}, network));
}

uint32_t SipUaDlmSendReqInd(SipUaDlgCb& dialog, DialogUserType user, uint32_t spTxnId, DialogEvent event, SipSdu& sdu) {
  SipUaObj& ua = dialog.Ua();
  const auto indicate = SipUaDlmUserFns(user).pfnReq;
  UA_REFUSE_IF(ua, indicate == nullptr, kNoUserSlot, "fnDlgUReqHandler not configured for enOrignator : %u",
               Number(user));
  const bool toSession = user == DialogUserType::Session;
  UA_REFUSE_IF(ua, toSession && !dialog.HasSession(), kDlmInvalidRecord, "Invalid Session Cb Idx in Dialog Cb");
  const SipUaDlgInd ind{dialog.ulDlgCBIndex, spTxnId, event, sdu};
  // Copies, since the users may change the dialog's own list while they hear of the request.
  if (toSession) {
    const uint32_t session = dialog.ulSsnCBIndex;
    return Checked(ua, indicate(ua, std::span(&session, 1), ind));
  }
  const std::span<uint32_t> ids = dialog.Subscriptions();
  const std::vector<uint32_t> users(ids.begin(), ids.end());
  return Checked(ua, indicate(ua, users, ind));
}

uint32_t SipUaDlmSendRespInd(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, DialogEvent event, SipSdu& sdu) {
  SipUaObj& ua = dialog.Ua();
  const DialogUser user = txn.User();
  const uint32_t suTxnId = txn.ulSuTxnId;
  const SipUaDlgInd ind{dialog.ulDlgCBIndex, txn.ulCurrIdx, event, sdu};
  if (!SipIsProvisional(sdu.pstSipMsg->iStatusCode)) SipUaDlmFinishTxn(dialog, txn);
  const auto indicate = SipUaDlmUserFns(user.enType).pfnRsp;
  return indicate != nullptr ? Checked(ua, indicate(ua, user.ulObjId, suTxnId, ind)) : kOk;
}

uint32_t SipUaDlmSendRetranmittedRespInd(SipUaDlgCb& dialog, SipSdu& sdu) {
  SipUaObj& ua = dialog.Ua();
  const auto indicate = gSipUaFeatureFns.stSsmUser.pfnRsp;
  const SipUaDlgInd ind{dialog.ulDlgCBIndex, kSipNullU32, DialogEvent::DlgCreateCfmResp_Nw, sdu};
  return indicate != nullptr ? Checked(ua, indicate(ua, dialog.ulSsnCBIndex, kSipNullU32, ind)) : kOk;
}

void SipUaDlmSendFinalRespToClonedDlgs(SipUaDlgCb& dialog, DialogEvent event, SipSdu& sdu) {
  for (const auto& member : SipUaDlmFamilyOf(dialog)) {
    if (!member) continue;
    SipUaDlgTxnInfo* txn = member->pstTxnInfoList;
    if (txn == nullptr || !HasBranch(*txn->pSipMsg, member->pstrDlgCreateReqBranchId)) {
      UA_LOG_WARNING(*member, "Dlg can not process failed response on clone dialog");
      continue;
    }
    const Watch waiting(*txn);
    if (member->ulNumOfSubId == 0) SipUaDlmSetDlgState(*member, DialogState::Terminate);
    if (waiting) SipUaDlmSendRespInd(*member, *txn, event, sdu);
  }
}

void SipUaDlmSendFailRspForPendingClientTxn(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, ErrorAnswer answer,
                                            Reason reason) {
  if (txn.Method() != SipMethodType::Ack) {
    answer.reasonPhrase = TrimText(QuotedText(reason), "\"");
    return SipUaDlmDlgUSendErrResp(dialog, txn, answer);
  }
  SipUaDlmFreeDlgTxnInfo(dialog, txn);
  if (const auto report = gSipUaFeatureFns.stSession.pfnAckSendErr)
    report(dialog.Ua(), dialog.ulSsnCBIndex, kAckNotSent, nullptr);
}

void SipUaDlmSendRetryRspForPendingClientTxn(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn) {
  const uint16_t context = dialog.usUaCxtId;
  const OwnedSdu response = std::move(txn.pstRetryRspSdu);
  if (SipUaDlmSendRespInd(dialog, txn, SipUaDlmGetFailRspEvent(txn), *response) != kOk) {
    UA_LOG_ERROR(context, "Failed to send response to dilaog user");
  }
}

void SipUaDlmReportReqCSeq(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn) {
  const auto report = SipUaDlmUserFns(txn.enOrignator).pfnNotifyReferId;
  if (txn.ulFlags == 0 || report == nullptr) return;
  const uint32_t cseq = (txn.ulFlags & kDlgUFlagReportCSeq) != 0 ? SequenceOf(*txn.pSipMsg) : kSipNullU32;
  report(dialog.Ua(), txn.ulDlgUserObjId, dialog.ulDlgCBIndex, cseq);
}

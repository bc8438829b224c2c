#include "ua/dialog/clones.h"

#include "base/soft_config.h"
#include "message/model/header_operations.h"
#include "platform/util/scope_guard.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/allocation.h"
#include "ua/dialog/chains.h"
#include "ua/dialog/creation.h"
#include "ua/dialog/deletion.h"
#include "ua/dialog/indications.h"
#include "ua/dialog/message_facts.h"
#include "ua/dialog/route_set.h"
#include "ua/dialog/sending.h"
#include "ua/dialog/state.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 144;
constexpr uint32_t kNotSubscriptionSite = 100;
constexpr uint32_t kTooLateSite = 110;
constexpr uint32_t kNoCloneSite = 120;
constexpr uint32_t kNoRecordSite = 130;
constexpr uint32_t kRefusedByUserSite = 140;

constexpr ErrorAnswer Refusal(Warning warning, uint32_t location, uint32_t error = 0) {
  return {kSipStatusCallDoesNotExist, warning, {{kLogFileId, location}, error}};
}

// Makes a clone with what every clone inherits, lets `finish` add the rest, and chains it.
template <typename Finish>
uint32_t MakeClone(SipUaDlgCb& parent, const SipNameAddr& remote, SipUaDlgCb*& out, Finish finish) {
  out = nullptr;
  SipUaDlgCb* clone = SipUaDlmAllocDlgCb(parent.Ua());
  UA_REFUSE_IF(parent, clone == nullptr, kDlmExhausted, "Dialog Object Creation Failed");
  ScopeGuard undo([&] { SipUaDlmDiscardClone(*clone); });

  SIP_TRY(SipUaDlmCreateBuffers(*clone, parent.pstBufSame.get()));
  SipMemCp* own = clone->pstBufClone.get();
  clone->stCallId = parent.stCallId;
  clone->stLocal = parent.stLocal;
  clone->enCallerType = parent.enCallerType;
  clone->enCreator = parent.enCreator;
  clone->stNwInfo.stSrcAddr = parent.stNwInfo.stSrcAddr;
  UA_TRY_AS(parent, kDlmCopyFromFailed, SipDsmCopyFrom(own, remote, clone->stRemote));
  if (const SipString* branch = parent.pstrDlgCreateReqBranchId) {
    UA_TRY_AS(parent, kDlmCopyBranchFailed, SipSmCloneString(own, *branch, clone->pstrDlgCreateReqBranchId));
  }
  if (parent.enCreator == DialogCreator::Invite) clone->pstrSpclInviteBranchId = clone->pstrDlgCreateReqBranchId;
  SIP_TRY(finish(*clone));

  SipUaDlmAddDlgToCloneChain(parent, *clone);
  undo.Dismiss();
  out = clone;
  return kOk;
}

// A fork of our own request carries on from where its parent is. Its first state is no change of state. A late fork
// opens no window of its own.
uint32_t ContinueAsCaller(const SipUaDlgCb& parent, const SipSdu& sdu, DialogState state, SipUaDlgCb& clone,
                          bool isLate = false) {
  const bool restartsCSeq = SipSoftConfigValue(SIP_SOFT_CONFIG_CLONE_FIELD_SOURCE) != 0;
  clone.ulLocalCSeq = restartsCSeq ? parent.ulInitLocalCSeq : parent.ulLocalCSeq;
  clone.ulInitLocalCSeq = parent.ulInitLocalCSeq;
  clone.hdlAsd = SipSmShareRefString(SipUaDlmAsdOf(parent, sdu));
  clone.enDlgState = state;
  clone.bCloningAllowed = !isLate;
  if (clone.IsActive() && !isLate) SipUaDlmStartTimer(clone);
  if (!IsSet(parent.stLocalTarget.uri)) return kOk;
  UA_TRY_AS(parent, kDlmCopyContactFailed,
            SipDsmCopyContact(clone.pstBufClone.get(), parent.stLocalTarget, clone.stLocalTarget));
  return kOk;
}

uint32_t SipUaDlmCopyCloneTxnInfo(const SipUaDlgTxnInfo& invite, SipUaDlgCb& clone) {
  SipUaDlgTxnInfo* copy = SipUaDlmAllocDlgTxnInfo(clone, invite.enTxntype, {invite.enOrignator}, *invite.pSipMsg);
  if (copy == nullptr) return kDlmExhausted;
  copy->ulSuTxnId = invite.ulSuTxnId;
  copy->stTxnId = invite.stTxnId;
  copy->ulUaObjId = invite.ulUaObjId;
  copy->stClientInfo.enDlgEventBeforeDnsQuery = invite.stClientInfo.enDlgEventBeforeDnsQuery;
  copy->stClientInfo.enRetryOption = RetryOption::Never;  // Only the dialog that sent it knows its targets.
  return kOk;
}

uint32_t SipUaDlmSendCloneInd(const SipUaDlgCb& parent, SipUaDlgCb& clone, DialogUserType user, DialogEvent event,
                              SipSdu& sdu) {
  const auto indicate = SipUaDlmUserFns(user).pfnCloneInd;
  UA_REFUSE_IF(parent, indicate == nullptr, kNoUserSlot, "Interface is not registered");
  const uint32_t parentUser = SipUaDlmFirstUser(parent, user);
  const uint32_t txn = clone.pstTxnInfoList != nullptr ? clone.pstTxnInfoList->ulCurrIdx : kSipNullU32;
  const LentAsd asd(sdu, clone.hdlAsd.get());
  const uint32_t result = indicate(clone.Ua(), parentUser, parent.ulDlgCBIndex, {clone.ulDlgCBIndex, txn, event, sdu});
  UA_REFUSE_IF(parent, result != kOk, result, "Unable to to send Cloning message(request/response) to dialog user");
  return kOk;
}

uint32_t RequireContact(const SipUaDlgCb& parent, const SipMsg& msg) {
  UA_REFUSE_IF(parent, ContactOf(msg) == nullptr, kDlmNoRemoteTarget,
               "Contact is missing is Cloning request or response. Remote target could not be determined ...");
  return kOk;
}

std::optional<ErrorAnswer> WhyNotifyCannotClone(const SipUaDlgCb& parent) {
  UA_REFUSE_IF(parent, parent.enCreator == DialogCreator::Invite,
               Refusal(Warning::NotifyCannotClone, kNotSubscriptionSite), "pstDlgCBOld->enCreator = %u",
               Number(parent.enCreator));
  UA_REFUSE_IF(parent, !parent.bCloningAllowed || parent.enCallerType != CallerType::Local,
               Refusal(Warning::TooLateToClone, kTooLateSite),
               "pstDlgCBOld->bCloningAllowed = %u, pstDlgCBOld->enCallerType = %u", parent.bCloningAllowed,
               Number(parent.enCallerType));
  return std::nullopt;
}

// The clone with the NOTIFY's record, or else the answer that the NOTIFY gets.
std::optional<ErrorAnswer> CloneForNotify(SipUaDlgCb& parent, DialogUserType user, SipUaTxnId txn, const SipSdu& sdu,
                                          SipUaDlgCb*& clone) {
  if (const auto refusal = WhyNotifyCannotClone(parent)) return refusal;
  const SipMsg& notify = *sdu.pstSipMsg;
  uint32_t result = MakeClone(parent, *notify.pFrom, clone, [&](SipUaDlgCb& made) {
    bool changed = false;
    made.ulRemoteCSeq = SequenceOf(notify);
    SIP_TRY(SipUaDlmUpdateRemoteTarget(made, notify, changed));
    SIP_TRY(SipUaDlmAppendToRouteSet(made, RecordRouteOf(notify)));
    return ContinueAsCaller(parent, sdu, DialogState::Active, made);
  });
  if (result != kOk) {
    return Refusal(result == kDlmExhausted ? Warning::NoDialogResources : Warning::DialogInternalError, kNoCloneSite,
                   result);
  }
  SipUaDlgTxnInfo* record = nullptr;
  result = SipUaMpmDlmReqCreateDlgTxnInfo(*clone, user, txn, sdu, record);
  if (result == kOk) return std::nullopt;
  SipUaDlmDiscardClone(*clone);
  return Refusal(result == kDlmExhausted ? Warning::NoDialogTxnResources : Warning::DialogTxnCreateFailed,
                 kNoRecordSite, result);
}

uint32_t FillCalleeClone(SipUaDlgCb& parent, const SipUaDlgTxnInfo& invite, SipUaDlgCb& clone) {
  clone.enDlgState = DialogState::ServerTrying;
  clone.stLocal.strTag = {};
  clone.ulRemoteCSeq = SequenceOf(*invite.pSipMsg);
  clone.stNwInfo = parent.stNwInfo;
  clone.hdlAsd = SipSmShareRefString(parent.hdlAsd.get());
  UA_TRY_AS(parent, kDlmCopyContactFailed,
            SipDsmCopyContact(clone.pstBufClone.get(), parent.stRemoteTarget, clone.stRemoteTarget));
  UA_TRY_AS(parent, kDlmCopyRouteFailed, SipUaDlmAppendToRouteSet(clone, &parent.stRouteSet));
  return SipUaDlmCopyCloneTxnInfo(invite, clone);
}

}  // namespace

uint32_t SipUaDlmCloneReqHdl(SipUaDlgCb& parent, DialogUserType user, SipUaTxnId txn, DialogEvent event, SipSdu& sdu) {
  SIP_TRY(RequireContact(parent, *sdu.pstSipMsg));
  SipUaDlgCb* made = nullptr;
  if (const auto refusal = CloneForNotify(parent, user, txn, sdu, made)) {
    SipUaDlmSendStatelessErrRespToTxn(parent.Ua(), txn, sdu, *refusal);
    return kOk;
  }
  const Watch clone(*made);
  const Watch notify(*made->pstTxnInfoList);
  if (const uint32_t result = SipUaDlmSendCloneInd(parent, *clone, user, event, sdu)) {
    if (notify) SipUaDlmSendErrRespToTxn(*clone, *notify, Refusal(Warning::NoSuchCallLeg, kRefusedByUserSite, result));
    if (clone) SipUaDlmDiscardClone(*clone);
  }
  return kOk;
}

uint32_t SipUaDlmCloneRspHdl(SipUaDlgCb& parent, const SipUaDlgTxnInfo* invite, DialogEvent event, SipSdu& sdu) {
  const SipMsg& response = *sdu.pstSipMsg;
  const bool isFinal = SipIsFinal(response.iStatusCode);
  const bool isLate = !parent.bCloningAllowed && SipIsSuccess(response.iStatusCode);
  SIP_TRY(RequireContact(parent, response));
  UA_REFUSE_IF(parent,
               (!parent.bCloningAllowed && !isLate) || parent.enCallerType != CallerType::Local ||
                   parent.enCreator != DialogCreator::Invite,
               kDlmInvalidRecord, "AllowClone:%d, CallerType:%u, Creator:%u", parent.bCloningAllowed,
               Number(parent.enCallerType), Number(parent.enCreator));
  SipNameAddr remote = parent.stRemote;
  remote.strTag = response.pTo->strTag;
  const auto finish = [&](SipUaDlgCb& clone) {
    clone.bOwnRecordRoute = parent.bOwnRecordRoute;
    SIP_TRY(SipUaDlmUpdateContactAndRouteSetFromRsp(clone, response));
    SIP_TRY(ContinueAsCaller(parent, sdu, isFinal ? DialogState::Active : DialogState::ClientEarly, clone, isLate));
    return invite != nullptr ? SipUaDlmCopyCloneTxnInfo(*invite, clone) : kOk;
  };
  SipUaDlgCb* made = nullptr;
  SIP_TRY(MakeClone(parent, remote, made, finish));

  const Watch clone(*made);
  const auto copies = SipUaDlmTransactionsOf(*clone);
  if (isFinal && invite != nullptr) {
    // The 2xx has ended the transaction, for every member of the family.
    SipUaDlmClearCloneDlgTxnInfo(*clone, *copies.front());
    copies.front()->stTxnId = {};
  }
  const uint32_t result = SipUaDlmSendCloneInd(parent, *clone, DialogUserType::Session, event, sdu);
  if (result != kOk && clone) SipUaDlmDiscardClone(*clone);
  if (isFinal && invite != nullptr && copies.front()) SipUaDlmFreeDlgTxnInfo(*clone, *copies.front());
  return result;
}

bool SipUaDlmIsTimelyFork(const SipUaObj& ua, uint32_t clone) {
  const SipUaDlgCb* dialog = SipUaDlmFindDlgCb(ua, clone);
  return dialog == nullptr || dialog->bCloningAllowed;
}

uint32_t SipUaDlmDlgUCloneDlgHdl(SipUaDlgCb& parent, uint32_t inviteTxnInfo, SipUaDlgCb*& out) {
  const SipUaDlgTxnInfo* invite = SipUaDlmFindDlgTxnInfo(parent.Ua(), inviteTxnInfo);
  UA_REFUSE_IF(parent, invite == nullptr || invite->ulDlgObjId != parent.ulDlgCBIndex, kDlmBadArgument,
               "pstOldTxnInfo = %p", Ptr(invite));
  UA_REFUSE_IF(parent, parent.enCallerType != CallerType::Network || parent.enCreator != DialogCreator::Invite,
               kDlmInvalidRecord, "CallerType:%u, Creator:%u", Number(parent.enCallerType), Number(parent.enCreator));
  return MakeClone(parent, parent.stRemote, out,
                   [&](SipUaDlgCb& clone) { return FillCalleeClone(parent, *invite, clone); });
}

#include "ua/core/queries.h"

#include "base/pool.h"
#include "message/model/header_operations.h"
#include "ua/core/connections.h"
#include "ua/core/features.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/clones.h"
#include "ua/dialog/deletion.h"
#include "ua/dialog/state.h"
#include "ua/dialog/user.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 166;
constexpr Site kReleaseAllSite{kLogFileId, 100};

std::optional<SipUaCbSummary> Describe(const SipUaObj* ua, SipUaCbType type, uint32_t index) {
  if (ua != nullptr && type == SipUaCbType::Session && ua->pstSsmCxt != nullptr) {
    return gSipUaFeatureFns.stSsm.pfnDescribeCb(*ua, index);
  }
  if (ua != nullptr && type == SipUaCbType::Subscription && ua->pstSumCxt != nullptr) {
    return gSipUaFeatureFns.stSum.pfnDescribeCb(*ua, index);
  }
  return std::nullopt;
}

// The dialog of a session or subscription; null, after a log, for any other id.
SipUaDlgCb* DialogOf(const SipUaObj& ua, SipSpConId id) {
  const SipUaSpConnRec* record = SipUaFindSpConnRec(ua, id);
  UA_REFUSE_IF(ua, record == nullptr || record->bCbType == SipUaCbType::None, nullptr, "ulSpConId=%u, Table A Rec = %p",
               Number(id), Ptr(record));
  const std::optional<SipUaCbSummary> user = Describe(&ua, record->bCbType, record->ulCbObjIdx);
  UA_REFUSE_IF(ua, !user && record->bCbType == SipUaCbType::Session, nullptr,
               "[SIP]Invalid SsmCB, CbObjIdx=%u, pstSipUaSsmData=%p\n", record->ulCbObjIdx, nullptr);
  UA_REFUSE_IF(ua, !user && record->bCbType == SipUaCbType::Subscription, nullptr,
               "[SIP]Invalid SumCB, CbObjIdx=%u, pstSipUaSumData=%p\n", record->ulCbObjIdx, nullptr);
  SipUaDlgCb* dialog = user ? SipUaDlmFindDlgCb(ua, user->ulDialogCbIndex) : nullptr;
  UA_REFUSE_IF(ua, dialog == nullptr, nullptr, "DlgCB = %p", Ptr(dialog));
  return dialog;
}

// A session wins over a subscription that the application keeps under the same id.
SipSpConId FindConnection(const SipUaObj& ua, SipSuConId id) {
  for (const SipUaCbType type : {SipUaCbType::Session, SipUaCbType::Subscription, SipUaCbType::Dim}) {
    const SipSpConId found = SipUaSpConnTableGetSpConIdFrmSuConId(ua, id, type);
    if (found != SipSpConId::None) return found;
  }
  return SipSpConId::None;
}

void ReleaseAll(SipUaObj& ua, const SipUaComponentFns& component) {
  const SipLstmListCp* pool = component.pfnPool(ua);
  for (uint32_t index = 0; index < SipLstmGetTotalCount(pool); ++index) {
    if (component.pfnDescribeCb(ua, index)) component.pfnReleaseCb(ua, index);
  }
}

}  // namespace

uint32_t SipUaGetDialogInfoByConId(uint16_t context, SipSpConId spConId, SipSuConId suConId, SipString& callId,
                                   SipString& fromTag, SipString& toTag, bool& isEarlyDialog) {
  callId = fromTag = toTag = {};
  const SipUaObj* ua = SipUaFindConfiguredObj(context);
  UA_REFUSE_IF(context, ua == nullptr, kSipBadArgument,
               "usUaCxtId = %u, pCallID = %p, pstrFromTag = %p, pstrToTag = %p, pbIsEarlyDialog = %p", context,
               Ptr(&callId), Ptr(&fromTag), Ptr(&toTag), Ptr(&isEarlyDialog));
  if (spConId == SipSpConId::None) spConId = FindConnection(*ua, suConId);
  UA_REFUSE_IF(context, spConId == SipSpConId::None, kNotFound, "ulSuConId = %u", Number(suConId));
  const SipUaDlgCb* dialog = DialogOf(*ua, spConId);
  if (dialog == nullptr) return kDlmInvalidRecord;

  const bool isCaller = dialog->enCallerType == CallerType::Local;
  callId = dialog->stCallId;
  fromTag = (isCaller ? dialog->stLocal : dialog->stRemote).strTag;
  toTag = (isCaller ? dialog->stRemote : dialog->stLocal).strTag;
  isEarlyDialog = dialog->IsEarly();
  return kOk;
}

uint32_t SipUaQueryDlgByConId(uint16_t context, SipSpConId spConId, SipSuConId suConId, SipUaDlgInfo& out) {
  out = {};
  const SipUaObj* ua = SipUaFindConfiguredObj(context);
  if (ua != nullptr && spConId == SipSpConId::None && suConId != SipSuConId::None) {
    spConId = SipUaSpConnTableGetSpConIdFrmSuConId(*ua, suConId);
  }
  UA_REFUSE_IF(context, ua == nullptr || spConId == SipSpConId::None, kSipBadArgument);
  const SipUaDlgCb* dialog = DialogOf(*ua, spConId);
  if (dialog == nullptr) return kLookupFailed;
  out = {&dialog->stCallId,   &dialog->stRemote,      &dialog->stLocal,
         &dialog->stRouteSet, &dialog->stLocalTarget, &dialog->stRemoteTarget};
  return kOk;
}

uint32_t SipUaGetTargetByConId(uint16_t context, SipSpConId spConId, SipUaTarget target, const SipContact*& out) {
  SipUaDlgInfo info{};
  const uint32_t result = SipUaQueryDlgByConId(context, spConId, SipSuConId::None, info);
  out = target == SipUaTarget::Remote ? info.pstRemoteTarget : info.pstLocalTarget;
  return result;
}

SipUaAppDlgState SipUaQueryDlgFsm(uint16_t context, SipSpConId spConId, SipSuConId suConId) {
  const SipUaObj* ua = SipUaFindConfiguredObj(context);
  const SipUaDlgCb* dialog = ua != nullptr ? DialogOf(*ua, spConId) : nullptr;
  if (dialog == nullptr) return SipUaAppDlgState::Unknown;
  const SipUaSpConnRec& record = *SipUaFindSpConnRec(*ua, spConId);
  if (record.ulSuConnId != suConId) return SipUaAppDlgState::Unknown;
  const bool settled =
      record.bCbType != SipUaCbType::Session || Describe(ua, record.bCbType, record.ulCbObjIdx)->bConnected;
  return SipUaDlmGetAppDlgState(dialog->enDlgState, settled);
}

bool SipUaIsSsmCbUsed(uint16_t context, uint32_t index) {
  return Describe(SipUaFindObj(context), SipUaCbType::Session, index).has_value();
}

bool SipUaIsSumCbUsed(uint16_t context, uint32_t index) {
  return Describe(SipUaFindObj(context), SipUaCbType::Subscription, index).has_value();
}

bool SipUaIsDlgCbUsed(uint16_t context, uint32_t index) {
  const SipUaObj* ua = SipUaFindObj(context);
  return ua != nullptr && ua->pstDlmCxt != nullptr && SipUaDlmFindDlgCb(*ua, index) != nullptr;
}

uint32_t SipUaUpdateDlgCbIE(uint16_t context, SipSpConId spConId, SipUaDlgUpdate update, const SipRouteList* routes) {
  const SipUaObj* ua = SipUaFindConfiguredObj(context);
  UA_REFUSE_IF(context, ua == nullptr || update > SipUaDlgUpdate::RouteSet || !SipUaFindSpConnRec(*ua, spConId),
               kSipBadArgument);
  SipUaDlgCb* dialog = DialogOf(*ua, spConId);
  if (dialog == nullptr) return kDlmInvalidRecord;
  if (update == SipUaDlgUpdate::None) return kFailed;
  SipRouteList copy{};
  if (routes != nullptr)
    UA_TRY(context, SipDsmCopyHdr(SipHdrId::RecordRoute, dialog->pstBufClone.get(), routes, &copy));
  dialog->stRouteSet = copy;
  return kOk;
}

uint32_t SipUaApiCloneSession(uint16_t context, SipSpConId oldSpConId, uint32_t oldSpTxnId, SipSuConId newSuConId,
                              SipSpConId& newSpConId, uint32_t& newSpTxnId) {
  newSpConId = SipSpConId::None;
  newSpTxnId = kSipNullU32;
  UA_REFUSE_IF(context, !gSipUaFeatureFns.bClone, kFailed, "SIP_UA_DLM_DLGU_CLONE_DLG_HDL not configured");
  SipUaObj* ua = SipUaFindConfiguredObj(context);
  const SipUaSpConnRec* old = ua != nullptr ? SipUaFindSpConnRec(*ua, oldSpConId) : nullptr;
  SipUaDlgCb* parent = old != nullptr && old->bCbType == SipUaCbType::Session ? DialogOf(*ua, oldSpConId) : nullptr;
  UA_REFUSE_IF(context, parent == nullptr, kSipBadArgument, "ulOldSpConId = %u", Number(oldSpConId));

  SipUaDlgCb* clone = nullptr;
  UA_TRY(context, SipUaDlmDlgUCloneDlgHdl(*parent, oldSpTxnId, clone));
  const uint32_t invite = clone->pstTxnInfoList->ulCurrIdx;
  const uint32_t result =
      gSipUaFeatureFns.stSession.pfnCloneForApplication(*ua, old->ulCbObjIdx, clone->ulDlgCBIndex, invite, newSpConId);
  if (result != kOk) {
    SipUaDlmDiscardClone(*clone);
    return result;
  }
  SipUaSpConnRec* record = SipUaFindSpConnRec(*ua, newSpConId);
  UA_REFUSE_IF(context, record == nullptr, kFailed);
  record->ulSuConnId = newSuConId;
  newSpTxnId = invite;
  return kOk;
}

void SipUaCxtReleaseAllCbs(uint16_t context) {
  SipUaObj* ua = SipUaFindObj(context);
  if (ua == nullptr) return;
  if (ua->pstSumCxt != nullptr) ReleaseAll(*ua, gSipUaFeatureFns.stSum);
  if (ua->pstSsmCxt != nullptr) ReleaseAll(*ua, gSipUaFeatureFns.stSsm);
  if (ua->pstDlmCxt != nullptr) SipUaDlmDeleteAllDialogs(*ua, kReleaseAllSite);
  if (ua->pstDimCxt != nullptr) ReleaseAll(*ua, gSipUaFeatureFns.stDim);
}

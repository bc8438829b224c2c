#include "ua/out_of_dialog/block.h"

#include "platform/util/scope_guard.h"
#include "transport/link_manager/target_resolution.h"
#include "ua/core/connections.h"
#include "ua/core/interfaces.h"
#include "ua/core/log.h"
#include "ua/out_of_dialog/entries.h"

namespace {

using namespace ua::dim;

constexpr uint32_t kLogFileId = kFileId;

uint32_t SipUaDimAllocDimObject(SipUaObj& ua, SipUaDimCb*& out) {
  SipPool<SipUaDimCb>& pool = ua.pstDimCxt->stBlocks;
  uint32_t index = kSipNullU32;
  SipUaDimCb* block = pool.Take(index);
  if (block == nullptr) {
    UA_LOG(ua, Exhausted, kSipLogCalleeFailed, "ulMaxNumOfDimCb = %u", pool.Count());
    SipLmRaisePoolAlarm(SipComponent::UserAgent, SipControlBlockKind::DialogIndependent);
    return kExhausted;
  }
  const SipUaCxtAdvCfg& sizes = ua.stAdvCfg;
  if (SipMmCreateBufMem(sizes.ulDimInitSizeOfDimCbBuffer, sizes.ulDimGrowSizeOfDimCbBufer, block->pstBuffer.out())) {
    UA_LOG_NO_MEMORY(ua);
    pool.Free(index);
    return kNoBuffer;
  }
  block->bIsUsed = true;
  block->usUaCxtId = ua.usUaCxtId;
  block->ulDimObjId = index;
  block->iUserOpaqueData = SipUaReportCbAlloc(ua, SipUaCbKind::Dim, index).iUserOpaqueData;
  out = block;
  return kOk;
}

uint32_t Delete(SipUaObj& ua, uint32_t index, SipUaTerminateMode mode) {
  UA_REFUSE_IF(ua, ua.pstDimCxt == nullptr || index >= ua.pstDimCxt->ulMaxNumOfDimCb, kBadArgument);
  SipUaDimCb* block = SipUaDimFindDimObject(ua, index);
  UA_REFUSE_IF(ua, block == nullptr, kInvalidBlock);
  SipUaTerminateTxn(ua, block->stTxnId, block->UaObjId(), mode);
  SipUaDimFreeDimObject(*block);
  return kOk;
}

const SipPool<SipUaDimCb>* PoolOf(uint16_t context) {
  const SipUaObj* ua = SipUaFindObj(context);
  return ua != nullptr && ua->pstDimCxt != nullptr ? &ua->pstDimCxt->stBlocks : nullptr;
}

}  // namespace

SipUaDimCb* SipUaDimFindDimObject(const SipUaObj& ua, uint32_t index) {
  return ua.pstDimCxt != nullptr ? ua.pstDimCxt->stBlocks.Find(index) : nullptr;
}

const SipUaDimCb* SipUaDimDumpDimObject(uint16_t context, uint32_t index, uint32_t& size) {
  const SipPool<SipUaDimCb>* pool = PoolOf(context);
  const SipUaDimCb* block = pool != nullptr ? pool->Find(index) : nullptr;
  size = block != nullptr ? sizeof *block : 0;
  return block;
}

uint32_t SipUaDimCreateDimObject(SipUaObj& ua, SipSuConId suConId, const SipSdu& request, SipUaDimCb*& out) {
  SipSpConId spConId = SipSpConId::None;
  SipUaSpConnRec* record = nullptr;
  SIP_TRY(SipUaAllocSpConnTableRec(ua, spConId, record));
  ScopeGuard freeRecord([&] { SipUaFreeSpConnTableRec(ua, spConId); });
  SIP_TRY(SipUaDimAllocDimObject(ua, out));
  freeRecord.Dismiss();

  record->bCbType = SipUaCbType::Dim;
  record->ulCbObjIdx = out->ulDimObjId;
  record->ulSuConnId = suConId;
  out->ulSpConnId = spConId;
  out->ulSuConnId = suConId;
  out->pSipMsg = SipDsmShareMsg(request.pstSipMsg);
  out->hdlAsd = SipSmShareRefString(request.hdlAsd);
  return kOk;
}

void SipUaDimFreeDimObject(SipUaDimCb& block) {
  if (!block.bIsUsed) return;
  SipUaObj& ua = block.Ua();
  const uint32_t index = block.ulDimObjId;
  const int32_t userData = block.iUserOpaqueData;
  SipUaDimStopTimer(block);
  SipHllmCancelResolve(SipHllmCaller::OutOfDialog, ua.usUaCxtId, index);
  SipUaFreeSpConnTableRec(ua, block.ulSpConnId);
  block = {};
  ua.pstDimCxt->stBlocks.Free(index);
  SipUaReportCbFree(ua, SipUaCbKind::Dim, index, userData);
}

uint32_t SipUaDimSetState(SipUaDimCb& block, State state) {
  const State old = std::exchange(block.enState, state);
  if (state == old) return kOk;
  SipUaDimStopTimer(block);
  UA_REFUSE_IF(block, state != State::Idle && SipUaDimStartTimer(block) != kOk, ua::kTimerGroupFailed,
               "DIM state transition timer OldState: %d, NewState:%d", Number(old), Number(state));
  return kOk;
}

uint32_t SipUaDimStartTimer(SipUaDimCb& block) {
  const SipUaObj& ua = block.Ua();
  const uint32_t result =
      SS_StartRelTimerOfGrp(SipComponent::UserAgent, ua.pstDimCxt->hdlDimTimerGrp, block.ulDimObjId,
                            SipUaTimerParameter(ua.usUaCxtId, kTimerName), ua.stAdvCfg.ulStateTransitionTimer);
  return result == kOk ? kOk : ua::kTimerGroupFailed;
}

void SipUaDimStopTimer(SipUaDimCb& block) {
  SS_StopRelTimerOfGrp(SipComponent::UserAgent, block.Ua().pstDimCxt->hdlDimTimerGrp, block.ulDimObjId);
}

uint32_t SipUaApmDimDelete(SipUaObj& ua, uint32_t index) { return Delete(ua, index, SipUaTerminateMode::Answer); }

uint32_t SipUaApmDimDeleteSilent(SipUaObj& ua, uint32_t index) { return Delete(ua, index, SipUaTerminateMode::Silent); }

uint32_t SipUaDimUpdateAsd(SipUaObj& ua, uint32_t index, SipRefString* asd) {
  SipUaDimCb* block = SipUaDimFindDimObject(ua, index);
  UA_REFUSE_IF(ua, block == nullptr, kBadArgument);
  block->hdlAsd = SipSmShareRefString(asd);
  return kOk;
}

uint32_t SipUaDimSetDeleteTxnFlag(SipUaObj& ua, uint32_t index, bool on) {
  UA_REFUSE_IF(ua, ua.pstDimCxt == nullptr || index >= ua.pstDimCxt->ulMaxNumOfDimCb, kBadArgument);
  SipUaDimCb* block = SipUaDimFindDimObject(ua, index);
  UA_REFUSE_IF(ua, block == nullptr, kInvalidBlock);
  block->bIsDeleteTxn = on;
  return kOk;
}

uint32_t SipUaDimGetSpConIdFrmSuConId(const SipUaObj& ua, SipSuConId suConId, SipSpConId& spConId) {
  UA_REFUSE_IF(ua, ua.pstDimCxt == nullptr, kBadArgument);
  spConId = SipSpConId::None;
  ua.pstDimCxt->stBlocks.ForEachUsed([&](uint32_t, const SipUaDimCb& block) {
    if (spConId == SipSpConId::None && block.ulSuConnId == suConId) spConId = block.ulSpConnId;
  });
  UA_REFUSE_IF(ua, spConId == SipSpConId::None, kNoSuchRequest, "Can't get valid Dim Object with ulSuConId = %u ",
               Number(suConId));
  return kOk;
}

int32_t SipUaDimGetNumOfAllocDimObjects(uint16_t context) {
  const SipPool<SipUaDimCb>* pool = PoolOf(context);
  return pool != nullptr ? static_cast<int32_t>(pool->UsedCount()) : -1;
}

int32_t SipUaDimGetNumOfFreeDimObjects(uint16_t context) {
  const SipPool<SipUaDimCb>* pool = PoolOf(context);
  return pool != nullptr ? static_cast<int32_t>(pool->FreeCount()) : -1;
}

// The subscription manager as a component of the user agent: its life cycle, and what the console may ask.
#include "base/console.h"
#include "ua/core/log.h"
#include "ua/core/static_record.h"
#include "ua/subscription/backup.h"
#include "ua/subscription/dialog_entries.h"
#include "ua/subscription/timers.h"

using namespace ua::sum;

namespace {

constexpr uint32_t kLogFileId = kFileId;

uint32_t SipUaSumCxtMandConfig(SipUaObj& ua, const SipUaCxtMandCfg& config) {
  const uint32_t count = config.ulNumOfUaSubCb;
  UA_REFUSE_IF(ua, count == 0 || count > kSipUaMaxBlocks, kBadArgument, "ulNumOfUaSubCb = %u", count);
  ua.pstSumCxt = ua::NewStaticRecord<SipUaSumCxt>();
  if (ua.pstSumCxt == nullptr) {
    UA_LOG_NO_MEMORY(ua);
    return kSipNoMemory;
  }
  ua.pstSumCxt->ulNumOfSubsCb = count;
  return kOk;
}

uint32_t SipUaSumGetCxtMandConfig(const SipUaObj& ua, SipUaCxtMandCfg& out) {
  UA_REFUSE_IF(ua, ua.pstSumCxt == nullptr, kBadArgument);
  out.ulNumOfUaSubCb = ua.pstSumCxt->ulNumOfSubsCb;
  return kOk;
}

bool SipUaSumCbackListMgr(uint32_t context, uint32_t index) {
  const SipUaSubsCb* subscription = SIP_UA_OBJ_LIST[context].pstSumCxt->stSubscriptions.At(index);
  UA_REFUSE_IF(context, subscription == nullptr, false, "RetVal = %u,pstSubsCb = %p", kFailed, ua::Ptr(subscription));
  return subscription->bIsUsed;
}

uint32_t CreatePool(SipUaObj& ua) {
  SipPool<SipUaSubsCb>& pool = ua.pstSumCxt->stSubscriptions;
  UA_TRY_AS(ua, kSipNoMemory, pool.Create(ua.pstSumCxt->ulNumOfSubsCb, SipUaSumCbackListMgr));
  for (uint32_t index = 0; index < pool.Count(); ++index) {
    *pool.At(index) = {.usUaCxtId = ua.usUaCxtId, .ulIndex = index};
  }
  return kOk;
}

uint32_t SipUaSumCxtInit(SipUaObj& ua, SipUaInitPhase phase) {
  if (ua.pstSumCxt == nullptr) return kOk;
  if (phase == SipUaInitPhase::Allocate) return CreatePool(ua);
  if (phase == SipUaInitPhase::Timers) return SipUaSumInitTimerGrp(ua);
  if (phase == SipUaInitPhase::Backup && gSipUaFeatureFns.bBackup) SipUaSumBackupRegBlock(ua);
  return kOk;
}

void FreeAll(SipUaObj& ua) {
  for (uint32_t index = 0; index < ua.pstSumCxt->stSubscriptions.Count(); ++index) {
    if (SipUaSubsCb* subscription = SipUaSumFindSubsCb(ua, index)) SipUaSumFreeSubsCb(*subscription);
  }
}

void SipUaSumCxtDeInit(SipUaObj& ua, SipUaDeInitPhase phase) {
  if (phase == SipUaDeInitPhase::LiveObjects) FreeAll(ua);
  if (phase == SipUaDeInitPhase::Timers) SipUaSumFreeTimerGrp(ua);
  if (phase == SipUaDeInitPhase::Memory) {
    ua.pstSumCxt->stSubscriptions.Destroy();
    ua::DeleteStaticRecord(ua.pstSumCxt);
  }
}

const SipLstmListCp* Pool(const SipUaObj& ua) {
  return ua.pstSumCxt != nullptr ? ua.pstSumCxt->stSubscriptions.List() : nullptr;
}

int32_t CountInPool(uint16_t context, uint32_t (*count)(const SipLstmListCp*)) {
  const SipUaObj* ua = SipUaFindObj(context);
  return ua != nullptr && Pool(*ua) != nullptr ? static_cast<int32_t>(count(Pool(*ua))) : -1;
}

std::optional<SipUaCbSummary> Describe(const SipUaObj& ua, uint32_t index) {
  const SipUaSubsCb* subscription = SipUaSumFindSubsCb(ua, index);
  if (subscription == nullptr) return std::nullopt;
  return SipUaCbSummary{.ulSpConId = subscription->ulSpConId,
                        .ulDialogCbIndex = subscription->ulDialogCBIdx,
                        .ulState = Number(subscription->unCbState),
                        .ulType = Number(subscription->enType),
                        .hdlAsd = subscription->hdlAsd.get()};
}

void Release(SipUaObj& ua, uint32_t index) { SipUaSumDeleteSubs(*SipUaSumFindSubsCb(ua, index)); }

void Print(const SipUaObj& ua, uint32_t index) {
  const SipUaSubsCb& block = *SipUaSumFindSubsCb(ua, index);
  SIP_CONSOLE_PRINT("stEvent: %d\r\nenType: %u\r\nunCbState: %u\r\nbInUse: %u\r\nbNotfRecvdFlag: %u\r\n",
                    Number(block.stEvent.stEventType.iEventPackage), Number(block.enType), Number(block.unCbState),
                    block.bIsUsed, block.bNotfRecvdFlag);
  SIP_CONSOLE_PRINT("ulSpConId: %u\r\nulDialogCBIdx: %u\r\nulReferId: %u\r\niUserOpaqueData: %d\r\nhdlAsd: %p\r\n",
                    Number(block.ulSpConId), block.ulDialogCBIdx, block.ulReferId, block.iUserOpaqueData,
                    ua::Ptr(block.hdlAsd.get()));
}

}  // namespace

int32_t SipUaSumGetNumOfAllocSubsCb(uint16_t context) { return CountInPool(context, SipLstmGetUsedCount); }
int32_t SipUaSumGetNumOfFreeSubsCb(uint16_t context) { return CountInPool(context, SipLstmGetFreeCount); }

int32_t SipUaSumCountFreeSubsCb(uint16_t context) {
  const SipUaObj* ua = SipUaFindObj(context);
  if (ua == nullptr || Pool(*ua) == nullptr) return -1;
  int32_t count = 0;
  for (uint32_t index = 0; index < ua->pstSumCxt->ulNumOfSubsCb; ++index) count += !SipUaSumFindSubsCb(*ua, index);
  return count;
}

const SipUaSubsCb* SipUaSumDumpSubscriptionCb(uint16_t context, uint32_t index, uint32_t& size) {
  const SipUaObj* ua = SipUaFindObj(context);
  const SipUaSubsCb* block = ua != nullptr && Pool(*ua) != nullptr ? ua->pstSumCxt->stSubscriptions.At(index) : nullptr;
  size = block != nullptr ? sizeof *block : 0;
  if (block == nullptr) UA_LOG_ERROR(context, "ulCbIndex = %u", index);
  return block;
}

void SipUaInstallSumFeature() {
  gSipUaFeatureFns.stSum = {.bEnabled = true,
                            .pfnCxtMandConfig = SipUaSumCxtMandConfig,
                            .pfnGetCxtMandConfig = SipUaSumGetCxtMandConfig,
                            .pfnCxtInit = SipUaSumCxtInit,
                            .pfnBackupRegModule = SipUaSumBackupRegModule,
                            .pfnCxtDeInit = SipUaSumCxtDeInit,
                            .pfnPool = Pool,
                            .pfnDescribeCb = Describe,
                            .pfnReleaseCb = Release,
                            .pfnPrintCb = Print};
  gSipUaFeatureFns.stSumUser = kSipUaSumDlgUserFns;
}

#include "ua/dialog/life_cycle.h"

#include "base/backup.h"
#include "base/soft_config.h"
#include "ua/core/interfaces.h"
#include "ua/core/log.h"
#include "ua/core/static_record.h"
#include "ua/dialog/allocation.h"
#include "ua/dialog/deletion.h"
#include "ua/dialog/state.h"

namespace {

constexpr uint32_t kLogFileId = 134;
constexpr ua::Site kShutDownSite{kLogFileId, 100};
constexpr uint32_t kTransactionsPerDialog = 3;
constexpr SipSoftConfig kBackupSwitches[] = {SIP_SOFT_CONFIG_EARLY_DLG_BACKUP, SIP_SOFT_CONFIG_EARLY_DLG_TXN_BACKUP};

uint32_t CountOr(uint32_t given, uint32_t fallback) {
  return given != 0 && given <= kSipUaMaxBlocks ? given : fallback;
}

template <auto Pool>
bool SipUaDlmCbackListMgr(uint32_t context, uint32_t index) {
  return (SIP_UA_OBJ_LIST[context].pstDlmCxt->*Pool).At(index)->bIsUsed;
}

uint32_t Allocate(SipUaObj& ua) {
  SipUaDlmCxt& dlm = *ua.pstDlmCxt;
  const auto [dialogs, transactions, subscriptions] = ua.stDlmMandCfg;
  gSipUaHookFns.pfnSipUaDlgDeleteInd = nullptr;
  UA_TRY_AS(ua, kSipNoMemory, dlm.stDialogs.Create(dialogs, SipUaDlmCbackListMgr<&SipUaDlmCxt::stDialogs>));
  UA_TRY_AS(ua, kSipNoMemory,
            dlm.stTransactions.Create(transactions, SipUaDlmCbackListMgr<&SipUaDlmCxt::stTransactions>));
  if (subscriptions <= UINT32_MAX / dialogs) {
    dlm.pulSubsIds = SipMmNew<uint32_t>(&gSipSysStaticMemCp, dialogs * subscriptions);
  }
  UA_REFUSE_IF(ua, dlm.pulSubsIds == nullptr, kSipNoMemory);
  UA_TRY_AS(ua, kSipNoMemory, SipSbCreateStaticFiniteStringBuffer(&gSipSysStaticMemCp, dlm.hdlBackupBuffer.out()));
  return kOk;
}

void Free(SipUaObj& ua) {
  ua.pstDlmCxt->stTransactions.Destroy();
  ua.pstDlmCxt->stDialogs.Destroy();
  SipMmDelete(&gSipSysStaticMemCp, ua.pstDlmCxt->pulSubsIds);
  ua::DeleteStaticRecord(ua.pstDlmCxt);
  gSipUaHookFns.pfnSipUaDlgDeleteInd = nullptr;
  for (const SipSoftConfig id : kBackupSwitches) SipSoftConfigRestoreDefault(id);
}

}  // namespace

uint32_t SipUaDlmCxtMandConfig(SipUaObj& ua, const SipUaCxtMandCfg& config) {
  ua.pstDlmCxt = ua::NewStaticRecord<SipUaDlmCxt>();
  if (ua.pstDlmCxt == nullptr) return kSipNoMemory;
  const SipUaDlmMandCfg given = config.pstDlmMandCfg != nullptr ? *config.pstDlmMandCfg : SipUaDlmMandCfg{};
  const uint32_t dialogs = CountOr(given.ulDlmNumOfUaDlgCb, config.ulNumOfUaSsnCb + config.ulNumOfUaSubCb);
  ua.stDlmMandCfg = {dialogs, CountOr(given.ulDlmNumOfUaDlgTxnInfoCb, kTransactionsPerDialog * dialogs),
                     CountOr(given.ulDlmNumOfUaSubPerDlg, 1)};
  return kOk;
}

uint32_t SipUaDlmCxtInit(SipUaObj& ua, SipUaInitPhase phase) {
  SipUaDlmCxt& dlm = *ua.pstDlmCxt;
  switch (phase) {
    case SipUaInitPhase::Allocate: return Allocate(ua);
    case SipUaInitPhase::Tables:
      for (uint32_t index = 0; index < dlm.stDialogs.Count(); ++index) SipUaDlmInitDlgCb(ua, index);
      return kOk;
    case SipUaInitPhase::Timers:
      return SS_InitReltimerGrp(SipComponent::UserAgent, dlm.hdlTimerGrp, dlm.stDialogs.Count(),
                                SipUaDlmTimeoutHandler);
    case SipUaInitPhase::Backup:
      SipBackupRegBlock(SipBackupModule::Dialog, ua.usUaCxtId, dlm.stDialogs.Count(), dlm.stDialogs.List());
      // Refused where the application has already set them.
      for (const SipSoftConfig id : kBackupSwitches) SipLmSetSoftConfigPara(id, 0);
      return kOk;
    default: return kOk;
  }
}

void SipUaDlmCxtDeInit(SipUaObj& ua, SipUaDeInitPhase phase) {
  switch (phase) {
    case SipUaDeInitPhase::Begin: return;
    case SipUaDeInitPhase::LiveObjects: return SipUaDlmDeleteAllDialogs(ua, kShutDownSite);
    case SipUaDeInitPhase::Timers: return SS_FreeReltimerGrp(SipComponent::UserAgent, ua.pstDlmCxt->hdlTimerGrp);
    case SipUaDeInitPhase::Memory: return Free(ua);
  }
}

#include "ua/core/life_cycle.h"

#include "ua/core/connections.h"
#include "ua/core/features.h"
#include "ua/core/interfaces.h"
#include "ua/core/log.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/life_cycle.h"

uint16_t SIP_UA_CONTEXT_NUMBER = 0;
SipUaObj* SIP_UA_OBJ_LIST = nullptr;

namespace {

constexpr uint32_t kLogFileId = 166;

uint32_t Configure(const SipUaComMandCfg* config) {
  SIP_UA_CONTEXT_NUMBER = 0;
  SIP_UA_OBJ_LIST = nullptr;
  SipUaClearInterfaces();
  gSipUaFeatureFns = {};
  SipUaInstallAllFeatures();
  UA_REFUSE_IF(kSipNoContext, config == nullptr, kSipBadArgument, "pstPara = %p", ua::Ptr(config));
  return SipUaComMandConfig(config);
}

uint32_t AllocateContexts() {
  SIP_UA_OBJ_LIST = SipMmNew<SipUaObj>(&gSipSysStaticMemCp, SIP_UA_CONTEXT_NUMBER);
  if (SIP_UA_OBJ_LIST == nullptr) {
    UA_LOG_NO_MEMORY(kSipNoContext);
    return kSipNoMemory;
  }
  for (uint16_t context = 0; context < SIP_UA_CONTEXT_NUMBER; ++context) SIP_UA_OBJ_LIST[context].usUaCxtId = context;
  return kOk;
}

uint32_t RegisterBackupModules() {
  if (!gSipUaFeatureFns.bBackup) return kOk;
  for (const SipUaComponentFns& component : {gSipUaFeatureFns.stSsm, gSipUaFeatureFns.stSum}) {
    if (component.bEnabled && component.pfnBackupRegModule != nullptr) component.pfnBackupRegModule();
  }
  SipUaDlmBackupRegModule();
  return kOk;
}

uint32_t InitComponents(SipUaObj& ua, SipUaInitPhase phase) {
  UA_REFUSE_IF(ua, !ua.bIsConfigured, kSipBadArgument);
  for (const SipUaComponentFns& component : {gSipUaFeatureFns.stSsm, gSipUaFeatureFns.stSum, gSipUaFeatureFns.stDim}) {
    if (component.bEnabled) UA_TRY(ua, component.pfnCxtInit(ua, phase));
  }
  UA_TRY(ua, SipUaDlmCxtInit(ua, phase));
  return SipUaUtilCxtInit(ua, phase);
}

}  // namespace

uint32_t SipUaComInit(SipUaInitPhase phase, const SipUaComMandCfg* config) {
  switch (phase) {
    case SipUaInitPhase::Configure: return Configure(config);
    case SipUaInitPhase::Allocate: return AllocateContexts();
    case SipUaInitPhase::Backup: return RegisterBackupModules();
    default: return kOk;
  }
}

uint32_t SipUaCxtInit(uint16_t context, SipUaInitPhase phase, const SipUaCxtPara& parameters) {
  SipUaObj* ua = SipUaFindObj(context);
  UA_REFUSE_IF(context, ua == nullptr, kSipBadArgument, "usUaCtxId = %u", context);
  switch (phase) {
    case SipUaInitPhase::Begin: return kOk;
    case SipUaInitPhase::Configure:
      UA_REFUSE_IF(context, parameters.pstMandCfg == nullptr, kSipBadArgument, "pstPara = %p", ua::Ptr(&parameters));
      return SipUaCxtMandConfig(context, parameters.pstMandCfg);
    case SipUaInitPhase::Options:
      if (parameters.pstOptCfg != nullptr) SIP_TRY(SipUaCxtOptConfig(context, parameters.pstOptCfg));
      return parameters.pstAdvCfg != nullptr ? SipUaCxtAdvConfig(context, parameters.pstAdvCfg) : kOk;
    default: return InitComponents(*ua, phase);
  }
}

void SipUaCxtDeInit(uint16_t context, SipUaDeInitPhase phase) {
  SipUaObj* ua = SipUaFindObj(context);
  if (ua == nullptr) return;
  if (phase == SipUaDeInitPhase::Memory) ua->bIsConfigured = false;
  if (ua->pstSsmCxt != nullptr) gSipUaFeatureFns.stSsm.pfnCxtDeInit(*ua, phase);
  if (ua->pstSumCxt != nullptr) gSipUaFeatureFns.stSum.pfnCxtDeInit(*ua, phase);
  if (ua->pstDlmCxt != nullptr) SipUaDlmCxtDeInit(*ua, phase);
  if (ua->pstDimCxt != nullptr) gSipUaFeatureFns.stDim.pfnCxtDeInit(*ua, phase);
  if (ua->pstUtilCxt != nullptr) SipUaUtilCxtDeInit(*ua, phase);
  SipUaCxtFreeOptHdrs(*ua);
}

void SipUaComDeInit(SipUaDeInitPhase phase) {
  if (phase == SipUaDeInitPhase::LiveObjects) SipMmDelete(&gSipSysStaticMemCp, SIP_UA_OBJ_LIST);
}

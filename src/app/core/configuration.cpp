// The host's changes to the configuration of a running library.

#include <ucsip/config.h>

#include "app/core/global.h"
#include "app/core/life_cycle.h"
#include "app/core/manager_pool.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "transport/link_manager/account_hosts.h"

namespace {

constexpr uint32_t kForceLineClear = 1;

// Valid lines run from 0 to SIP_D_MAX_LINE - 1. The caller passes its own __func__, so that the
// log names the API function and not this helper.
uint32_t CheckLineRecord(const char* function, uint32_t line, const void* record, const char* recordName) {
  if (line >= SIP_D_MAX_LINE) {
    HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, "ulLineid[id=0x%x] is invalid!", line);
    return SIP_E_ERR_PARAM;
  }
  if (record == nullptr) {
    HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, "QEM_NULL_PTR == %s", recordName);
    return SIP_E_ERR_PARAM;
  }
  return kOk;
}

}  // namespace

uint32_t SIP_SetAccount(uint32_t ulLineId, const SipAccount* pstAccount, uint32_t ulForce) try {
  APP_ENTRY;
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  SIP_TRY(CheckLineRecord(__func__, ulLineId, pstAccount, "pstAccount"));
  // Just the value 1 clears; 2, for one, leaves the lists alone. The lists go before the record is
  // overwritten, so the account in the configuration is still the old one while they are freed.
  if (ulForce == kForceLineClear) {
    APP_LOG_DEBUG("force destroy dim sub reg list!");
    SipMngFreeLineDimList(ulLineId);
    SipMngFreeLineSubList(ulLineId);
    SipMngFreeLineRegList(ulLineId);
  }
  SipAccount& account = SipMngConfig().astAccount[ulLineId];
  account = *pstAccount;
  // Comes after the copy, as it is given the stored account.
  SipSetHllmServerHost(ulLineId, account);
  return kOk;
}
HOST_CATCH

uint32_t SIP_SetSGNINFO(uint32_t ulLineId, const SipSgnInfo* pstSgnInfo) {
  APP_ENTRY;
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  if (ulLineId >= SIP_D_MAX_LINE || pstSgnInfo == nullptr) {
    APP_LOG_ERROR("param is error, ulLineId = 0x%x", ulLineId);
    return SIP_E_ERR_PARAM;
  }
  // Runs while the configuration still holds the line's former record; the new one is seen through
  // the pointer alone.
  SIP_ReconfigAllowCfg(pstSgnInfo);
  SipMngConfig().astSgnInfo[ulLineId] = *pstSgnInfo;
  return kOk;
}

uint32_t SIP_SetSGNMNR(uint32_t ulLineId, const SipSgnMnr* pstSignalManner) {
  APP_ENTRY;
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  SIP_TRY(CheckLineRecord(__func__, ulLineId, pstSignalManner, "pstSignalManner"));
  SipMngConfig().astSgnMnr[ulLineId] = *pstSignalManner;
  return kOk;
}

uint32_t SIP_SetSRVMNR(uint32_t ulLineId, const SipSrvMnr* pstServiceManner) {
  APP_ENTRY;
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  SIP_TRY(CheckLineRecord(__func__, ulLineId, pstServiceManner, "pstServiceManner"));
  SipMngConfig().astSrvMnr[ulLineId] = *pstServiceManner;
  return kOk;
}

uint32_t SIP_SetLBSCfg(uint32_t bIsTakeLBS, const char* pcAccessDomain1, const char* pcAccessDomain2,
                       const char* pcSoftwareName) {
  APP_ENTRY;
  // Both domains are needed, and this test comes before the first write, so a refused call leaves
  // the old settings whole. The software name is optional: null keeps the one stored earlier.
  if (pcAccessDomain1 == nullptr || pcAccessDomain2 == nullptr) {
    APP_LOG_ERROR("param error!");
    return SIP_E_ERR_PARAM;
  }
  SipLbsCfg& location = SipMngConfig().stLbsCfg;
  location.bIsTakeLBS = bIsTakeLBS;
  CopyText(location.aszAccessDomain1, pcAccessDomain1);
  CopyText(location.aszAccessDomain2, pcAccessDomain2);
  if (pcSoftwareName != nullptr) CopyText(location.aszSoftwareName, pcSoftwareName);
  return kOk;
}

uint32_t SIP_SetNetworkingEnvironment(uint32_t ulValue) {
  APP_ENTRY_OR(0);
  APP_LOG_DEBUG("ulNetworkingEnvironment: %u", ulValue);
  // Returns the value stored, not a result code. A value above the last known one is replaced:
  // SIP_E_NETWORK_LAST + 1 stores and returns SIP_E_NETWORK_DEFAULT.
  return SipMngConfig().ulNetworkingEnvironment =
             ulValue <= SIP_E_NETWORK_LAST ? ulValue : uint32_t{SIP_E_NETWORK_DEFAULT};
}

uint32_t SIP_SetNotify180Instead(uint32_t ulValue) {
  APP_ENTRY;
  SipMngConfig().bNotify180Instead = ulValue;
  return kOk;
}

uint32_t SIP_SetPreOpenChanEnable(uint32_t ulValue) {
  APP_ENTRY_OR(0);
  // Gives back the field after the assignment, so a 1 here is the setting and not a failure.
  return SipMngConfig().bPreOpenChan = ulValue;
}

uint32_t SIP_SetPreventAttackEnable(uint32_t ulValue) {
  APP_ENTRY_OR(0);
  return SipMngConfig().bPreventAttack = ulValue;
}

uint32_t SIP_ReConfigSipCfg(const SipInitCfg* pstInitCfg) {
  APP_ENTRY;
  if (pstInitCfg == nullptr) {
    APP_LOG_ERROR("param is null!");
    return SIP_E_ERR_PARAM;
  }
  // Replaces the whole record that the setters above fill piece by piece; what they stored is lost
  // unless pstInitCfg repeats it.
  SipMngConfig() = *pstInitCfg;
  return kOk;
}

uint32_t SIP_GetLocalAddrInfo(SipLocalAddrCfg* pstLocalAddrCfg) {
  APP_ENTRY;
  // A null pointer is no error: nothing is written and the result is kOk.
  if (pstLocalAddrCfg != nullptr) *pstLocalAddrCfg = SipMngConfig().stLocalAddrCfg;
  return kOk;
}

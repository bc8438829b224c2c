// The host's functions for a line's registration.

#include <ucsip/registration.h>

#include <vector>

#include "app/call/api/entry.h"
#include "app/core/global.h"
#include "app/core/life_cycle.h"
#include "app/core/local_address.h"
#include "app/core/manager_pool.h"
#include "app/registration/contact.h"
#include "app/registration/instances.h"
#include "app/registration/machine.h"
#include "app/registration/parallel.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

static_assert(sizeof(SipServerEntry) == 258);

namespace {

uint32_t CheckLine(uint32_t line, const char* function = __builtin_FUNCTION()) {
  if (line < SIP_D_MAX_LINE) return kOk;
  HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, "SIP_D_MAX_LINE <= ulLineId, ulLineId = %u", line);
  return SIP_E_ERR_PARAM;
}

SipManager* LineRegistration(uint32_t line) { return SipMngFind(SipGetLineRegInstance(line, 0)); }

uint32_t NoRegistration(const char* function = __builtin_FUNCTION()) {
  HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, "ulTmpId is invalid, ulTmpId = %u", kSipNoManager);
  return SIP_E_ERR_NOT_REGISTERED;
}

SipManager* ReuseOrAssign(uint32_t line) {
  SipManager* manager = SipRegRunningInstance(line, 0);
  if (manager == nullptr) return SipMngAssignManager(line, SipMngType::Registration);
  APP_LOG_DEBUG("used the old manger!");
  SipMngUpdateContactPort(manager->ulId, SipChooseLocalPort(SipMngConfig().astSrvMnr[line].enTransport));
  return manager;
}

uint32_t SipRegister(uint32_t line) {
  const std::vector<uint8_t> servers = SipDRGetServerCfgInfo(line);
  const uint8_t first = servers.empty() ? kSipNoServer : servers.front();
  for (uint8_t index = 0; index < first; ++index) APP_LOG_DEBUG("the server[%d] is blank", index);
  if (servers.empty()) {
    APP_LOG_ERROR("(SIP_E_SERVERTYPE_LOCAL +1) == i");
    return SIP_E_ERR_PARAM;
  }
  SipManager* manager = ReuseOrAssign(line);
  if (manager == nullptr) {
    APP_LOG_ERROR("SipMngAssignManager fail, Error = %u", kFailed);
    return SIP_E_ERR_NO_MEMORY;
  }
  CopyText(manager->stAccount.aszAuthName, TextOf(SipMngConfig().astAccount[line].aszAuthName));
  manager->ucSvrIndex = first;
  return SipRegRequest(*manager);
}

// A line whose every registration has failed has nothing to withdraw: its retries end, with no report, and the host
// hears that it was not registered.
bool EndFailedRegistrations(uint32_t line) {
  std::vector<SipManager*> failed;
  for (uint32_t index = 0; index < SIP_D_MAX_SERVER; ++index) {
    SipManager* manager = SipRegRunningInstance(line, index);
    if (manager == nullptr) continue;
    if (manager->stRegisterManager.enRegState != SIP_E_REG_STATE_UNREGISTERED) return false;
    failed.push_back(manager);
  }
  for (SipManager* manager : failed) SipMngDeposeManager(*manager);
  return !failed.empty();
}

uint32_t SipUnregister(uint32_t line, bool force) {
  SipManager* manager = LineRegistration(line);
  return manager != nullptr ? SipUnregRequest(*manager, force) : NoRegistration();
}

SipRegState SipGetLineRegState(uint32_t line, uint32_t* serverIndex) {
  const SipManager* manager = LineRegistration(line);
  if (manager == nullptr) return SIP_E_REG_STATE_NONE;
  APP_LOG_DEBUG("Get the regins ulLineId = 0x%x, ulInsId = 0x%x", line, manager->ulId);
  if (serverIndex != nullptr) *serverIndex = manager->ucSvrIndex;
  return manager->stRegisterManager.enRegState;
}

bool IsRegistered(const SipManager& manager) {
  return manager.stRegisterManager.enRegState == SIP_E_REG_STATE_REGISTERED;
}

uint32_t WriteLocalAddress(const SipManager& manager, char* buffer, uint32_t size) {
  if (buffer == nullptr) return SIP_E_ERR_PARAM;
  return CopyText({buffer, size}, SipAddrText(manager.stLocalAddr)) ? kOk : kFailed;
}

}  // namespace

uint32_t SIP_Register(uint32_t ulLineId) try {
  APP_ENTRY;
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  SIP_TRY(CheckLine(ulLineId));
  return SipMngIsParallelLine(ulLineId) ? SipDRRegister(ulLineId) : SipRegister(ulLineId);
}
HOST_CATCH

uint32_t SIP_Unregister(uint32_t ulLineId, uint32_t ulForce) try {
  APP_ENTRY;
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  SIP_TRY(CheckLine(ulLineId));
  if (EndFailedRegistrations(ulLineId)) return NoRegistration();
  return (SipMngIsParallelLine(ulLineId) ? SipDRUnregister : SipUnregister)(ulLineId, ulForce != 0);
}
HOST_CATCH

uint32_t SIP_GetLineRegState(uint32_t ulLineId, uint32_t* pulRegState, uint32_t* pulSvrIndex) try {
  APP_ENTRY;
  SIP_TRY(CheckLine(ulLineId));
  if (pulRegState == nullptr) {
    APP_LOG_ERROR("param error!");
    return kFailed;
  }
  *pulRegState = (SipMngIsParallelLine(ulLineId) ? SipDRGetLineRegState : SipGetLineRegState)(ulLineId, pulSvrIndex);
  return kOk;
}
HOST_CATCH

uint32_t SIP_GetLineCurrentServer(uint32_t ulLineId, SipServerEntry* pstServer) {
  APP_ENTRY;
  if (pstServer != nullptr) return SipGetLineCurrentServer(ulLineId, *pstServer);
  APP_LOG_ERROR("QEM_NULL_PTR == pstCurrentServer");
  return SIP_E_ERR_PARAM;
}

uint32_t SIP_SetRegRefreshFlag(uint32_t ulLineId) {
  APP_ENTRY;
  SIP_TRY(CheckLine(ulLineId));
  if (SipManager* manager = LineRegistration(ulLineId)) {
    manager->stRegisterManager.ucRegRefreshFlag = true;
    APP_LOG_DEBUG("ucRegRefreshFlag:%u", manager->stRegisterManager.ucRegRefreshFlag);
  }
  return kOk;
}

uint32_t SIP_GetRegRefreshFlag(uint32_t ulLineId, uint8_t* pucFlag) {
  APP_ENTRY;
  SIP_TRY(CheckLine(ulLineId));
  if (pucFlag == nullptr) return SIP_E_ERR_PARAM;
  if (const SipManager* manager = LineRegistration(ulLineId)) {
    *pucFlag = manager->stRegisterManager.ucRegRefreshFlag;
    APP_LOG_DEBUG("ucRegRefreshFlag:%u", *pucFlag);
  }
  return kOk;
}

uint32_t SIP_StartRefreshRegister(uint32_t ulLineId) try {
  APP_ENTRY;
  SIP_TRY(CheckLine(ulLineId));
  SipManager* manager = SipRegRunningInstance(ulLineId, 0);
  if (manager == nullptr) return NoRegistration();
  if (IsRegistered(*manager)) SipRegRequest(*manager);
  return kOk;
}
HOST_CATCH

uint32_t SIP_StopRefreshRegister(uint32_t ulLineId) {
  APP_ENTRY;
  SIP_TRY(CheckLine(ulLineId));
  const SipManager* manager = SipRegRunningInstance(ulLineId, 0);
  if (manager == nullptr) return NoRegistration();
  if (IsRegistered(*manager)) SipStopTimer(manager->pstRefreshTimer);
  return kOk;
}

uint32_t SIP_RegCfgUpdate(uint32_t ulLineId) try {
  APP_ENTRY;
  if (ulLineId >= SIP_D_MAX_LINE) {
    APP_LOG_ERROR("SIP_D_MAX_LINE <= ulSipAccountID, ulSipAccountID = %u", ulLineId);
    return SIP_E_ERR_PARAM;
  }
  SipMngForEachOnLine(SipMngType::Registration, ulLineId, [](SipManager& manager) {
    manager.stAccount = SipMngConfig().astAccount[manager.Line()];
    manager.stRegisterManager.ulRegExpire = manager.stAccount.ulRegExpires;
    manager.stRegisterManager.ulRetryTimeLen = manager.stAccount.ulRegRetryTime;
  });
  return kOk;
}
HOST_CATCH

uint32_t SIP_GetAccountLocalIPStr(uint32_t ulLineId, char* pcBuffer, uint32_t ulSize) try {
  APP_ENTRY;
  SIP_TRY(CheckLine(ulLineId));
  if (const SipManager* manager = SipMngFind(SipGetLinePriorityRegInstance(ulLineId))) {
    return WriteLocalAddress(*manager, pcBuffer, ulSize);
  }
  APP_LOG_ERROR("not regist now!");
  return SIP_E_ERR_NOT_REGISTERED;
}
HOST_CATCH

uint32_t SIP_GetConnLocalIPStr(uint32_t ulConnectionId, char* pcBuffer, uint32_t ulSize) try {
  APP_ENTRY;
  if (const SipManager* call = SipDiaFindCall(ulConnectionId)) return WriteLocalAddress(*call, pcBuffer, ulSize);
  APP_LOG_ERROR("session is invalid[%x]!", ulConnectionId);
  return SipMngDeadIdResult(ulConnectionId);
}
HOST_CATCH

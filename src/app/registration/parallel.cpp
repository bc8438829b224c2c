#include "app/registration/parallel.h"

#include <algorithm>
#include <utility>

#include "app/core/global.h"
#include "app/core/manager_pool.h"
#include "app/registration/instances.h"
#include "app/registration/machine.h"
#include "app/registration/reports.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "platform/util/number.h"

namespace {

void SipDRSetRegFlagWithIndex(uint32_t line, uint8_t index, SipServerFlag flag) {
  SipMngLine(line).aenServerFlag[index] = flag;
}

// Returns whether that changed it.
bool SipDRSetRegFlag(const SipManager& manager, SipServerFlag flag) {
  return std::exchange(SipMngLine(manager.Line()).aenServerFlag[manager.ucSvrIndex], flag) != flag;
}

// Whether every configured server has it.
bool SipDRGetNotifyFlag(uint32_t line, SipServerFlag flag) {
  return std::ranges::all_of(SipDRGetServerCfgInfo(line),
                             [&](uint8_t index) { return SipMngLine(line).aenServerFlag[index] == flag; });
}

// kSipNoServer when none has it.
uint32_t FirstServerWith(uint32_t line, SipServerFlag flag) {
  const auto& flags = SipMngLine(line).aenServerFlag;
  return std::ranges::find(flags, flag) - flags.begin();
}

uint32_t SipDRGetRegisteredSrv(uint32_t line) {
  const uint32_t index = FirstServerWith(line, SipServerFlag::Registered);
  if (index == kSipNoServer) APP_LOG_ERROR("SipDRGetRegisteredSrv: can't find registered srv!");
  return index;
}

uint8_t SipDRGetFristAvailableServer(uint32_t line) {
  const std::vector<uint8_t> servers = SipDRGetServerCfgInfo(line);
  if (!servers.empty()) return servers.front();
  APP_LOG_ERROR("no available server");
  return 0;
}

void LogFlags(const char* label, uint32_t line) {
  const auto [first, second, third, fourth, fifth] = SipMngLine(line).aenServerFlag;
  APP_LOG_DEBUG("%s %u.%u.%u.%u.%u", label, Number(first), Number(second), Number(third), Number(fourth),
                Number(fifth));
}

// Null, and logged, when the manager's server has none.
const SipManager* InstanceOf(const SipManager& manager) {
  const SipManager* instance = SipMngFind(SipGetLineRegInstance(manager.Line(), manager.ucSvrIndex));
  if (instance == nullptr) APP_LOG_ERROR("invalid id:%#08x<->%#08x!", manager.ulId, kSipNoManager);
  return instance;
}

// Away from the first server, every change of any server is reported as a move.
void ReportCurrentServer(const SipManager& manager) {
  const uint32_t registered = SipDRGetRegisteredSrv(manager.Line());
  if (registered == kSipNoServer) return;
  const uint32_t previous = std::exchange(SipMngLine(manager.Line()).ulCurrentServer, registered);
  if (registered != 0 || previous != 0) SipMngRegSerChangedProc(manager);
}

struct MergedResult {
  bool bChanged;  // This server's flag.
  bool bNotify;   // The line has got its first registration, or lost its last.
};

MergedResult MergeRegisterResult(SipManager& manager, bool succeeded) {
  const uint32_t line = manager.Line();
  const bool isRetry = std::exchange(manager.stRegisterManager.ucRetryFromFailed, false);
  if (!succeeded) {
    const bool changed = SipDRSetRegFlag(manager, SipServerFlag::Failed);
    return {changed, !isRetry && SipDRGetNotifyFlag(line, SipServerFlag::Failed)};
  }
  const bool isFirst = FirstServerWith(line, SipServerFlag::Registered) == kSipNoServer;
  if (isFirst) APP_LOG_INFO("Notify Regsuss![%u]", line);
  return {SipDRSetRegFlag(manager, SipServerFlag::Registered), isFirst};
}

// Whether the host hears of it: of the last success, or of the first refusal.
bool MergeUnregisterResult(const SipManager& manager, bool succeeded) {
  const uint32_t line = manager.Line();
  const bool noneRefused = FirstServerWith(line, SipServerFlag::UnregisterFailed) == kSipNoServer;
  SipDRSetRegFlag(manager, succeeded ? SipServerFlag::Unregistered : SipServerFlag::UnregisterFailed);
  if (succeeded) LogFlags("1RegFlag", line);
  LogFlags("5RegFlag", line);
  return succeeded ? SipDRGetNotifyFlag(line, SipServerFlag::Unregistered) : noneRefused;
}

using ServerStates = std::array<SipRegState, SIP_D_MAX_SERVER>;

// Of servers of which none is registered. One without a state of its own takes that of the last.
SipRegState MergeStates(ServerStates states) {
  std::ranges::replace(states, SIP_E_REG_STATE_NONE, SipRegState{states.back()});
  if (std::ranges::count(states, SIP_E_REG_STATE_UNREGISTERING) != 0) return SIP_E_REG_STATE_UNREGISTERING;
  return std::ranges::count(states, states.front()) == SIP_D_MAX_SERVER ? states.front() : SIP_E_REG_STATE_NONE;
}

}  // namespace

std::vector<uint8_t> SipDRGetServerCfgInfo(uint32_t line) {
  std::vector<uint8_t> servers;
  for (uint8_t index = 0; index < SIP_D_MAX_SERVER; ++index) {
    if (SipMngConfig().astAccount[line].astServer[index].szDomain[0] != '\0') servers.push_back(index);
  }
  return servers;
}

uint32_t SipDRRegister(uint32_t line) {
  bool started = false;
  for (const uint8_t index : SipDRGetServerCfgInfo(line)) {
    SipManager* manager = SipRegRunningInstance(line, index);
    if (manager == nullptr) manager = SipMngAssignManager(line, SipMngType::Registration);
    if (manager == nullptr) {
      APP_LOG_ERROR("SipDRRegister: SipMngAssignManager fail, Error = %u", kFailed);
      return SIP_E_ERR_NO_MEMORY;
    }
    manager->ucSvrIndex = index;
    started |= SipRegRequest(*manager) == kOk;
    SipDRSetRegFlagWithIndex(line, index, SipServerFlag::Registering);
  }
  return started ? kOk : kFailed;
}

uint32_t SipDRUnregister(uint32_t line, bool force) {
  // First, since a server that has failed is unregistered at once, and may be the last that the report waits for.
  for (uint8_t index = 0; index < SIP_D_MAX_SERVER; ++index) {
    if (SipRegRunningInstance(line, index) == nullptr)
      SipDRSetRegFlagWithIndex(line, index, SipServerFlag::Unregistered);
  }
  // A copy, since the host may register anew from inside that report.
  const auto instances = SipMngLine(line).aulRegInstance;
  uint32_t result = kOk;
  for (const uint32_t id : instances) {
    if (SipManager* manager = SipMngFind(id)) result = SipUnregRequest(*manager, force);
  }
  return result;
}

SipRegState SipDRGetLineRegState(uint32_t line, uint32_t* serverIndex) {
  ServerStates states{};
  SipRegState state = SIP_E_REG_STATE_NONE;
  for (uint32_t index = SipDRGetFristAvailableServer(line); index < SIP_D_MAX_SERVER; ++index) {
    if (const SipManager* manager = SipMngFind(SipGetLineRegInstance(line, index))) {
      state = manager->stRegisterManager.enRegState;
      APP_LOG_DEBUG("SipDRGetLineRegState: ulLineId = 0x%x, ulInsId = 0x%x, enRegState = 0x%x\n", line, manager->ulId,
                    state);
    }
    if (state == SIP_E_REG_STATE_REGISTERED) {
      if (serverIndex != nullptr) *serverIndex = index;
      return state;
    }
    states[index] = state;
  }
  return MergeStates(states);
}

uint32_t SipDRRegisterResultProc(SipManager& manager, uint32_t result, bool isRefresh) {
  const uint32_t id = manager.ulId;
  const uint32_t line = manager.Line();
  APP_LOG_INFO("reg result :%#08x :%u. isRefresh[%d]", id, result, isRefresh);
  if (manager.ulSilentRelease) {
    APP_LOG_WARNING("retired manager id:%#08x!", id);
    return kOk;
  }
  const SipManager* instance = InstanceOf(manager);
  if (instance == nullptr) return kFailed;
  const uint32_t instanceId = instance->ulId;

  const bool succeeded = result == SIP_E_REG_RESULT_OK;
  const MergedResult merged = MergeRegisterResult(manager, succeeded);
  if (merged.bChanged) ReportCurrentServer(manager);
  if (manager.ulId != id) return kOk;

  if (instanceId != id) {
    if (!instance->ulSilentRelease && instance->stRegisterManager.enRegState == SIP_E_REG_STATE_REGISTERED) {
      APP_LOG_WARNING("live valid id:%#08x<->%#08x!", id, instanceId);
      return kOk;
    }
    if (succeeded) SipSetLineRegInstance(line, manager.ucSvrIndex, id);
  }
  if (!merged.bNotify || (isRefresh && succeeded)) return kOk;
  if (instanceId == id) APP_LOG_INFO("Notify RegState![%u],result[%u]", line, result);
  return HostNotify(&SipCallFnS::pfnRegisterResult, line, result, nullptr);
}

uint32_t SipDRUnregisterResultProc(SipManager& manager, uint32_t result) {
  APP_LOG_INFO("unreg result :%#08x :%u.", manager.ulId, result);
  const SipManager* instance = InstanceOf(manager);
  if (instance == nullptr) return kFailed;
  const bool notify = MergeUnregisterResult(manager, result == kOk);
  if (instance != &manager) return kOk;

  if (result == kOk) SipClearLineRegInstance(manager);
  if (manager.ulSilentRelease) {
    APP_LOG_ERROR("retired manager id:%#08x!", manager.ulId);
    return kOk;
  }
  return notify ? HostNotify(&SipCallFnS::pfnUnregisterResult, manager.Line(), result) : kOk;
}

#include "app/registration/reports.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "app/core/global.h"
#include "app/registration/instances.h"
#include "app/registration/parallel.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "platform/crypto/base64.h"
#include "platform/os/address.h"

static_assert(offsetof(SipForceUnregInfo, aucAddr) == 5);

namespace {

uint32_t SipMngUnregisterResultProc(SipManager& manager, uint32_t result) {
  APP_LOG_INFO("unreg result :%#08x :%u.", manager.ulId, result);
  const uint32_t instance = SipGetLineRegInstance(manager.Line(), 0);
  if (instance == kSipNoManager) {
    APP_LOG_ERROR("invalid id:%#08x<->%#08x!", manager.ulId, instance);
    return kFailed;
  }
  if (instance != manager.ulId) return kOk;
  if (result == kOk) SipClearLineRegInstance(manager);
  if (manager.ulSilentRelease) {
    APP_LOG_WARNING("retired manager id:%#08x!", manager.ulId);
    return kOk;
  }
  return HostNotify(&SipCallFnS::pfnUnregisterResult, manager.Line(), result);
}

// A big-endian word that is 1 for a kick-off; then the address type and the address.
std::optional<SipForceUnregInfo> ReadForceUnregBody(std::string_view bytes) {
  constexpr std::string_view kKickOff("\0\0\0\1", sizeof(uint32_t));
  SipForceUnregInfo info{};
  if (bytes.size() < kKickOff.size()) return std::nullopt;
  if (!bytes.starts_with(kKickOff)) {
    APP_LOG_DEBUG("not kick off!");
    return info;
  }
  bytes.remove_prefix(kKickOff.size());
  const size_t addressSize = bytes.starts_with(SIP_D_KICK_OFF_IPV4) ? kIpv4Size : kIpv6Size;
  if (bytes.size() <= addressSize) return std::nullopt;
  info.bKickOff = 1;
  info.ucAddrType = bytes.front();
  std::copy_n(bytes.begin() + 1, addressSize, info.aucAddr);
  APP_LOG_DEBUG("force unret [%u][%d]!", info.bKickOff, info.ucAddrType);
  return info;
}

}  // namespace

void SipRegReportResult(SipManager& manager, uint32_t result, bool ofRefresh) {
  if (SipMngIsParallelLine(manager.Line())) {
    if (const uint32_t answer = SipDRRegisterResultProc(manager, result, ofRefresh); answer != kOk) {
      APP_LOG_WARNING("SipDRRegisterResultProc fail! lRet:%#08x!", answer);
    }
  } else if (!std::exchange(manager.stRegisterManager.ucRetryFromFailed, false)) {
    if (const uint32_t answer = SipMngRegisterResultProc(manager, result, nullptr); answer != kOk) {
      APP_LOG_WARNING("SipMngRegisterResultProc fail! lRet:%#08x!", answer);
    }
  }
}

void SipRegReportUnregistered(SipManager& manager, uint32_t result) {
  (SipMngIsParallelLine(manager.Line()) ? SipDRUnregisterResultProc : SipMngUnregisterResultProc)(manager, result);
}

uint32_t SipMngRegisterResultProc(SipManager& manager, uint32_t result, const char* server) {
  manager.stRegisterManager.ucRetryFromFailed = false;
  const uint32_t answer = HostNotify(&SipCallFnS::pfnRegisterResult, manager.Line(), result, server);
  if (answer == kFailed) APP_LOG_ERROR("SipRegisterResultNotification fail! error: %#08x", answer);
  return answer;
}

uint32_t SipMngRegSerChangedProc(const SipManager& manager) {
  APP_LOG_INFO("SIPCREG id=0x%x, Notify App Switch server", manager.ulId);
  const uint32_t answer = HostNotify(&SipCallFnS::pfnRegServerChanged, manager.Line());
  if (answer == kFailed) APP_LOG_ERROR("SipRegSerChangedNotification fail! error: %#08x", answer);
  return answer;
}

uint32_t SipMngRegSupportConvene(const SipManager& manager, bool unsupported) {
  const uint32_t ulUnsupportConvene = unsupported;
  const uint32_t answer = HostNotify(&SipCallFnS::pfnRegSupportConvene, manager.Line(), &ulUnsupportConvene);
  if (answer != kOk) APP_LOG_ERROR("SipRegUnSupportedConevne fail! error: %#09x", answer);
  return answer;
}

uint32_t SipMngLogOutProc(uint32_t line) {
  const uint32_t answer = HostNotify(&SipCallFnS::pfnLogOut, line);
  if (answer == kFailed) APP_LOG_ERROR("SipLogOutNotification failed ! error code = %u\n", answer);
  return answer;
}

uint32_t SipIMSDisasterRecovryReRegister(uint32_t line, uint32_t parameter) {
  return HostNotify(&SipCallFnS::pfnReRegisterRequest, line, 0U, parameter);
}

uint32_t SipMngForceUnregProc(uint32_t id, std::string_view body) {
  const std::string decoded = JOV_BASE64Decode(body).value_or("");
  if (!decoded.empty()) {
    for (const char byte : decoded) APP_LOG_DEBUG("[%d]", byte);
    APP_LOG_DEBUG("notify body with base64!");
    body = decoded;
  } else {
    APP_LOG_ERROR("notify body maybe not base64!");
  }
  const std::optional<SipForceUnregInfo> info = ReadForceUnregBody(body);
  if (!info) {
    APP_LOG_ERROR("params error!");
    return kFailed;
  }
  return HostNotify(&SipCallFnS::pfnForceUnregister, SipMngLineOf(id), &*info);
}

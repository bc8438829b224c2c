#include "app/call/api/entry.h"

#include "app/core/manager_pool.h"
#include "host/log.h"

uint32_t SipDiaRefuseId(uint32_t id, SipDiaDeadId answer, const char* function) {
  switch (answer) {
    case SipDiaDeadId::NoConnection:
      HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, "ulConnectionId[id=%u] is invalid!", id);
      return SIP_E_ERR_NO_CONNECTION;
    case SipDiaDeadId::SessionBySlot:
      HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, "session is invalid[%x]!", id);
      return SipMngDeadIdResult(id);
    default:
      HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, "param is invalid [%u]!!", id);
      return SipMngDeadIdResult(id);
  }
}

SipManager* SipDiaFindCall(uint32_t id) {
  SipManager* call = SipMngFind(id, SipMngType::Call);
  return call != nullptr && !call->stDialogManager.bOverReported ? call : nullptr;
}

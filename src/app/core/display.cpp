// Questions about managers from the host's diagnostic console.

#include <ucsip/utility.h>

#include <cstdlib>
#include <optional>

#include "app/call/api/entry.h"
#include "app/core/life_cycle.h"
#include "app/core/manager_kind.h"
#include "app/core/manager_pool.h"
#include "app/registration/instances.h"
#include "host/log.h"
#include "platform/util/format.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

// An id without a manager still yields text, which SIP_DisplayByCmd returns as a success.
std::string SipMngDisplay(uint32_t id) {
  const SipManager* manager = SipMngFind(id);
  if (manager == nullptr) return "Invaild Manager\r\n";
  const auto display = SipMngKindOf(manager->Type()).pfnDisplay;
  return FormatText("Network:TptConId=%u, timestamp=%u\r\n", manager->stSvrLink.ulTptConId,
                    manager->stSvrLink.ulLinkTimeStamp) +
         (display != nullptr ? display(*manager) : "");
}

// Nothing for a line that is not registered.
std::optional<std::string> Describe(uint32_t command, std::optional<uint32_t> argument) {
  // The argument is a manager id here, by default that of the newest dialog; for a registration it
  // is a line, by default 0.
  if (command == SIP_E_DISPLAY_CALL) return SipMngDisplay(argument.value_or(SipMngGetNewestDiaId()));
  // Unknown commands are answered in the text too, so they end in kOk.
  if (command != SIP_E_DISPLAY_REGISTRATION) return FormatText("Unknown cmd %u\r\n", command);
  const uint32_t registration = SipGetLinePriorityRegInstance(argument.value_or(0));
  if (registration == kSipNoManager) return std::nullopt;
  return SipMngDisplay(registration);
}

}  // namespace

uint32_t SIP_DisplayByCmd(uint32_t ulCmd, uint32_t ulArgc, const char* const* ppcArgv, char* pcBuffer,
                          uint32_t* pulLen) try {
  APP_ENTRY;
  APP_LOG_DEBUG("%x %x", ulCmd, ulArgc);
  // On entry *pulLen is the size of the buffer; on success it becomes the length of the text.
  if (pcBuffer == nullptr || pulLen == nullptr || *pulLen == 0) return SIP_E_ERR_PARAM;
  std::optional<uint32_t> argument;
  if (ulArgc != 0) {
    if (ppcArgv == nullptr || ppcArgv[0] == nullptr) return SIP_E_ERR_PARAM;
    // Only the first argument counts. Parsing stops at the first character that is no digit: 12ab
    // gives 12, and abc gives 0.
    argument = std::strtoul(ppcArgv[0], nullptr, 10);
  }
  const std::optional<std::string> text = Describe(ulCmd, argument);
  if (!text) {
    APP_LOG_ERROR("param is invalid!");
    return SIP_E_ERR_PARAM;
  }
  // The length is measured on the buffer afterwards, so it counts what was stored there and not
  // the full text.
  CopyText({pcBuffer, *pulLen}, *text);
  *pulLen = std::strlen(pcBuffer);
  return kOk;
}
HOST_CATCH

uint32_t SIP_ConnectionIsExist(uint32_t ulConnectionId) {
  APP_ENTRY_OR(0);
  // The kind is read from the id itself, and calls are looked up through SipDiaFindCall instead of
  // SipMngFind.
  const bool isCall = SipMngTypeOf(ulConnectionId) == SipMngType::Call;
  if ((isCall ? SipDiaFindCall(ulConnectionId) : SipMngFind(ulConnectionId)) != nullptr) return 1;
  APP_LOG_ERROR("session is invalid[%x]!", ulConnectionId);
  return 0;
}

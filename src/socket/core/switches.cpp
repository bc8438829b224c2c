#include "socket/core/switches.h"

#include "socket/core/log.h"

namespace {

using zant::Switch;
using zant::SwitchOf;

constexpr int kSetCommand = 2;

struct HelpRow {
  const char* pcName;
  int iNumber;
  const char* pcMeaning;
};

constexpr HelpRow kTypeHelp[] = {
    {"ZANT_DBG_TYPE_HELP", ZANT_DBG_TYPE_HELP, "Display this help information"},
    {"ZANT_DBG_TYPE_FUNC_TRACE", ZANT_DBG_TYPE_FUNC_TRACE, "Function tracing switches"},
    {"ZANT_DBG_TYPE_ERROR", ZANT_DBG_TYPE_ERROR, "Error info switch"},
    {"ZANT_DBG_TYPE_SOCKET_EVENT", ZANT_DBG_TYPE_SOCKET_EVENT, "Socket event info switch"},
    {"ZANT_DBG_TYPE_LOCKINFO_TRACE", ZANT_DBG_TYPE_LOCKINFO_TRACE, "LockInfo tracing switch"},
    {"ZANT_DBG_TYPE_ALL", ZANT_DBG_TYPE_ALL, "All switches"},
};

constexpr HelpRow kModuleHelp[] = {
    {"ZANT_DBG_LEVEL_HELP", ZANT_DBG_LEVEL_HELP, "Display this help information"},
    {"ZANT_DBG_LEVEL_SUI", ZANT_DBG_LEVEL_SUI, "Service-user interface"},
    {"ZANT_DBG_LEVEL_TLA", ZANT_DBG_LEVEL_TLA, "TLS"},
    {"ZANT_DBG_LEVEL_SOCKET", ZANT_DBG_LEVEL_SOCKET, "Socket layer"},
    {"ZANT_DBG_LEVEL_DB", ZANT_DBG_LEVEL_DB, "Socket database"},
    {"ZANT_DBG_LEVEL_SEND_RECV", ZANT_DBG_LEVEL_SEND_RECV, "Send and receive"},
    {"ZANT_DBG_LEVEL_ALL", ZANT_DBG_LEVEL_ALL, "All modules"},
};

uint8_t SetRange(Switch first, Switch last, uint8_t parameter) {
  const uint8_t value = parameter != 0;
  for (auto i = static_cast<uint8_t>(first); i <= static_cast<uint8_t>(last); ++i) SwitchOf(Switch{i}) = value;
  return value;
}

uint8_t Set(Switch which, uint8_t parameter) { return SetRange(which, which, parameter); }

void SetFunctionTrace(const uint8_t* content) {
  const uint8_t module = content[1];
  if (module == ZANT_DBG_LEVEL_ALL) {
    ZANT_SHOW("\r\n ZANT ALL Function tracing switch is set to: %d\n\r",
              SetRange(Switch::Sui, Switch::SendRecv, content[2]));
  } else if (module >= ZANT_DBG_LEVEL_SUI && module <= ZANT_DBG_LEVEL_SEND_RECV) {
    ZANT_SHOW("\r\n ZANT Function tracing switch of %d is set to: %d\n\r", module, Set(Switch{module}, content[2]));
  } else {
    zant::ShowTraceModuleHelp(kSetCommand);
  }
}

}  // namespace

void zant::ShowHelpEnd() { ZANT_SHOW("\r\n =================          END           ================== \r\n"); }

void zant::ShowSwitchTypeHelp(int command) {
  ZANT_SHOW("\r\n ============== ZANT dbug command %d help =================== ", command);
  for (const HelpRow& row : kTypeHelp) ZANT_SHOW("\r\n %-28s Para0 = %d : %s", row.pcName, row.iNumber, row.pcMeaning);
  ShowHelpEnd();
}

void zant::ShowTraceModuleHelp(int command) {
  ZANT_SHOW("\r\n ============== ZANT dbug command %d function tracing help =================== ", command);
  for (const HelpRow& row : kModuleHelp) {
    ZANT_SHOW("\r\n %-24s Para0 = %d, Para1 = %d : %s", row.pcName, ZANT_DBG_TYPE_FUNC_TRACE, row.iNumber,
              row.pcMeaning);
  }
  if (command == kSetCommand) ZANT_SHOW("\r\n Para2 = 0 : off, Para2 = 1 : on");
  ShowHelpEnd();
}

uint32_t ZantDebugSetDbgLevel(const uint8_t* pucContent) {
  switch (pucContent[0]) {
    case ZANT_DBG_TYPE_FUNC_TRACE: SetFunctionTrace(pucContent); break;
    case ZANT_DBG_TYPE_ERROR:
      ZANT_SHOW("\r\n ZANT dbug output error info switch is set to: %d\n\r", Set(Switch::Error, pucContent[1]));
      break;
    case ZANT_DBG_TYPE_SOCKET_EVENT:
      ZANT_SHOW("\r\n ZANT dbug socket event info switch is set to: %d\n\r", Set(Switch::SocketEvent, pucContent[1]));
      break;
    case ZANT_DBG_TYPE_DISPLAY_INFO:
      ZANT_SHOW("\r\n ZANT dbug ZANT_DBG_TYPE_FUNC_TRACE Param:Para1 = %d only for display info type!\n\r",
                pucContent[0]);
      break;
    case ZANT_DBG_TYPE_LOCKINFO_TRACE:
      ZANT_SHOW("\r\n ZANT LockInfo tracing switch is set to: %d\n\r", Set(Switch::LockInfo, pucContent[1]));
      break;
    case ZANT_DBG_TYPE_WARNING:
      ZANT_SHOW("\r\n ZANT dbug output warning info switch is set to: %d\n\r", Set(Switch::Warning, pucContent[1]));
      break;
    case ZANT_DBG_TYPE_ALL:
      ZANT_SHOW(
          "\r\n ZANT error info, warning infor,socket event info and ALL Function tracing switch isset to: %d\n\r",
          SetRange(Switch::Sui, Switch::Warning, pucContent[1]));
      break;
    default: zant::ShowSwitchTypeHelp(kSetCommand);
  }
  return zant::kSuccess;
}

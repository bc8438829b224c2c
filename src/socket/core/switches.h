// The debug command that sets the log switches.
#pragma once

#include <cstdint>

#include "socket/core/globals.h"

// The first byte of the command's content.
enum ZantDbgType : uint8_t {
  ZANT_DBG_TYPE_HELP = 0,
  ZANT_DBG_TYPE_FUNC_TRACE = 1,
  ZANT_DBG_TYPE_ERROR = 2,
  ZANT_DBG_TYPE_SOCKET_EVENT = 3,
  ZANT_DBG_TYPE_DISPLAY_INFO = 4,
  ZANT_DBG_TYPE_LOCKINFO_TRACE = 5,
  ZANT_DBG_TYPE_WARNING = 6,
  ZANT_DBG_TYPE_ALL = 255,
};

// The second byte, for function tracing.
enum ZantDbgLevel : uint8_t {
  ZANT_DBG_LEVEL_HELP = 0,
  ZANT_DBG_LEVEL_SUI = 1,
  ZANT_DBG_LEVEL_TLA = 2,
  ZANT_DBG_LEVEL_SOCKET = 3,
  ZANT_DBG_LEVEL_DB = 4,
  ZANT_DBG_LEVEL_SEND_RECV = 5,
  ZANT_DBG_LEVEL_ALL = 255,
};

// The content is {type, value}, or {ZANT_DBG_TYPE_FUNC_TRACE, module, value}. No byte beyond those is read.
uint32_t ZantDebugSetDbgLevel(const uint8_t* pucContent);

namespace zant {

// The help texts that setting and showing the switches share. `command` is the debug command's number.
void ShowSwitchTypeHelp(int command);
void ShowTraceModuleHelp(int command);

// The last line of every help text.
void ShowHelpEnd();

}  // namespace zant

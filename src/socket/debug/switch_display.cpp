// Showing the log switches.
#include "platform/util/number.h"
#include "socket/debug/displays.h"
#include "socket/debug/fields.h"

using namespace zant;

namespace {

// ShowSwitchBlock relies on the SUI module being the first row, because it prints that one
// together with the heading.
constexpr std::pair<Switch, const char*> kModules[] = {
    {Switch::Sui, "ZANT_DBG_LEVEL_SUI"},
    {Switch::Tla, "ZANT_DBG_LEVEL_TLA"},
    {Switch::Socket, "ZANT_DBG_LEVEL_SOCKET"},
    {Switch::Db, "ZANT_DBG_LEVEL_DB"},
    {Switch::SendRecv, "ZANT_DBG_LEVEL_SEND_RECV"},
};

constexpr std::pair<Switch, const char*> kOtherSwitches[] = {
    {Switch::Error, "ZANT_DBG_TYPE_ERROR"},
    {Switch::Warning, "ZANT_DBG_TYPE_WARNING"},
    {Switch::LockInfo, "ZANT_DBG_TYPE_LOCKINFO_TRACE"},
    {Switch::SocketEvent, "ZANT_DBG_TYPE_SOCKET_EVENT"},
};

// The options are split in two lists because ShowEverySwitch prints the socket event switch
// between them.
constexpr Field<ZantOptions> kOptionsBeforeEventSwitch[] = {
    ZANT_FIELD(ucUseEPollFlag),
    ZANT_FIELD(ucUseDevPollFlag),
    ZANT_FIELD(ucConfigUdpIgnoreDetectDuplicateConnCheck),
    ZANT_FIELD(ucConfigBufDataForSocketUnwrittableCase),
    ZANT_FIELD(ucConfigReturnZeroLenghtPayloadErrInUDPCase),
    ZANT_FIELD(ucConfigHandleSynRstInSingleTickInEpoll),
    ZANT_FIELD(ucConfigReturnNonBlockErrorForConnectionlessUDPSendto),
    ZANT_FIELD(ucConfigRecvAndReportAllRecvdDataInThatTick),
};

constexpr Field<ZantOptions> kOptionsAfterEventSwitch[] = {
    ZANT_FIELD(ucZantSctpWithFlag),
    ZANT_FIELD(ucConfigReportRecvdBytesUponAppReturnFailInRecvIndCallback),
};

// Prints the trace switch of one module, or of all of them for ZANT_DBG_LEVEL_ALL. A level that
// matches no row prints nothing, so callers sort out unknown levels first.
void ShowModules(uint8_t level) {
  for (const auto& [module, name] : kModules) {
    if (level != ZANT_DBG_LEVEL_ALL && level != Number(module)) continue;
    ZANT_SHOW("\r\n ZANT Function tracing switch of %-24s is: %d\n\r", name, SwitchOf(module));
  }
}

// Three cases: all modules, with a heading and a closing line; one module, with its line alone;
// and any other level, which gets the help.
void ShowFunctionTrace(uint8_t level) {
  if (level == ZANT_DBG_LEVEL_ALL) {
    ZANT_SHOW("\r\n ============== ZANT Function tracing switches =================== ");
    ShowModules(level);
    ShowHelpEnd();
  } else if (level >= ZANT_DBG_LEVEL_SUI && level <= ZANT_DBG_LEVEL_SEND_RECV) {
    ShowModules(level);
  } else {
    ShowTraceModuleHelp(ZANT_DBG_CMD_SHOW_DBG_LEVEL);
  }
}

// Shows one switch that is not a function trace. The display info type has no switch to show and
// gets a message instead, and an unknown type gets the help.
void ShowSwitch(uint8_t type) {
  switch (type) {
    case ZANT_DBG_TYPE_ERROR:
      return ZANT_SHOW("\r\n ZANT dbug output error info switch is: %d\n\r", SwitchOf(Switch::Error));
    case ZANT_DBG_TYPE_SOCKET_EVENT:
      return ZANT_SHOW("\r\n ZANT dbug socket event info switch is: %d\n\r", SwitchOf(Switch::SocketEvent));
    case ZANT_DBG_TYPE_DISPLAY_INFO:
      return ZANT_SHOW("\r\n ZANT dbug ZANT_DBG_TYPE_FUNC_TRACE Param:Para1 = %d only for display info type!\n\r",
                       type);
    case ZANT_DBG_TYPE_LOCKINFO_TRACE:
      return ZANT_SHOW("\r\n ZANT LockInfo tracing switch is: %d", SwitchOf(Switch::LockInfo));
    case ZANT_DBG_TYPE_WARNING:
      return ZANT_SHOW("\r\n ZANT dbug output warning info switch is: %d\n\r", SwitchOf(Switch::Warning));
    default: return ShowSwitchTypeHelp(ZANT_DBG_CMD_SHOW_DBG_LEVEL);
  }
}

// Puts together the modules, the single switches and the options that steer the module, in a fixed
// order.
void ShowEverySwitch() {
  ZANT_SHOW("\r\n ZANT Display all switch status:");
  ShowModules(ZANT_DBG_LEVEL_ALL);
  // The socket event switch is left out of this loop, since it is printed further down, between
  // the two lists of options.
  for (const uint8_t type : {ZANT_DBG_TYPE_ERROR, ZANT_DBG_TYPE_WARNING, ZANT_DBG_TYPE_LOCKINFO_TRACE}) {
    ShowSwitch(type);
  }
  ShowValue("ucUsePollFlag", gsZantDbSocketGlobal.ucUsePollFlag.load());
  ShowFields(Options(), kOptionsBeforeEventSwitch);
  ShowSwitch(ZANT_DBG_TYPE_SOCKET_EVENT);
  ShowFields(Options(), kOptionsAfterEventSwitch);
}

}  // namespace

void zant::ShowSwitchBlock() {
  ZANT_SHOW("\r\n ZANT_DBG_TYPE_FUNC_TRACE:\r\n     ZANT_DBG_LEVEL_SUI  = %d", SwitchOf(Switch::Sui));
  // Starts with the second row, as the heading above has already shown the first.
  for (const auto& [module, name] : std::span(kModules).subspan(1)) {
    ZANT_SHOW("\r\n     %s  = %d", name, SwitchOf(module));
  }
  // The switches are atomic, so their value is loaded before it is turned into a FieldValue.
  for (const auto& [which, name] : kOtherSwitches) ShowValue(name, SwitchOf(which).load());
}

// The first byte of the content is the type. The second, the level, is read only for function
// traces. The result is success even when the help was shown.
uint32_t ZantDebugDisplayDbgLevel(const uint8_t* pucContent) {
  if (pucContent[0] == ZANT_DBG_TYPE_FUNC_TRACE) {
    ShowFunctionTrace(pucContent[1]);
  } else if (pucContent[0] == ZANT_DBG_TYPE_ALL) {
    ShowEverySwitch();
  } else {
    ShowSwitch(pucContent[0]);
  }
  return kSuccess;
}

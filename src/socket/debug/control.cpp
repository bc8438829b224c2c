#include "socket/debug/control.h"

#include <array>
#include <cstring>

#include "socket/core/lock.h"
#include "socket/core/log.h"
#include "socket/debug/content.h"
#include "socket/debug/displays.h"
#include "socket/info/statistics.h"
#include "socket/tls/trace.h"

using namespace zant;

namespace {

uint32_t ZantDbgDisplayHelp() {
  ZANT_SHOW("\r\n ============== ZANT dbug command help =================== ");
  ZANT_SHOW("\r\n ZANT_DBG_CMD_HELP            = %u: Display this help information", ZANT_DBG_CMD_HELP);
  ZANT_SHOW("\r\n ZANT_DBG_CMD_SHOW_DBG_LEVEL  = %u: Display the dbug switch", ZANT_DBG_CMD_SHOW_DBG_LEVEL);
  ZANT_SHOW("\r\n ZANT_DBG_CMD_SET_DBG_LEVEL   = %u: Setup the dbug switch", ZANT_DBG_CMD_SET_DBG_LEVEL);
  ZANT_SHOW("\r\n ZANT_DBG_CMD_SHOW_DATA_TABLE = %u: Display ZANT global data table", ZANT_DBG_CMD_SHOW_DATA_TABLE);
  ZANT_SHOW("\r\n ZANT_DBG_CMD_SET_DATA_TABLE  = %u: Setup ZANT global data table", ZANT_DBG_CMD_SET_DATA_TABLE);
  ShowHelpEnd();
  return kSuccess;
}

uint32_t ShowLinkStatistics(const uint8_t* content) { return ZantDbgShowSocketStatInfo(DebugContent(content).Word()); }

uint32_t ClearLinkStatistics(const uint8_t* content) {
  return ZantStatisticClear(false, true, DebugContent(content).Word());
}

uint32_t ClearAllLinkStatistics() {
  uint32_t result = kSuccess;
  for (uint32_t id = 0; id < MaxSocketNum(); ++id) result |= ZantStatisticClear(false, true, id);
  return result;
}

struct TraceCommand {
  ZantDbgCommand command;
  uint32_t (*install)(uint32_t linkId, TlsObject* ssl, bool on);
  uint8_t ZantTlsTcb::*flag;
  const char* noContentText;
  const char* rangeText;
  const char* valueText;
  const char* failureText;
};

constexpr TraceCommand kHandshakeTrace = {
    ZANT_DBG_CMD_TLS_HANDSHAKE_TRACE,
    SetHandshakeTrace,
    &ZantTlsTcb::ucTlsHandShakeTrace,
    "ZANT : Input Null Ptr!ulCmd %u, pucContent %p\r\n",
    "ZANT : ulLinkId Beyond MaxSocketNum!ulSocketId %u,ulCommand %u\r\n",
    "ZANT : ucVal Input Error!ulSocketId %u,ulCommand %u,ucVal %d\r\n",
    "ZANT : ulLinkId %u, ulCommand %u,ucVal %d, pstSsl %p\r\n",
};

constexpr TraceCommand kMessageTrace = {
    ZANT_DBG_CMD_TLS_MESSAGE_TRACE,
    SetMessageTrace,
    &ZantTlsTcb::ucTlsMsgTrace,
    "ZANT : Input is Null Ptr!ulCmd %u, pucContent %p\r\n",
    "ZANT : ulLinkId is Beyond MaxSocketNum!ulSocketId %u,ulCommand %u\r\n",
    "ZANT : ucVal Error!ulLinkId %u,ulCommand %u,ucVal %d\r\n",
    "ZANT : ulLinkId Error!ulLinkId %u,ulCommand %u,ucVal %d\r\n",
};

template <typename... Arguments>
uint32_t Refuse(const char* text, const Arguments&... arguments) {
  ShowText(text, arguments...);
  return kFailure;
}

uint32_t RefuseUnusedLink(const ZantSocketInfo& link, ZantDbgCommand command, uint8_t value) {
  if (command == ZANT_DBG_CMD_TLS_HANDSHAKE_TRACE) {
    return Refuse("ZANT link is not set up!ulLinkId %u,ulCommand %u,ucIsValid %d,ulSocketId %u\r\n", IdOf(link),
                  command, link.ucIsValid, link.ulSocketId);
  }
  return Refuse("ZANT : ulLinkId Error!ulLinkId %u,ulCommand %u,ucVal %ducIsValid %d,ulSocketId %u\r\n", IdOf(link),
                command, value, link.ucIsValid, link.ulSocketId);
}

// A running TLS link is traced at once; any other link from its next start of TLS.
uint32_t SwitchTlsTrace(const TraceCommand& trace, const uint8_t* bytes) {
  if (bytes == nullptr) return Refuse(trace.noContentText, trace.command, bytes);
  DebugContent content(bytes);
  const uint32_t id = content.Word();
  if (id >= MaxSocketNum()) return Refuse(trace.rangeText, id, trace.command);
  const uint8_t value = content.Byte();
  if (value > 1) return Refuse(trace.valueText, id, trace.command, value);

  const LinkLock lock(id, "ZantDebugControl");
  ZantSocketInfo& link = LinkAt(id);
  if (!IsInUse(link)) return RefuseUnusedLink(link, trace.command, value);
  TlsObject* ssl = link.sTlsTcb.pstSsl;
  if (ssl == nullptr) {
    link.sTlsTcb.*trace.flag = value;
    return kSuccess;
  }
  return trace.install(id, ssl, value) == kSuccess ? kSuccess
                                                   : Refuse(trace.failureText, id, trace.command, value, ssl);
}

uint32_t WithContent(uint32_t (*handler)(const uint8_t*), const uint8_t* content) {
  return content != nullptr ? handler(content) : kFailure;
}

// A content block that is long enough for every command.
class ContentBuilder {
 public:
  ContentBuilder& Byte(uint32_t value) {
    bytes_[length_++] = static_cast<uint8_t>(value);
    return *this;
  }

  ContentBuilder& Word(uint32_t value) { return Byte(value >> 24).Byte(value >> 16).Byte(value >> 8).Byte(value); }

  ContentBuilder& HostWord(uint32_t value) {
    std::memcpy(&bytes_[length_], &value, sizeof value);
    length_ += sizeof value;
    return *this;
  }

  const uint8_t* Bytes() const { return bytes_.data(); }

 private:
  std::array<uint8_t, 16> bytes_{};
  size_t length_ = 0;
};

}  // namespace

uint32_t ZantDebugControl(uint32_t ulCommand, const uint8_t* pucContent) {
  if (!IsInitialised()) return kFailure;
  switch (ulCommand) {
    case ZANT_DBG_CMD_SHOW_DBG_LEVEL: return WithContent(ZantDebugDisplayDbgLevel, pucContent);
    case ZANT_DBG_CMD_SET_DBG_LEVEL: return WithContent(ZantDebugSetDbgLevel, pucContent);
    case ZANT_DBG_CMD_SHOW_DATA_TABLE: return WithContent(ZantDebugDisplayDataTable, pucContent);
    case ZANT_DBG_CMD_SET_DATA_TABLE: return WithContent(ZantDebugSetDataTable, pucContent);
    case ZANT_DBG_CMD_SHOW_GLOBAL_STAT: return ZantDbgShowGlobalStatInfo();
    case ZANT_DBG_CMD_SHOW_LINK_STAT: return WithContent(ShowLinkStatistics, pucContent);
    case ZANT_DBG_CMD_CLEAR_GLOBAL_STAT: return ZantStatisticClear(true, false, kNone);
    case ZANT_DBG_CMD_CLEAR_LINK_STAT: return WithContent(ClearLinkStatistics, pucContent);
    case ZANT_DBG_CMD_CLEAR_ALL_LINK_STAT: return ClearAllLinkStatistics();
    case ZANT_DBG_CMD_TLS_HANDSHAKE_TRACE: return SwitchTlsTrace(kHandshakeTrace, pucContent);
    case ZANT_DBG_CMD_TLS_MESSAGE_TRACE: return SwitchTlsTrace(kMessageTrace, pucContent);
    default: return ZantDbgDisplayHelp();
  }
}

uint32_t ZantDebugControlByPara(uint32_t ulCommand, uint32_t ulPara1, uint32_t ulPara2, uint32_t ulPara3,
                                uint32_t ulPara4, uint32_t ulPara5) {
  ContentBuilder content;
  content.Byte(ulPara1);
  switch (ulCommand) {
    case ZANT_DBG_CMD_SHOW_DBG_LEVEL: return ZantDebugControl(ulCommand, content.Byte(ulPara2).Bytes());
    case ZANT_DBG_CMD_SET_DBG_LEVEL: return ZantDebugControl(ulCommand, content.Byte(ulPara2).Byte(ulPara3).Bytes());
    case ZANT_DBG_CMD_SHOW_DATA_TABLE: return ZantDebugControl(ulCommand, content.Word(ulPara2).Bytes());
    case ZANT_DBG_CMD_SET_DATA_TABLE:
      return ZantDebugControl(ulCommand, content.Word(ulPara2).Word(ulPara3).Byte(ulPara4).HostWord(ulPara5).Bytes());
    default: return ZantDebugControl(ZANT_DBG_CMD_HELP, nullptr);
  }
}

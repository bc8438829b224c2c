// The debug control: switches, displays and statistics for an operator. It prints through the log slot at level 4.
#pragma once

#include <cstdint>

#include "socket/core/switches.h"

// Numbers of 32 bits in a command's content come most significant byte first, except the value that is set.
enum ZantDbgCommand : uint32_t {
  ZANT_DBG_CMD_HELP = 0,
  ZANT_DBG_CMD_SHOW_DBG_LEVEL = 1,   // ZantDbgType, and for function tracing a ZantDbgLevel
  ZANT_DBG_CMD_SET_DBG_LEVEL = 2,    // as ZantDebugSetDbgLevel takes it
  ZANT_DBG_CMD_SHOW_DATA_TABLE = 3,  // zant::DebugTable and its parameters
  ZANT_DBG_CMD_SET_DATA_TABLE = 4,   // zant::DebugTable, id, offset, size (one byte), value
  ZANT_DBG_CMD_SHOW_GLOBAL_STAT = 5,
  ZANT_DBG_CMD_SHOW_LINK_STAT = 6,  // link id
  ZANT_DBG_CMD_CLEAR_GLOBAL_STAT = 7,
  ZANT_DBG_CMD_CLEAR_LINK_STAT = 8,  // link id
  ZANT_DBG_CMD_CLEAR_ALL_LINK_STAT = 9,
  ZANT_DBG_CMD_TLS_HANDSHAKE_TRACE = 10,  // link id, 0 or 1 (one byte)
  ZANT_DBG_CMD_TLS_MESSAGE_TRACE = 11,    // link id, 0 or 1 (one byte)
};

namespace zant {

// The first seven can be written too.
enum class DebugTable : uint8_t {
  Help = 0,
  SocketGlobal = 1,
  SendRecvGlobal = 2,
  AppUser = 3,      // user id
  Link = 4,         // link id
  Association = 5,  // a socket or association; for writing, the entry's index
  SendBuffer = 6,   // link id
  RecvBuffer = 7,   // link id
  HashIdleList = 8,
  AllGlobals = 9,
  AssociationList = 10,
  LinkRun = 11,     // first, number
  HashTables = 12,  // 1 to 3 for one table, 4 for all (one byte)
  HashGraph = 13,   // link id
  HashEntry = 14,   // row, column, the tables as above
  HashNodes = 15,   // link id
};

}  // namespace zant

// No byte of the content is read beyond those that the command uses. An unknown command prints the help and succeeds,
// and so does a display that refuses its parameters.
uint32_t ZantDebugControl(uint32_t ulCommand, const uint8_t* pucContent);

// Commands 1 to 4, with their parameters one by one.
uint32_t ZantDebugControlByPara(uint32_t ulCommand, uint32_t ulPara1, uint32_t ulPara2, uint32_t ulPara3,
                                uint32_t ulPara4, uint32_t ulPara5);

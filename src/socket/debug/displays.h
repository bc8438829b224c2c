// The handlers and displays behind the debug control. Each display takes the lock of what it prints.
#pragma once

#include <cstdint>

#include "socket/debug/control.h"

// The handlers of the commands that show a switch, show a table and write into a table.
uint32_t ZantDebugDisplayDbgLevel(const uint8_t* pucContent);
uint32_t ZantDebugDisplayDataTable(const uint8_t* pucContent);
uint32_t ZantDebugSetDataTable(const uint8_t* pucContent);

void ZantDbgDisplayGlobalValue(zant::DebugTable ucTableId);
void ZantDbgDisplayAppUserInfo(uint32_t ulSuAppId);
// The entries with this socket or association, or else the whole list.
void ZantDbgDisplayAssocList(uint32_t ulAssocId);

// A record that is not in use is printed too.
void ZantDbgDisplaySocketInfo(uint32_t ulSocketId);
// A run of the links in use, which are counted from 1.
void ZantDbgDisplaySocketInfoExt(uint32_t ulShowSocketBegin, uint32_t ulShowSocketNum);
void ZantDbgDisplaySendBuff(uint32_t ulSocketId);
void ZantDbgDisplayRecvBuff(uint32_t ulSocketId);

namespace zant {

// The switches as the displays of global data list them.
void ShowSwitchBlock();

}  // namespace zant

// The component's counters: one global block, and one block in each link.
#pragma once

#include <cstdint>

#include "socket/core/globals.h"

namespace zant {

enum class GlobalStat : uint32_t {
  AppUserRegNum = 0,  // This and the next are refreshed only by the display.
  AllocMemSize,
  ClientNum,
  EstCltNum,
  ServerNum,
  SrvAcceptNum,
  SrvConnNum,
  EstSrvConnNum,
  LinkIdDbAllocNum,
  LinkIdDbFreeNum,
  AllocLinkIdFailNum,
  FindLinkIdFailNum,
  SctpAssocNum,
  TcpLinkNum,
  UdpLinkNum,
  VerifyFailNum,
  HashExactAddErrNum,
  HashExactDelErrNum,
  HashNspAddErrNum,
  HashNspDelErrNum,
  HashNseAddErrNum,
  HashNseDelErrNum,
  HashGetNodeFailNum,
  HashPutNodeFailNum,
  CongestionNum,
  SndHugeMsgNum,
  RcvHugeMsgNum,
  CallBackFailNum,
  TlApiSctpFailNum,
  TlApiTcbFailNum,
  TlApiUdpFailNum,
  TlApiOtherFailNum,
  TlsLinkUpNum,
  TlsLinkStartNum,
  TcpCltConnSuccNum,
  TcpCltConnNum,
  SctpCltConnSuccNum,
  SctpCltConnNum,
};
static_assert(static_cast<uint32_t>(GlobalStat::SctpCltConnNum) + 1 == kGlobalStatNum);

// The first seven count one event and add its bytes; the next five add their value.
enum class LinkStat : uint32_t {
  SendData = 0,
  SendMsg = 1,
  SendFailMsg = 2,
  SendInBuffMsg = 3,
  ReportMsg = 4,
  RecvData = 5,
  SuRecvData = 6,
  SendDataFail = 7,
  SuRecvDataFail = 8,
  SuRecvNoData = 9,
  SrvAcceptLink = 10,
  TlError = 11,
  Establish = 12,  // 0: the link is set up now. All-ones: it is down, which only the statistics output hears.
};

// Prints a link's counters, one a line.
void ShowLinkCounters(const ZantSocketStatInfo& counters);

}  // namespace zant

// Any thread may call these two. A counter never goes below 0.
void ZantStatGlobalInfoInc(zant::GlobalStat ulStatType, uint32_t ulValue = 1);
void ZantStatGlobalInfoDec(zant::GlobalStat ulStatType, uint32_t ulValue = 1);

// The caller holds the link's lock.
void ZantStatSocketInfoUpdate(zant::LinkStat ulStatType, uint32_t ulSocketId, uint32_t ulValue);

uint32_t ZantStatisticClear(bool bClearGlobalInfo, bool bClearSocketInfo, uint32_t ulSocketId);

// In place of ulEstablishTime the copy holds the link's age in ticks.
uint32_t ZantSocketStatisticGet(uint32_t ulSocketId, ZantSocketStatInfo* psStats);
uint32_t ZantSocketStatisticClear(uint32_t ulSocketId);
uint32_t ZantGlobalStatisticGet(ZantGlobalStatInfo* psStats);
uint32_t ZantGlobalStatisticClear();

uint32_t ZantDbgShowSocketStatInfo(uint32_t ulSocketId);
uint32_t ZantDbgShowGlobalStatInfo();

// Configuring the socket component: its init record, the extended parameters and the run-time options.
#pragma once

#include <cstdint>

struct ZantInitPara {
  uint32_t ulMaxSuApplicationNum = 16;
  uint32_t ulMaxSocketNum = 256;
  uint8_t ucSctpIsValid = 1;  // Kick-off fails with it where the platform has no SCTP.
  uint8_t ucTcpUdpIsValid = 1;
  uint8_t ucInitSocket = 1;     // The component starts and stops the socket library itself.
  uint8_t ucStatModeIsOut = 0;  // Link statistics go to the statistics-output slot and are not counted.
  uint8_t ucSendIsValid = 0;    // Links have send buffers.
  uint8_t ucRecvIsValid = 0;    // Links have receive buffers.
  uint8_t ucHoldHugeSndData = 0;
};

namespace zant {

enum class ExtParameter : uint32_t {
  EpollSupport = 0,               // uint8_t, read only
  DevPollSupport = 1,             // uint8_t, read only
  ConnectMaxTryTimes = 2,         // uint32_t
  AcceptMaxTimes = 3,             // uint32_t
  TlsConnectMaxTryTimes = 4,      // uint32_t
  CreateConnectedSocketList = 5,  // uint8_t
  SupportVrf = 6,                 // uint8_t
};

// All take a uint8_t of 0 or 1, except the two limits, which take a uint32_t.
enum class ComponentOption : uint32_t {
  UsePoll = 1,  // Always refused.
  UdpZeroPayload = 2,
  UdpIgnoreDuplicateCheck = 3,
  MaxRecvData = 4,
  MaxSendData = 5,
  BufferWhenUnwritable = 6,
  ReturnZeroPayloadError = 7,
  HandleSynRstInSingleTick = 8,
  ReturnNonBlockError = 9,
  ReportAllInThatTick = 10,
  SctpWithFlag = 11,
  ReportAfterRecvIndFailure = 12,
};

}  // namespace zant

// The first step of every start-up. Null stands for the record's defaults.
uint32_t ZantInitSetParameter(const ZantInitPara* psInitCfgPara);
uint32_t ZantInitGetParameter(ZantInitPara* psInitCfgPara);

// Set between ZantInitSetParameter and ZantInitAlloc; read at any time.
uint32_t ZantSetExtInitParameter(zant::ExtParameter ulInitParam, const void* pvValue);
uint32_t ZantGetExtInitParameter(zant::ExtParameter ulInitParam, void* pvValue);

// After kick-off only. A wrong size is refused, and replaced by the right one.
uint32_t ZantSetComponentPara(zant::ComponentOption ulCmdOpt, const void* pucVal, uint32_t* pulOptSize,
                              void* pvPara = nullptr);

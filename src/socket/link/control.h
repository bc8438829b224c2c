// Changing the settings of one link.
#pragma once

#include <cstdint>

#include "socket/core/types.h"

namespace zant {

enum class LinkRequest : uint32_t {
  AppConnectId = 0,         // uint32_t
  SendOverTime = 1,         // uint32_t ticks
  SctpPara = 2,             // ZantSctpPara
  RecvReportMode = 3,       // RecvMode; DataIndication cannot be left again
  SendMode = 4,             // SendMode; AppSuControl cannot be left again
  Blocking = 5,             // uint8_t flag
  SocketOption = 6,         // ZantSockOpt; its iOptLen is overwritten
  AsynchronousMode = 7,     // uint8_t flag
  CongestionOnset = 8,      // uint8_t percent
  CongestionDiscard = 9,    // uint8_t percent
  ListenBacklog = 10,       // uint32_t
  SigCompState = 11,        // uint8_t
  TlsTempDh = 12,           // the pointer itself, which may be null
  SctpSocketOption = 13,    // ZantSctpOption
  TlsHandshakeTrace = 14,   // uint8_t flag
  TlsMessageTrace = 15,     // uint8_t flag
  TlsAtOnce = 16,           // uint8_t flag
  SctpAssocOption = 17,     // ZantSctpOption
  SctpPrimaryAddress = 18,  // the SCTP transport's own record
  SendFlags = 19,           // uint32_t
};

}  // namespace zant

struct ZantSctpOption {
  uint32_t ulSctpOptName;
  void* pSctpOptVal;
};

// `ulAppConnectId` is not compared: one of the requests sets it.
uint32_t ZantSetConnectControl(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime,
                               zant::LinkRequest ulReq, void* pucVal, void* pvPara = nullptr);

// These pass an option through to the link's socket. Level and name are those of platform/net.
uint32_t ZantApiSetSockOpt(uint32_t ulLinkId, int32_t iSockOptLevel, int32_t iSockOptName, const void* poptval,
                           int32_t ioptlen);
uint32_t ZantApiGetSockOpt(uint32_t ulLinkId, int32_t iSockOptLevel, int32_t iSockOptName, void* poptval,
                           int32_t* poptlen);

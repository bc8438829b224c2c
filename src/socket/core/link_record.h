// The record of one link. Every default is the value after a reset, so `link = {}` resets it.
//
// The link's lock guards the record. Atomic fields may also be read without it. The two end points are scanned under
// the global lock alone, so whoever writes them (a reset too) holds both locks.
#pragma once

#include <cstdint>

#include "socket/core/atomic.h"
#include "socket/core/buffer_records.h"
#include "socket/core/types.h"

struct TlsObject;

namespace zant {

enum class TcpShutdown : uint8_t {
  Open = 0,
  Requested = 1,  // The send task completes it once nothing is queued.
  Done = 2,
};

inline constexpr uint32_t kSockOptNum = 10;

// A number that no link has had before.
uint64_t NextLinkGeneration();

}  // namespace zant

struct ZantTlsTcb {
  zant::Atomic<uint8_t> ucTlsFlag = 0;
  zant::TlsState ucTlsState = zant::TlsState::None;
  uint8_t ucTlsLocalShut = 0;
  uint8_t ucTlsRemoteShut = 0;
  uint8_t ucTlsTempDhFlag = 0;
  uint8_t ucTlsHandShakeTrace = 0;
  uint8_t ucTlsMsgTrace = 0;
  uint8_t ucTlsReadInTick = 0;
  uint32_t ulTlsPlainMsgNum = 0;  // Messages that must leave in plain text before the handshake starts.
  uint32_t ulTlsEstCout = 0;      // Handshake steps so far.
  TlsObject* pstSsl = nullptr;
  void* pTlsTempDh = nullptr;

  bool MayRead() const {
    return ucTlsState == zant::TlsState::Established || (ucTlsState == zant::TlsState::Closing && !ucTlsRemoteShut);
  }
  bool MayWrite() const {
    return ucTlsState == zant::TlsState::Established || (ucTlsState == zant::TlsState::Closing && !ucTlsLocalShut);
  }
  bool IsShutLocally() const { return ucTlsState == zant::TlsState::Closing && ucTlsLocalShut; }
  bool IsInFault() const { return ucTlsFlag && ucTlsState == zant::TlsState::Fault; }
};

struct ZantSocketStatInfo {
  uint32_t ulSendDataSuccTimes = 0;
  uint32_t ulSendDataBytes = 0;
  uint32_t ulSendMsgNum = 0;
  uint32_t ulSendMsgBytes = 0;
  uint32_t ulSendFailMsgNum = 0;
  uint32_t ulSendFailMsgBytes = 0;
  uint32_t ulSendInBuffMsgNum = 0;
  uint32_t ulSendInBuffMsgBytes = 0;
  uint32_t ulRePortMsgNum = 0;
  uint32_t ulRePortMsgBytes = 0;
  uint32_t ulRecvDataSuccTimes = 0;
  uint32_t ulRecvDataTotalBytes = 0;
  uint32_t ulSuRecvDataSuccTimes = 0;
  uint32_t ulSuRecvDataSuccBytes = 0;
  uint32_t ulSendDatalFailTimes = 0;
  uint32_t ulSuRecvDataFailTimes = 0;
  uint32_t ulSuRecvNoDataTimes = 0;
  uint32_t ulSrvAcceptLinkNum = 0;
  uint32_t ulTlErrorNum = 0;
  uint32_t ulEstablishTime = 0;
};

// The state of the link's lock is the lock manager's (core/lock.h), so it survives a reset.
struct ZantSocketInfo {
  uint8_t ucUserCloseFlag = 0;  // This side is closing the transport, so an SCTP end-state change is expected.
  uint8_t ucJudgeAppConnId = 1;
  zant::Atomic<uint8_t> ucLocalAddrIsValid = 0;
  zant::Atomic<uint8_t> ucRemoteAddrIsValid = 0;
  uint8_t ucCongestFlag = 0;
  uint8_t ucSctpTlCongestFlag = 0;
  zant::Atomic<uint8_t> ucIsValid = 0;
  uint8_t ucHoldHugeSndData = 0;  // Only displayed: the global switch governs.
  uint8_t ucJudgeEstTime = 0;
  uint8_t ucSigCompState = zant::kNoByte;
  zant::Atomic<uint32_t> ulSocketId = zant::kNone;
  zant::Atomic<uint32_t> ulSuApplicationId = zant::kNone;
  zant::Atomic<uint32_t> ulAppConnectId = zant::kNone;
  uint32_t ulTlFamily = zant::kNone;
  uint32_t ulTlType = zant::kNone;
  zant::Atomic<zant::Protocol> ulTlProtocolType = zant::Protocol::None;
  uint8_t ucBlockFlag = 0;
  zant::Atomic<uint8_t> ucListenFlag = 0;
  zant::Atomic<zant::ConnectType> ucConnectType = zant::ConnectType::None;
  uint8_t ucUserAssignAppConnectId = 0;
  zant::TcpShutdown ucTcpShutdownFlag = zant::TcpShutdown::Open;
  zant::Atomic<uint8_t> ucInSendListFlag = 0;
  uint8_t ucTlsAtOnceFlag = 0;  // No byte of this link, or of one accepted on it, travels in plain text.
  uint8_t ucIsReportingPartialDataFrmSctp = 0;
  ZantSockAddr sLocalAddr;
  ZantSockAddr sRemoteAddr;
  uint16_t usInStreamNum = 0;
  uint16_t usOutStreamNum = 0;
  uint32_t ulSetSndFlag = 0;
  uint32_t ulAssocId = zant::kNone;  // The operating system's socket, or the SCTP association.
  uint32_t ulAssocTaskId = zant::kNone;
  uint32_t ulShrAssocId = zant::kNone;  // The socket that is polled; ulAssocId again for TCP and UDP.
  zant::Atomic<uint32_t> ulListenId = zant::kNone;
  // Of a listener: itself, its server-connect links and the live connections accepted on it.
  zant::Atomic<uint32_t> ulServerNum = 0;
  zant::Atomic<zant::LinkState> ulState = zant::LinkState::Free;
  uint32_t ulErrCode = zant::kNone;
  uint32_t ulPayloadProtoId = zant::kNone;
  uint16_t usActualInStreamNum = 0;
  uint16_t usActualOutStreamNum = 0;
  uint32_t ulConnectTime = 0;
  uint8_t ucBralAsySndFlg = 0;
  zant::Atomic<zant::SocketMode> ucBralSockMode = zant::SocketMode::Polled;
  zant::Atomic<uint8_t> ucUdpConnMode = 0;
  zant::Atomic<zant::SendMode> ucSendMode = zant::SendMode::Buffered;
  uint8_t ucCongOnset = ZANT_MAX_PERCENT;
  uint8_t ucCongDiscard = ZANT_MAX_PERCENT;
  zant::BufferMode ucDynOrStaBufMode = zant::BufferMode::Static;
  zant::Atomic<zant::RecvMode> ucRecvRepMode = zant::RecvMode::Push;
  uint32_t ulLsnBacklog = zant::kNone;
  uint32_t ulSendOverTime = zant::kNone;  // How many ticks a queued message may wait.
  zant::Atomic<uint32_t> ulLinkEstTime = zant::kNone;
  uint32_t ulLinkEstCount = 0;  // Ticks spent waiting for the connect.
  ZantSocketStatInfo sStatistic;
  ZantSendBuffHead* psSendBuff = nullptr;
  ZantDynSendBuffHead* psZantDynSendBuffNode = nullptr;
  ZantRecvBuffHead* psRecvBuff = nullptr;
  ZantHugeSendMsg* pucTmpHugeData = nullptr;
  ZantSockOpt sSockOpt[zant::kSockOptNum];  // Option n lies at index n - 1.
  ZantTlsTcb sTlsTcb;
  zant::Atomic<uint32_t> ulVrfID = zant::kNone;

  // The record is being released. A callback that this causes finds the link gone already.
  zant::Atomic<uint8_t> ucClosingFlag = 0;
  // The link's connection has raised its listener's ulServerNum, and so must lower it.
  uint8_t ucCountedOnListener = 0;
  // Tells this link from the others that have had, or will have, the same record.
  zant::Atomic<uint64_t> ullGeneration = zant::NextLinkGeneration();
  // Reads of the socket that the user asked for, failed ones too, under the link lock; it wraps. A change across a
  // receive-data callback shows that the user pulled from this link.
  uint32_t ulSocketPulls = 0;
};

// The socket component's global blocks and tables. The tables exist from ZantInitAlloc to ZantInitDestroy.
#pragma once

#include <cstdint>

#include "socket/core/atomic.h"
#include "socket/core/error.h"
#include "socket/core/hooks.h"
#include "socket/core/link_record.h"
#include "socket/core/types.h"
#include "socket/core/user_record.h"

namespace zant {

// The log switches. The first five turn on one module's function traces and carry that module's number.
enum class Switch : uint8_t {
  Sui = 1,
  Tla = 2,
  Socket = 3,
  Db = 4,
  SendRecv = 5,
  Error,
  SocketEvent,
  LockInfo,
  Warning,
};
inline constexpr uint32_t kSwitchNum = static_cast<uint32_t>(Switch::Warning) + 1;

inline constexpr uint32_t kGlobalStatNum = 38;

}  // namespace zant

// What the user may change after ZantInitSetParameter, which puts these defaults back.
struct ZantOptions {
  zant::Atomic<uint8_t> ucUseEPollFlag = 0;
  zant::Atomic<uint8_t> ucUseDevPollFlag = 0;
  zant::Atomic<uint8_t> ucCreateConnectedSocketList = 0;
  zant::Atomic<uint8_t> ucSupportVrf = 0;
  zant::Atomic<uint32_t> ulConnectMaxTryTimes = 200;
  zant::Atomic<uint32_t> ulAcceptMaxTimes = 10;
  zant::Atomic<uint32_t> ulTlsConnectMaxTryTimes = 200;
  zant::Atomic<uint8_t> ucConfigHandleSynRstInSingleTickInEpoll = 0;
  zant::Atomic<uint8_t> ucConfigUdpZeroPayload = 0;
  zant::Atomic<uint8_t> ucConfigUdpIgnoreDetectDuplicateConnCheck = 0;
  zant::Atomic<uint8_t> ucConfigBufDataForSocketUnwrittableCase = 0;
  zant::Atomic<uint8_t> ucConfigReturnZeroLenghtPayloadErrInUDPCase = 0;
  zant::Atomic<uint8_t> ucConfigReturnNonBlockErrorForConnectionlessUDPSendto = 0;
  zant::Atomic<uint8_t> ucConfigRecvAndReportAllRecvdDataInThatTick = 0;
  zant::Atomic<uint8_t> ucZantSctpWithFlag = 0;
  zant::Atomic<uint8_t> ucConfigReportRecvdBytesUponAppReturnFailInRecvIndCallback = 0;
  zant::Atomic<uint32_t> ulConfigMaxRecvData = 1;
  zant::Atomic<uint32_t> ulConfigMaxSendData = 200;
};

// The plain fields change only while the component starts or stops, on one thread.
struct ZantDbSocketGlobal {
  uint32_t ulMaxSuApplicationNum = 0;
  uint32_t ulMaxSocketNum = 0;
  uint8_t ucSctpIsValid = 0;
  uint8_t ucTcpUdpIsValid = 0;
  uint8_t ucInitSocket = 0;
  uint8_t ucStatModeIsOut = 0;
  uint8_t ucHoldHugeSndData = 0;
  uint8_t ucSockInitFlag = 0;
  uint8_t ucSctpInitFlag = 0;
  zant::Atomic<uint8_t> ucZantInitFlag = 0;
  uint32_t ulSelfTaskId = zant::kNone;
  uint32_t ulSctpAppId = zant::kNone;
  zant::Atomic<uint32_t> ulAppSuNum = 0;
  zant::Atomic<uint32_t> ulTimeCount = 0;  // Socket ticks so far: the time base of every stamp and time-out.
  zant::Atomic<uint32_t> ulAllocSocketNum = 0;
  zant::Atomic<uint32_t> ulAssocNum = 0;
  zant::Atomic<uint32_t> ulMemAllocSize = 0;
  zant::Atomic<zant::Error> ulErrorCode = zant::Error::None;
  zant::Atomic<uint8_t> aucSwitch[zant::kSwitchNum];  // Indexed by zant::Switch.
  zant::Atomic<uint8_t> ucUsePollFlag = 0;
  ZantOptions sOptions;
  ZantOsFunc sOsFunc = zant::kDefaultOsFunc;
  ZantSmFunc sSmFunc = zant::kDefaultSmFunc;
  ZantQueFunc sQueFunc;
  ZantSocketHooks sSocketHooks;
  ZantSprintfFunc pfSprintf = ZantDefaultCallbackSprintf;
  int32_t iEpfd = -1;
  int32_t iDevPollfd = -1;
};

struct ZantLinkListNode {
  uint32_t ulSocketId = zant::kNone;
  uint8_t ucInListFlag = 0;
  uint32_t ulNext = zant::kNone;
  uint32_t ulPrev = zant::kNone;
};

// A list of links under the global lock. It has one node for each link id, or none at all and then stays empty.
struct ZantLinkList {
  uint32_t ulFirstSocketId = zant::kNone;
  ZantLinkListNode* pstListNode = nullptr;
};

struct ZantDbSndRcvGlobal {
  uint8_t ucSendIsValid = 0;
  uint8_t ucRecvIsValid = 0;
  ZantLinkList stPendingSendList;
  ZantLinkList stConnectingList;
};

struct ZantDbAssocEntry {
  uint32_t ulSocketId = zant::kNone;
  uint32_t ulAssocKey = zant::kNone;
};

struct ZantGlobalStatInfo {
  zant::Atomic<uint32_t> aulCounter[zant::kGlobalStatNum];  // Indexed by zant::GlobalStat.
};

struct ZantDbLstmListCp;

extern ZantDbSocketGlobal gsZantDbSocketGlobal;
extern ZantDbSndRcvGlobal gsZantDbSndRcvGlobal;
extern ZantLinkList gstZantConnSocketList;  // The set-up links, kept only with ucCreateConnectedSocketList.
extern ZantAppUserInfo* gpsZantDbAppUser;
extern ZantSocketInfo* gpsZantDbSocket;
extern ZantDbLstmListCp* gpsZantDbSocketIdList;
extern uint32_t* gpsZantDbListenSocket;  // The socket tick's scratch list of listeners.
extern ZantDbAssocEntry* gpsZantDbSocketList;
extern ZantGlobalStatInfo* gpsZantGlobalStatInfo;

namespace zant {

inline bool IsInitialised() { return gsZantDbSocketGlobal.ucZantInitFlag == 1; }
inline uint32_t MaxSocketNum() { return gsZantDbSocketGlobal.ulMaxSocketNum; }
inline uint32_t MaxUserNum() { return gsZantDbSocketGlobal.ulMaxSuApplicationNum; }
inline uint32_t Now() { return gsZantDbSocketGlobal.ulTimeCount; }
inline ZantOptions& Options() { return gsZantDbSocketGlobal.sOptions; }
inline Atomic<uint8_t>& SwitchOf(Switch which) { return gsZantDbSocketGlobal.aucSwitch[static_cast<uint8_t>(which)]; }

// Readiness comes from epoll or /dev/poll, so single sockets are not probed.
inline bool UsesEventReadiness() { return Options().ucUseEPollFlag || Options().ucUseDevPollFlag; }

// `id` is below MaxSocketNum().
inline ZantSocketInfo& LinkAt(uint32_t id) { return gpsZantDbSocket[id]; }
inline uint32_t IdOf(const ZantSocketInfo& link) { return static_cast<uint32_t>(&link - gpsZantDbSocket); }

// The owner of a link that is in use. A user cannot leave while it owns links.
inline ZantAppUserInfo& UserOf(const ZantSocketInfo& link) { return gpsZantDbAppUser[link.ulSuApplicationId]; }

inline bool IsConnectionlessUdp(const ZantSocketInfo& link) {
  return link.ulTlProtocolType == Protocol::Udp && !link.ucUdpConnMode;
}

inline bool IsInUse(const ZantSocketInfo& link) {
  return link.ucIsValid == 1 && link.ulSocketId == IdOf(link) && !link.ucClosingFlag;
}

}  // namespace zant

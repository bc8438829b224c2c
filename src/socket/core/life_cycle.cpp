#include "socket/core/life_cycle.h"

#include <algorithm>

#include "platform/util/out_of_memory.h"
#include "platform/util/scope_guard.h"
#include "socket/core/globals.h"
#include "socket/core/lock.h"
#include "socket/core/log.h"
#include "socket/core/memory.h"
#include "socket/core/users.h"
#include "socket/io/node_pool.h"
#include "socket/link/socket_layer.h"
#include "socket/table/address_hash.h"
#include "socket/table/id_list.h"
#include "socket/table/live_links.h"
#include "socket/table/socket_table.h"
#include "socket/tli/sctp_adapter.h"
#include "socket/tli/tli.h"

const char zant::kVersionBanner[kVersionSize] =
    "NRX ucsip-1.0.0-linux (ZANT)           COMPILE_UNDEF PRODUCT_UNDEFNOT SCTP TLS  DATA_UNDEF TIME_UNDEF";

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSui";

ZantDbSocketGlobal& global = gsZantDbSocketGlobal;

void ClearCounters() {
  global.ulSelfTaskId = kNone;
  global.ulSctpAppId = kNone;
  global.ulAppSuNum = 0;
  global.ulTimeCount = 0;
  global.ulAllocSocketNum = 0;
  global.ulAssocNum = 0;
  global.ulMemAllocSize = 0;
  global.ulErrorCode = Error::None;
  global.ucSockInitFlag = 0;
  global.ucSctpInitFlag = 0;
}

void ClearSwitches() {
  std::ranges::fill(global.aucSwitch, uint8_t{0});
  global.ucUsePollFlag = 0;
}

void ClearParameters() {
  global.ulMaxSuApplicationNum = 0;
  global.ulMaxSocketNum = 0;
  global.ucSctpIsValid = 0;
  global.ucTcpUdpIsValid = 0;
  global.ucInitSocket = 0;
  global.ucStatModeIsOut = 0;
  global.sOptions = {};
}

void EmptyLinkLists() {
  const GlobalLock lock;
  for (ZantLinkList* list :
       {&gsZantDbSndRcvGlobal.stPendingSendList, &gsZantDbSndRcvGlobal.stConnectingList, &gstZantConnSocketList}) {
    list->ulFirstSocketId = kNone;
  }
}

template <typename T>
uint32_t AllocateTable(T*& table, uint32_t count, const char* name) {
  table = Allocate<T>(count);
  if (table == nullptr) return ZANT_FAIL(Error::Failure, "Mem Alloc error! %s is NULL", name);
  CountAllocated(sizeof(T) * count);
  return kSuccess;
}

void ReleaseTables() {
  Release(gpsZantDbSocket);
  Release(gpsZantLiveLinks);
  ZantDbLstmReleaseListWithArray(gpsZantDbSocketIdList);
  Release(gpsZantDbSocketList);
  Release(gpsZantGlobalStatInfo);
  Release(gpsZantDbAppUser);
  Release(gpsZantDbListenSocket);
  Release(gstZantConnSocketList.pstListNode);
}

uint32_t ZantSocketAllocResource() {
  ClearCounters();
  if (MaxUserNum() == 0) return ZANT_FAIL(Error::NullPointer, "ulMaxSuApplicationNum %u", MaxUserNum());
  if (MaxSocketNum() == 0) return ZANT_FAIL(Error::NullPointer, "ulMaxSocketNum %u", MaxSocketNum());

  ScopeGuard undo([] {
    const KeepErrorCode cause;
    ReleaseTables();
    global.ulMemAllocSize = 0;
  });
  if (Options().ucCreateConnectedSocketList) {
    SIP_TRY(AllocateTable(gstZantConnSocketList.pstListNode, MaxSocketNum(), "gstZantConnSocketList.pstListNode"));
  }
  SIP_TRY(AllocateTable(gpsZantDbAppUser, MaxUserNum(), "gpsZantDbAppUser"));
  SIP_TRY(AllocateTable(gpsZantDbSocket, MaxSocketNum(), "gpsZantDbSocket"));
  if (ZantDbLstmInitListWithArray(MaxSocketNum(), sizeof(ZantSocketInfo), gpsZantDbSocket, gpsZantDbSocketIdList) !=
      kSuccess) {
    return ZANT_FAIL(Error::Failure, "Mem Alloc error! gpsZantDbSocketList is NULL");
  }
  SIP_TRY(AllocateTable(gpsZantLiveLinks, LiveWordNum(), "gpsZantLiveLinks"));
  SIP_TRY(AllocateTable(gpsZantDbListenSocket, MaxSocketNum(), "gpsZantDbListenSocket"));
  SIP_TRY(AllocateTable(gpsZantDbSocketList, MaxSocketNum(), "gpsZantDbSocketList"));
  SIP_TRY(AllocateTable(gpsZantGlobalStatInfo, 1, "gpsZantGlobalStatInfo"));
  undo.Dismiss();
  ClearSwitches();
  return kSuccess;
}

uint32_t StartTransports() {
  if (global.ucTcpUdpIsValid && global.ucInitSocket) {
    if (ZantTliSocketInit() != kSuccess) return ZANT_FAIL(Error::CallFailed, "Call ZantTliSocketInit Fail!");
    global.ucSockInitFlag = 1;
  }
  global.ulSctpAppId = kNone;
  if (!global.ucSctpIsValid) return kSuccess;

  if (const uint32_t result = Sctp().ZantTliSctpRegisterSu(global.ulSctpAppId); result != kSuccess) {
    return ZANT_FAIL(Error::CallFailed,
                     "Call ZantTliSctpRegisterSu Fail! ulRetVal %u, gsZantDbSocketGlobal.ulSctpAppId:%u.", result,
                     global.ulSctpAppId);
  }
  if (const uint32_t result = Sctp().ZantTliSctpRegisterNotifyCallBackFunc(global.ulSctpAppId); result != kSuccess) {
    return ZANT_FAIL(
        Error::CallFailed,
        "Call ZantTliSctpRegisterNotifyCallBackFunc Fail! ulRetVal %u, gsZantDbSocketGlobal.ulSctpAppId:%u.", result,
        global.ulSctpAppId);
  }
  global.ucSctpInitFlag = 1;
  return kSuccess;
}

void StopTransports() {
  if (global.ucSockInitFlag && ZantTliSocketCleanup() != kSuccess) {
    ZANT_ERROR(Error::CallFailed, "Call ZantTliSocketCleanup Fail!");
  }
  if (!global.ucSctpInitFlag) return;
  if (const uint32_t result = Sctp().ZantTliSctpUnRegisterSu(global.ulSctpAppId); result != kSuccess) {
    ZANT_ERROR(Error::CallFailed, "Call ZantTliSctpUnRegisterSu Fail!ulRetVal %u, ulSctpAppId:%u.", result,
               global.ulSctpAppId);
  }
}

uint32_t ZantSocketInfoInit() {
  ZANT_TRACE(Socket, "Entry ZantSocketInfoInit.");
  if (gpsZantDbSocket == nullptr) return ZANT_FAIL(Error::NoSocketTable, "gpsZantDbSocket == ZANT_NULL");
  for (uint32_t id = 0; id < MaxSocketNum(); ++id) {
    const LinkLock lock(id);
    ZantDbInitSocketInfo(id);
  }
  ZantForgetLiveLinks();

  if (gpsZantDbSocketList == nullptr) return ZANT_FAIL(Error::NoAssocList, "gpsZantDbSocketList == ZANT_NULL");
  const GlobalLock lock;
  std::fill_n(gpsZantDbSocketList, MaxSocketNum(), ZantDbAssocEntry{});
  if (gstZantConnSocketList.pstListNode != nullptr) {
    std::fill_n(gstZantConnSocketList.pstListNode, MaxSocketNum(), ZantLinkListNode{});
  }
  return kSuccess;
}

uint32_t ZantSocketInit() {
  ZANT_TRACE(Socket, "Entry ZantSocketInit.");
  SIP_TRY(StartTransports());
  ZantLockTblReset();
  if (ZantSocketInfoInit() != kSuccess) return ZANT_FAIL(Error::CallFailed, "Call ZantSocketInfoInit Fail!");
  EmptyLinkLists();
  return kSuccess;
}

void CloseEveryLink() {
  for (uint32_t id = 0; gpsZantDbSocket != nullptr && id < MaxSocketNum(); ++id) {
    const LinkLock lock(id);
    if (IsInUse(LinkAt(id))) ZantClose(id);
  }
}

void ReleaseNodePools() {
  if (gpsZantDbAppUser == nullptr) {
    return ZANT_ERROR(Error::CallFailed, "User App DB abnormal:psAppSu==NULL!i(%u);ZANT_MAX_APP_USER_NUM(%u).", 0u,
                      MaxUserNum());
  }
  std::for_each_n(gpsZantDbAppUser, MaxUserNum(), ReleaseNodePool);
}

// The links close first, while everything that their users' callbacks may touch still stands.
void ZantSocketDestroy() {
  ZANT_TRACE(Socket, "Entry ZantSocketDestroy.");
  CloseEveryLink();
  global.ucZantInitFlag = 0;
  StopTransports();
  ReleaseNodePools();
  ReleaseTables();
  EmptyLinkLists();
  ClearCounters();
  ClearSwitches();
  ClearParameters();
  ZantLockTblReset();
}

void ZantSndRcvDestroy() {
  ZANT_TRACE(SendRecv, "Entry ZantSndRcvDestroy.");
  gsZantDbSndRcvGlobal.ucSendIsValid = 0;
  gsZantDbSndRcvGlobal.ucRecvIsValid = 0;
}

uint32_t ZantSocketReset() {
  CloseEveryLink();
  return ZantSocketInfoInit();
}

uint32_t KickOff() {
  SIP_TRY(ZantAppUserInit());
  SIP_TRY(ZantSocketInit());
  return ZantDbHashInit();
}

void ZantAppUserReset() {
  for (uint32_t id = 0; id < MaxUserNum(); ++id) {
    if (gpsZantDbAppUser[id].ucIsValid) ZantUnRegisterAppUser(id);
  }
}

}  // namespace

uint32_t ZantInitAlloc() {
  if (IsInitialised()) return kFailure;
  SwitchOf(Switch::Error) = 1;
  SIP_TRY(ZantSocketAllocResource());
  if (ZantDbHashCreateTbl() != kSuccess) {
    const KeepErrorCode cause;
    ZantSocketDestroy();
    return kFailure;
  }
  return kSuccess;
}

uint32_t ZantInitKickoff() {
  SwitchOf(Switch::Error) = 1;
  if (OrOutOfMemory(kFailure, KickOff) != kSuccess) {
    const KeepErrorCode cause;
    ZantDbHashDestroyTbl();
    ZantSocketDestroy();
    return kFailure;
  }
  SwitchOf(Switch::Error) = 0;
  global.ucZantInitFlag = 1;
  return kSuccess;
}

uint32_t ZantInitDestroy() {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "Entry ZantInitDestroy.");
  ZantSocketDestroy();
  ZantSndRcvDestroy();
  ZantDbHashDestroyTbl();
  InstallDefaultSocketHooks();
  return kSuccess;
}

uint32_t ZantInitReset(uint32_t ulLevel) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "ulLevel(%u).", ulLevel);
  SIP_TRY(ZantSocketReset());
  SIP_TRY(ZantHashReset(0));
  ZantAppUserReset();

  const GlobalLock lock;
  ZantDbLstmResetList(*gpsZantDbSocketIdList);
  EmptyLinkLists();
  InstallDefaultSocketHooks();
  return kSuccess;
}

uint32_t ZantGetVersion(char* pcVersion) {
  ZANT_TRACE(Sui, "Entry ZantGetVersion.pcVersion=%p.", static_cast<void*>(pcVersion));
  if (pcVersion == nullptr) return ZANT_FAIL(Error::MissingPointer, "pcVersion == ZANT_NULL.");
  global.sOsFunc.pfMemCpy(pcVersion, kVersionSize, kVersionBanner, kVersionSize);
  return kSuccess;
}

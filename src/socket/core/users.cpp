#include "socket/core/users.h"

#include <algorithm>

#include "platform/net/socket.h"
#include "socket/core/globals.h"
#include "socket/core/lock.h"
#include "socket/core/log.h"
#include "socket/io/node_pool.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSui";

constexpr uint32_t kDefaultBufferSize = 4096;
constexpr ZantSctpPara kDefaultSctpPara = {.usNumInStreams = 16, .usNumOutStreams = 16, .ulPayloadProtoId = 100};

// Each of these fits its slot whatever the slot's arguments are.
uint32_t ZantDefaultConnectEventInd(auto...) { return FailUnregistered(ZANT_SITE); }
uint32_t ZantDefaultRecvDataInd(auto...) { return FailUnregistered(ZANT_SITE); }
uint32_t ZantDefaultNewConnectPending(auto...) { return FailUnregistered(ZANT_SITE); }
uint32_t ZantDefaultSendDataResult(auto...) { return FailUnregistered(ZANT_SITE); }
uint32_t ZantDefaultStreamConvert(auto...) { return FailUnregistered(ZANT_SITE); }
uint32_t ZantDefaultSetConnOptAfterCreateSock(auto...) { return kSuccess; }

// The slots that are called unasked are never empty, so a user that fills its slots one by one cannot miss one fatally.
constexpr ZantSuCallBackFunc kFallbackCallBacks = {
    .pfZantConnectEventIndCallBackFunc = ZantDefaultConnectEventInd,
    .pfZantRecvDataIndCallBackFunc = ZantDefaultRecvDataInd,
    .pfZantNewConnectPendingCallBackFunc = ZantDefaultNewConnectPending,
    .pfZantSendDataResultCallBackFunc = ZantDefaultSendDataResult,
    .pfZantSetConnOptAfterCreateSockCallBackFunc = ZantDefaultSetConnOptAfterCreateSock,
};

bool HasPacketCallBacks(const ZantSuCallBackFunc& table) {
  return table.pfZantSuiGetDataFromPacketCallBackFunc != nullptr &&
         table.pfZantSuiPacketDataCopyCallBackFunc != nullptr && table.pfZantSuiPacketDataFreeCallBackFunc != nullptr;
}

bool IsTableFull() { return gsZantDbSocketGlobal.ulAppSuNum >= MaxUserNum(); }

// Takes the lowest free record. The caller holds the global lock.
uint32_t AddUser(const ZantSuCallBackFunc& callBacks, Error noRecordCode, uint32_t& userId) {
  ZantAppUserInfo* const end = gpsZantDbAppUser + MaxUserNum();
  ZantAppUserInfo* const user = std::find_if(gpsZantDbAppUser, end, [](const auto& u) { return !u.ucIsValid; });
  if (user == end) return ZANT_FAIL(noRecordCode, "Cannot find AppId!");

  userId = static_cast<uint32_t>(user - gpsZantDbAppUser);
  user->ucBralSockMode = SocketMode::Polled;
  user->ucDynOrStaBufMode = HasPacketCallBacks(callBacks) ? BufferMode::Dynamic : BufferMode::Static;
  user->ulSuApplicationId = userId;
  user->ulSizeOfSendBuffPerSocket = kDefaultBufferSize;
  user->ulSizeOfRecvBuffPerSocket = kDefaultBufferSize;
  user->ulLsnBacklog = net::UsualBacklog();
  user->sSctpPara = kDefaultSctpPara;
  user->sCallBack = callBacks;
  user->ucIsValid = 1;
  ++gsZantDbSocketGlobal.ulAppSuNum;
  return kSuccess;
}

ZantSuCallBackFunc Completed(ZantSuCallBackFunc table) {
  if (table.pfZantSetConnOptAfterCreateSockCallBackFunc == nullptr) {
    table.pfZantSetConnOptAfterCreateSockCallBackFunc = ZantDefaultSetConnOptAfterCreateSock;
  }
  if (!HasPacketCallBacks(table)) {
    table.pfZantSuiGetDataFromPacketCallBackFunc = nullptr;
    table.pfZantSuiPacketDataCopyCallBackFunc = nullptr;
    table.pfZantSuiPacketDataFreeCallBackFunc = nullptr;
  }
  return table;
}

template <typename Function>
uint32_t RegisterSlot(const LogSite& site, uint32_t userId, Function ZantSuCallBackFunc::*slot, Function callBack,
                      Error nullCode = Error::NullCallback) {
  if (BeginTrace(site, Switch::Sui)) {
    ZANT_PRINT(Trace, "Entry %s.ulSuAppId=%u, pCallBack=%p.", site.pcFunction, userId, callBack);
  }
  if (callBack == nullptr) {
    return ZANT_FAIL_AT(site, nullCode, "Register NULL callback pointer.");
  }
  if (userId >= MaxUserNum() || gpsZantDbAppUser == nullptr) {
    return ZANT_FAIL_AT(site, Error::BadUserId, "User Id is too large!ulSuAppId:%u;ZANT_MAX_APP_USER_NUM:%u.", userId,
                        MaxUserNum());
  }
  ZantAppUserInfo& user = gpsZantDbAppUser[userId];
  user.sCallBack.*slot = callBack;
  if (HasPacketCallBacks(user.sCallBack)) user.ucDynOrStaBufMode = BufferMode::Dynamic;
  return kSuccess;
}

// Each of the two is reported on its own; both are freed all the same.
void WarnOfPoolInStaticMode(const ZantAppUserInfo& user) {
  if (user.ucDynOrStaBufMode != BufferMode::Static) return;
  if (user.gpsZantDynIdleNode != nullptr) {
    ZANT_ERROR(Error::UserInUse,
               "In Static mode,dynamic idle node pointer is not NULL!psAppSu->gpsZantDynIdleNode(%p).",
               user.gpsZantDynIdleNode);
  }
  if (user.gpAppDynSndBuffNodePool != nullptr) {
    ZANT_ERROR(Error::DynamicList,
               "In Static mode,dynamic idle node pool pointer is not NULL!psAppSu->gpAppDynSndBuffNodePool(%p).",
               user.gpAppDynSndBuffNodePool);
  }
}

}  // namespace

uint32_t ZantAppUserInit() {
  ZANT_TRACE(Sui, "Entry ZantAppUserInit.");
  if (gpsZantDbAppUser == nullptr) return ZANT_FAIL(Error::NoUserTable, "gpsZantDbAppUser == ZANT_NULL");
  for (uint32_t id = 0; id < MaxUserNum(); ++id) ZantAppUserInfoInit(id);
  return kSuccess;
}

uint32_t ZantAppUserInfoInit(uint32_t ulAppUserId) {
  ZANT_TRACE(Sui, "Entry ZantAppUserInfoInit.ulAppUserId=%u.", ulAppUserId);
  if (ulAppUserId >= MaxUserNum()) {
    return ZANT_FAIL(Error::BadUserId, "Too large user id.ulAppUserId(%u) >= ulMaxSuApplicationNum(%u).", ulAppUserId,
                     MaxUserNum());
  }
  ZantAppUserInfo& user = gpsZantDbAppUser[ulAppUserId];
  user = {.sCallBack = kFallbackCallBacks, .pfZantRecvPartialDataInd = user.pfZantRecvPartialDataInd};
  user.sCallBack.pfZantStreamConvertCallBackFunc = ZantDefaultStreamConvert;
  return kSuccess;
}

uint32_t ZantRegisterAppUser(const ZantSuCallBackFunc* psSuCallBackFunc, void* pUserPara, uint32_t* pulSuAppId) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(SendRecv, "Entry ZantRegisterAppUser.psSuCallBackFunc=%p, pUserPara=%p, pulSuAppId=%p.", psSuCallBackFunc,
             pUserPara, pulSuAppId);
  const GlobalLock lock;
  if (psSuCallBackFunc == nullptr || pulSuAppId == nullptr) {
    return ZANT_FAIL(Error::Registration, "Input parameter NULL!psSuCallBackFunc(%p);pulSuAppId(%p).", psSuCallBackFunc,
                     pulSuAppId);
  }
  *pulSuAppId = kNone;
  const ZantSuCallBackFunc& table = *psSuCallBackFunc;
  if (table.pfZantConnectEventIndCallBackFunc == nullptr || table.pfZantRecvDataIndCallBackFunc == nullptr ||
      table.pfZantNewConnectPendingCallBackFunc == nullptr || table.pfZantSendDataResultCallBackFunc == nullptr) {
    return ZANT_FAIL(Error::Registration, "There are NULL Register callback function pointer!");
  }
  if (table.pfZantStreamConvertCallBackFunc != nullptr && table.pfZantStreamConvertAndDataRecvCallBackFunc != nullptr) {
    return ZANT_FAIL(Error::Registration, "Both two data convert callback functions are not NULL!");
  }
  if (IsTableFull()) {
    return ZANT_FAIL(Error::Registration,
                     "ZantRegisterAppUser is getting registered more than configured "
                     "TZantInitCfgParameter->ulMaxSuApplicationNum(%u)number",
                     MaxUserNum());
  }
  return AddUser(Completed(table), Error::Registration, *pulSuAppId);
}

uint32_t ZantRegisterAppUserNoCallBack(uint32_t* pulSuAppId, void* pvPara) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(SendRecv, "Entry ZantRegisterAppUserNoCallBack.pulSuAppId=%p, pvPara=%p.", pulSuAppId, pvPara);
  const GlobalLock lock;
  if (pulSuAppId == nullptr) return ZANT_FAIL(Error::NullPointer, "Input parameter NULL!pulSuAppId is NULL!");
  *pulSuAppId = kNone;
  if (IsTableFull()) {
    return ZANT_FAIL(Error::UserTableFull,
                     "ZantRegisterAppUserNoCallBack is getting registered more than configured "
                     "TZantInitCfgParameter->ulMaxSuApplicationNum(%u)number",
                     MaxUserNum());
  }
  return AddUser(kFallbackCallBacks, Error::UserTableFull, *pulSuAppId);
}

uint32_t ZantUnRegisterAppUser(uint32_t ulSuAppId) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(SendRecv, "Entry ZantUnRegisterAppUser.ulSuAppId=%u.", ulSuAppId);
  if (ulSuAppId >= MaxUserNum() || gsZantDbSocketGlobal.ulAppSuNum == 0) {
    return ZANT_FAIL(Error::Registration,
                     "Parameter ERROR!ulSuAppId(%u);ZANT_MAX_APP_USER_NUM(%u);gsZantDbSocketGlobal.ulAppSuNum(%u)",
                     ulSuAppId, MaxUserNum(), gsZantDbSocketGlobal.ulAppSuNum);
  }
  const GlobalLock lock;
  ZantAppUserInfo& user = gpsZantDbAppUser[ulSuAppId];
  if (!user.ucIsValid || user.ulSuApplicationId != ulSuAppId) {
    return ZANT_FAIL(Error::Registration, "App User is invalid!psAppSu->ucIsValid(%d);psAppSu->ulSuApplicationId(%u).",
                     user.ucIsValid, user.ulSuApplicationId);
  }
  if (user.ulSocketNum != 0) {
    return ZANT_FAIL(Error::UserInUse, "User socket num is  not ZERO!psAppSu->ulSocketNum(%u).", user.ulSocketNum);
  }
  if (user.ucBralSockMode == SocketMode::Asynchronous) gsZantDbSocketGlobal.sQueFunc.pfQueDelete(user.ulAsyQueId);
  WarnOfPoolInStaticMode(user);
  ReleaseNodePool(user);
  ZantAppUserInfoInit(ulSuAppId);
  --gsZantDbSocketGlobal.ulAppSuNum;
  return kSuccess;
}

uint32_t ZantRegisterUserConnEventInd(uint32_t ulSuAppId, ZantConnectEventIndCallBackFunc pCallBack) {
  return RegisterSlot(ZANT_SITE, ulSuAppId, &ZantSuCallBackFunc::pfZantConnectEventIndCallBackFunc, pCallBack);
}

uint32_t ZantRegisterUserRecvDataInd(uint32_t ulSuAppId, ZantRecvDataIndCallBackFunc pCallBack) {
  return RegisterSlot(ZANT_SITE, ulSuAppId, &ZantSuCallBackFunc::pfZantRecvDataIndCallBackFunc, pCallBack,
                      Error::BadUserId);
}

uint32_t ZantRegisterUserNewConnectPending(uint32_t ulSuAppId, ZantNewConnectPendingCallBackFunc pCallBack) {
  return RegisterSlot(ZANT_SITE, ulSuAppId, &ZantSuCallBackFunc::pfZantNewConnectPendingCallBackFunc, pCallBack);
}

uint32_t ZantRegisterUserSendDataResult(uint32_t ulSuAppId, ZantSendDataResultCallBackFunc pCallBack) {
  return RegisterSlot(ZANT_SITE, ulSuAppId, &ZantSuCallBackFunc::pfZantSendDataResultCallBackFunc, pCallBack);
}

uint32_t ZantRegisterUserStreamConvert(uint32_t ulSuAppId, ZantStreamConvertCallBackFunc pCallBack) {
  return RegisterSlot(ZANT_SITE, ulSuAppId, &ZantSuCallBackFunc::pfZantStreamConvertCallBackFunc, pCallBack);
}

uint32_t ZantRegisterUserStreamConvertAndDataRecv(uint32_t ulSuAppId,
                                                  ZantStreamConvertAndDataRecvCallBackFunc pCallBack) {
  return RegisterSlot(ZANT_SITE, ulSuAppId, &ZantSuCallBackFunc::pfZantStreamConvertAndDataRecvCallBackFunc, pCallBack);
}

uint32_t ZantRegisterUserSetConnOptAfterCreateSock(uint32_t ulSuAppId,
                                                   ZantSetConnOptAfterCreateSockCallBackFunc pCallBack) {
  return RegisterSlot(ZANT_SITE, ulSuAppId, &ZantSuCallBackFunc::pfZantSetConnOptAfterCreateSockCallBackFunc,
                      pCallBack);
}

uint32_t ZantRegisterGetDataFromPacket(uint32_t ulSuAppId, ZantSuiGetDataFromPacketCallBackFunc pCallBack) {
  return RegisterSlot(ZANT_SITE, ulSuAppId, &ZantSuCallBackFunc::pfZantSuiGetDataFromPacketCallBackFunc, pCallBack);
}

uint32_t ZantRegisterUserSuiPacketDataCopy(uint32_t ulSuAppId, ZantSuiPacketDataCopyCallBackFunc pCallBack) {
  return RegisterSlot(ZANT_SITE, ulSuAppId, &ZantSuCallBackFunc::pfZantSuiPacketDataCopyCallBackFunc, pCallBack);
}

uint32_t ZantRegisterUserSuiPacketDataFree(uint32_t ulSuAppId, ZantSuiPacketDataFreeCallBackFunc pCallBack) {
  return RegisterSlot(ZANT_SITE, ulSuAppId, &ZantSuCallBackFunc::pfZantSuiPacketDataFreeCallBackFunc, pCallBack);
}

uint32_t ZantRegisterRecvSctpMaxData(uint32_t ulSuAppId, ZantRecvSctpMaxDataEventFunc pfZantRecvSctpMaxDataEvent) {
  if (!IsInitialised()) return ZANT_FAIL(Error::Registration, "Zant Init uncomplete!");
  if (ulSuAppId >= MaxUserNum()) {
    return ZANT_FAIL(Error::BadInput, "ulSuAppId = %u,MAX_SU_NUM = %u", ulSuAppId, MaxUserNum());
  }
  const GlobalLock lock;
  if (pfZantRecvSctpMaxDataEvent == nullptr) return ZANT_FAIL(Error::NullPointer, "pfZantRecvSctpMaxDataEvent is NULL");
  gpsZantDbAppUser[ulSuAppId].pfZantRecvSctpMaxDataEvent = pfZantRecvSctpMaxDataEvent;
  return kSuccess;
}

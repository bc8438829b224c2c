// The users of the socket component. Every link belongs to one, and starts with that user's parameters.
#pragma once

#include <cstdint>

#include "socket/core/user_callbacks.h"

namespace zant {

enum class UserRequest : uint32_t {
  SctpPara = 0,           // ZantSctpPara
  AsynchronousMode = 1,   // uint8_t flag
  CongestionOnset = 2,    // uint8_t percent, not below the discard value
  CongestionDiscard = 3,  // uint8_t percent, from 1 to the onset
  RecvBufferSize = 4,     // uint32_t bytes, raised to a multiple of 4
  SendBufferSize = 5,     // uint32_t bytes, raised to a multiple of 4
  DynamicNodeNum = 6,     // uint32_t; with dynamic buffers it must come before the first link
  ListenBacklog = 7,      // uint32_t
  DataLifeTime = 8,       // uint32_t ticks, all-ones for no limit
  LinkThreshold = 9,      // uint8_t percent
  JudgeEstTime = 10,      // uint8_t flag
  JudgeAppConnId = 11,    // uint8_t flag
  SupportTls = 12,        // uint8_t flag
};

}  // namespace zant

uint32_t ZantRegisterAppUser(const ZantSuCallBackFunc* psSuCallBackFunc, void* pUserPara, uint32_t* pulSuAppId);

// Refused while the user owns links.
uint32_t ZantUnRegisterAppUser(uint32_t ulSuAppId);

// Links that exist already keep their values.
uint32_t ZantSetAppUserPara(uint32_t ulSuAppId, zant::UserRequest ulReq, const void* pvPara);

// The other way to register: without callbacks, and then one callback at a time, before the first link is made.
uint32_t ZantRegisterAppUserNoCallBack(uint32_t* pulSuAppId, void* pvPara);
uint32_t ZantRegisterUserConnEventInd(uint32_t ulSuAppId, ZantConnectEventIndCallBackFunc pCallBack);
uint32_t ZantRegisterUserRecvDataInd(uint32_t ulSuAppId, ZantRecvDataIndCallBackFunc pCallBack);
uint32_t ZantRegisterUserNewConnectPending(uint32_t ulSuAppId, ZantNewConnectPendingCallBackFunc pCallBack);
uint32_t ZantRegisterUserSendDataResult(uint32_t ulSuAppId, ZantSendDataResultCallBackFunc pCallBack);
uint32_t ZantRegisterUserStreamConvert(uint32_t ulSuAppId, ZantStreamConvertCallBackFunc pCallBack);
uint32_t ZantRegisterUserStreamConvertAndDataRecv(uint32_t ulSuAppId,
                                                  ZantStreamConvertAndDataRecvCallBackFunc pCallBack);
uint32_t ZantRegisterUserSetConnOptAfterCreateSock(uint32_t ulSuAppId,
                                                   ZantSetConnOptAfterCreateSockCallBackFunc pCallBack);
uint32_t ZantRegisterGetDataFromPacket(uint32_t ulSuAppId, ZantSuiGetDataFromPacketCallBackFunc pCallBack);
uint32_t ZantRegisterUserSuiPacketDataCopy(uint32_t ulSuAppId, ZantSuiPacketDataCopyCallBackFunc pCallBack);
uint32_t ZantRegisterUserSuiPacketDataFree(uint32_t ulSuAppId, ZantSuiPacketDataFreeCallBackFunc pCallBack);
uint32_t ZantRegisterRecvSctpMaxData(uint32_t ulSuAppId, ZantRecvSctpMaxDataEventFunc pfZantRecvSctpMaxDataEvent);

// Steps of the component's start-up and reset.
uint32_t ZantAppUserInit();
uint32_t ZantAppUserInfoInit(uint32_t ulAppUserId);

// The record of one registered user. It changes under the global lock; links read the atomic fields without it.
#pragma once

#include <cstdint>

#include "socket/core/atomic.h"
#include "socket/core/buffer_records.h"
#include "socket/core/types.h"
#include "socket/core/user_callbacks.h"

struct ZantAppUserInfo {
  zant::Atomic<uint8_t> ucIsValid = 0;
  zant::Atomic<zant::SocketMode> ucBralSockMode = zant::SocketMode::None;
  zant::Atomic<uint8_t> ucCongOnset = ZANT_MAX_PERCENT;
  zant::Atomic<uint8_t> ucCongDiscard = ZANT_MAX_PERCENT;
  zant::Atomic<zant::BufferMode> ucDynOrStaBufMode = zant::BufferMode::Static;
  zant::Atomic<uint8_t> ucLinkThreshold = ZANT_MAX_PERCENT;
  zant::Atomic<uint8_t> ucJudgeEstTime = 0;
  zant::Atomic<uint8_t> ucJudgeAppConnId = 1;
  zant::Atomic<uint32_t> ulSuApplicationId = zant::kNone;
  zant::Atomic<uint32_t> ulSocketNum = 0;
  zant::Atomic<uint32_t> ulSizeOfSendBuffPerSocket = 0;
  zant::Atomic<uint32_t> ulSizeOfRecvBuffPerSocket = 0;
  zant::Atomic<uint32_t> ulDynSndNodeNumPerSock = 0;  // The size of the one pool that all the user's links share.
  zant::Atomic<uint32_t> ulLsnBacklog = 0;
  zant::Atomic<uint32_t> ulDataLifeTime = zant::kNone;
  zant::Atomic<uint32_t> ulAsyQueId = zant::kNone;
  uint32_t ulAsySocketNum = 0;
  zant::Atomic<uint8_t> ucSupportTls = 0;
  ZantDynIdleQueue* gpsZantDynIdleNode = nullptr;
  ZantDynSendNode* gpAppDynSndBuffNodePool = nullptr;
  ZantSctpPara sSctpPara;
  ZantSuCallBackFunc sCallBack;  // Filled before the user makes its first link, and read without a lock.
  ZantRecvSctpMaxDataEventFunc pfZantRecvSctpMaxDataEvent = nullptr;
  ZantRecvPartialDataIndFunc pfZantRecvPartialDataInd = nullptr;
};

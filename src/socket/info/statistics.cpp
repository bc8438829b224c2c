#include "socket/info/statistics.h"

#include <algorithm>

#include "platform/util/number.h"
#include "socket/core/lock.h"
#include "socket/core/log.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantStat";

using Counters = ZantSocketStatInfo;
using Counter = uint32_t Counters::*;

// By LinkStat: the counter of events, if there is one, and the sum of their values.
constexpr std::pair<Counter, Counter> kLinkEffects[] = {
    {&Counters::ulSendDataSuccTimes, &Counters::ulSendDataBytes},
    {&Counters::ulSendMsgNum, &Counters::ulSendMsgBytes},
    {&Counters::ulSendFailMsgNum, &Counters::ulSendFailMsgBytes},
    {&Counters::ulSendInBuffMsgNum, &Counters::ulSendInBuffMsgBytes},
    {&Counters::ulRePortMsgNum, &Counters::ulRePortMsgBytes},
    {&Counters::ulRecvDataSuccTimes, &Counters::ulRecvDataTotalBytes},
    {&Counters::ulSuRecvDataSuccTimes, &Counters::ulSuRecvDataSuccBytes},
    {nullptr, &Counters::ulSendDatalFailTimes},
    {nullptr, &Counters::ulSuRecvDataFailTimes},
    {nullptr, &Counters::ulSuRecvNoDataTimes},
    {nullptr, &Counters::ulSrvAcceptLinkNum},
    {nullptr, &Counters::ulTlErrorNum},
};
static_assert(std::size(kLinkEffects) == Number(LinkStat::Establish));

// In the order of their appearance above.
constexpr const char* kLinkCounterNames[] = {
    "ulSendDataSuccTimes",   "ulSendDataBytes",       "ulSendMsgNum",         "ulSendMsgBytes",
    "ulSendFailMsgNum",      "ulSendFailMsgBytes",    "ulSendInBuffMsgNum",   "ulSendInBuffMsgBytes",
    "ulRePortMsgNum",        "ulRePortMsgBytes",      "ulRecvDataSuccTimes",  "ulRecvDataTotalBytes",
    "ulSuRecvDataSuccTimes", "ulSuRecvDataSuccBytes", "ulSendDatalFailTimes", "ulSuRecvDataFailTimes",
    "ulSuRecvNoDataTimes",   "ulSrvAcceptLinkNum",    "ulTlErrorNum",
};

// By GlobalStat. The later counters are not displayed.
constexpr const char* kGlobalCounterNames[] = {
    "ulAppUserRegNum",      "ulAllocMemSize",       "ulClientNum",          "ulEstCltNum",
    "ulServerNum",          "ulSrvAcceptNum",       "ulSrvConnNum",         "ulEstSrvConnNum",
    "ulLinkIdDbAllocNum",   "ulLinkIdDbFreeNum",    "ulAllocLinkIdFailNum", "ulFindLinkIdFailNum",
    "ulSctpAssocNum",       "ulTcpLinkNum",         "ulUdpLinkNum",         "ulVerifyFailNum",
    "ulHashExactAddErrNum", "ulHashExactDelErrNum", "ulHashNspAddErrNum",   "ulHashNspDelErrNum",
    "ulHashNseAddErrNum",   "ulHashNseDelErrNum",   "ulHashGetNodeFailNum", "ulHashPutNodeFailNum",
    "ulCongestionNum",      "ulSndHugeMsgNum",      "ulRcvHugeMsgNum",      "ulCallBackFailNum",
    "ulTlApiSctpFailNum",   "ulTlApiTcbFailNum",    "ulTlApiUdpFailNum",    "ulTlApiOtherFailNum",
};
static_assert(std::size(kGlobalCounterNames) == Number(GlobalStat::TlsLinkUpNum));

Atomic<uint32_t>* FindGlobalCounter(const LogSite& site, GlobalStat type) {
  if (gpsZantGlobalStatInfo != nullptr && Number(type) < kGlobalStatNum) {
    return &gpsZantGlobalStatInfo->aulCounter[Number(type)];
  }
  ZANT_ERROR_AT(site, Error::BadParameter, "gpsZantGlobalStatInfo(%p), _ulStatType(%u).", gpsZantGlobalStatInfo, type);
  return nullptr;
}

uint32_t CheckRange(const LogSite& site, uint32_t id) {
  if (id < MaxSocketNum()) return kSuccess;
  return ZANT_FAIL_AT(site, Error::SocketIdTooLarge, "Too large socket num!ulSocketId:%u;ZANT_MAX_SOCKET_NUM:%u.", id,
                      MaxSocketNum());
}

uint32_t CheckInUse(const LogSite& site, const ZantSocketInfo& link) {
  if (IsInUse(link)) return kSuccess;
  return ZANT_FAIL_AT(site, Error::InvalidRecord,
                      "Socket is is invalid!psSock->ucIsValid:%d;psSock->ulSocketId:%u;ulSocketId:%u.", link.ucIsValid,
                      link.ulSocketId, IdOf(link));
}

uint32_t AgeOf(const ZantSocketInfo& link) {
  if (link.ulState != LinkState::Listening && link.ulState != LinkState::Connected) return 0;
  const uint32_t now = Now();
  const uint32_t since = link.sStatistic.ulEstablishTime;
  return now >= since ? now - since : (kNone - since) + now;
}

}  // namespace

void ZantStatGlobalInfoInc(GlobalStat ulStatType, uint32_t ulValue) {
  if (auto* counter = FindGlobalCounter(ZANT_SITE, ulStatType)) *counter += ulValue;
}

void ZantStatGlobalInfoDec(GlobalStat ulStatType, uint32_t ulValue) {
  auto* counter = FindGlobalCounter(ZANT_SITE, ulStatType);
  if (counter == nullptr) return;
  uint32_t before = *counter;
  while (!counter->compare_exchange_weak(before, before - std::min(before, ulValue))) {
  }
}

void ZantStatSocketInfoUpdate(LinkStat ulStatType, uint32_t ulSocketId, uint32_t ulValue) {
  if (gsZantDbSocketGlobal.ucStatModeIsOut) {
    return gsZantDbSocketGlobal.sSmFunc.pfStatOutput(Number(ulStatType), ulSocketId, ulValue);
  }
  Counters& counters = LinkAt(ulSocketId).sStatistic;
  if (Number(ulStatType) < std::size(kLinkEffects)) {
    const auto [events, sum] = kLinkEffects[Number(ulStatType)];
    if (events != nullptr) ++(counters.*events);
    counters.*sum += ulValue;
  } else if (ulStatType == LinkStat::Establish && ulValue == 0) {
    counters.ulEstablishTime = Now();
  }
}

uint32_t ZantStatisticClear(bool bClearGlobalInfo, bool bClearSocketInfo, uint32_t ulSocketId) {
  if (bClearGlobalInfo) {
    if (gpsZantGlobalStatInfo == nullptr) return ZANT_FAIL(Error::MissingPointer, "gpsZantGlobalStatInfo == NULL.");
    *gpsZantGlobalStatInfo = {};
  }
  if (bClearSocketInfo) {
    if (gpsZantDbSocket == nullptr) return ZANT_FAIL(Error::MissingPointer, "gpsZantDbSocket == NULL.");
    if (ulSocketId >= MaxSocketNum()) return ZANT_FAIL(Error::BadParameter, "ulSocketId(%u) Invalid.", ulSocketId);
    const LinkLock lock(ulSocketId);
    LinkAt(ulSocketId).sStatistic = {};
  }
  return kSuccess;
}

uint32_t ZantSocketStatisticGet(uint32_t ulSocketId, ZantSocketStatInfo* psStats) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "Entry ZantSocketStatisticGet.ulSocketId = %u, psStats = %p.", ulSocketId, psStats);
  if (ulSocketId >= MaxSocketNum() || psStats == nullptr) {
    return ZANT_FAIL(Error::BadUserId,
                     "Too large socket id or NULL input pointer!ulSocketId:%u;ZANT_MAX_SOCKET_NUM:%u;psStats:%p.",
                     ulSocketId, MaxSocketNum(), psStats);
  }
  const LinkLock lock(ulSocketId);
  const ZantSocketInfo& link = LinkAt(ulSocketId);
  if (CheckInUse(ZANT_SITE, link) != kSuccess) return kFailure;
  *psStats = link.sStatistic;
  psStats->ulEstablishTime = AgeOf(link);
  return kSuccess;
}

uint32_t ZantSocketStatisticClear(uint32_t ulSocketId) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "Entry ZantSocketStatisticClear.ulSocketId = %u.", ulSocketId);
  if (CheckRange(ZANT_SITE, ulSocketId) != kSuccess) return kFailure;
  const ZantSocketInfo& link = LinkAt(ulSocketId);
  if (IsInUse(link)) return ZantStatisticClear(false, true, ulSocketId);
  return ZANT_FAIL(Error::BadUserId, "Socket id is invalid!psSock->ucIsValid:%d;psSock->ulSocketId:%u;ulSocketId:%u.",
                   link.ucIsValid, link.ulSocketId, ulSocketId);
}

uint32_t ZantGlobalStatisticGet(ZantGlobalStatInfo* psStats) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "Entry ZantGlobalStatisticGet.psStats = %p.", psStats);
  if (psStats == nullptr) return ZANT_FAIL(Error::BadInput, "NULL input pointer!");
  *psStats = *gpsZantGlobalStatInfo;
  return kSuccess;
}

uint32_t ZantGlobalStatisticClear() {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "Entry ZantGlobalStatisticClear.");
  return ZantStatisticClear(true, false, kNone);
}

void zant::ShowLinkCounters(const ZantSocketStatInfo& counters) {
  const char* const* name = kLinkCounterNames;
  for (const auto& [events, sum] : kLinkEffects) {
    if (events != nullptr) ZANT_SHOW("\r\n %s(%u), ", *name++, counters.*events);
    ZANT_SHOW("\r\n %s(%u), ", *name++, counters.*sum);
  }
  ZANT_SHOW("\r\n ulEstablishTime(%u).", counters.ulEstablishTime);
}

uint32_t ZantDbgShowSocketStatInfo(uint32_t ulSocketId) {
  if (CheckRange(ZANT_SITE, ulSocketId) != kSuccess) return kFailure;
  const LinkLock lock(ulSocketId);
  if (CheckInUse(ZANT_SITE, LinkAt(ulSocketId)) != kSuccess) return kFailure;
  ZANT_SHOW("\r\n\r\n*** ZANT Display Socket(%u) Stat Info Begin ***", ulSocketId);
  ShowLinkCounters(LinkAt(ulSocketId).sStatistic);
  ZANT_SHOW("\r\n*** ZANT Dbug Display Socket(%u) Stat Info End ***\r\n", ulSocketId);
  return kSuccess;
}

uint32_t ZantDbgShowGlobalStatInfo() {
  if (!IsInitialised()) return kFailure;
  auto& counters = gpsZantGlobalStatInfo->aulCounter;
  counters[Number(GlobalStat::AppUserRegNum)] = gsZantDbSocketGlobal.ulAppSuNum;
  counters[Number(GlobalStat::AllocMemSize)] = gsZantDbSocketGlobal.ulMemAllocSize;

  ZANT_SHOW("\r\n\r\n*** ZANT Dbug Global Statistic Info Begin ***");
  for (uint32_t i = 0; i < std::size(kGlobalCounterNames); ++i) {
    ZANT_SHOW("\r\n %s(%u)%s", kGlobalCounterNames[i], counters[i],
              i < Number(GlobalStat::TlApiSctpFailNum) ? ", " : ".");
  }
  ZANT_SHOW("\r\n*** ZANT Dbug Global Statistic Info End ***\r\n");
  return kSuccess;
}

#include "socket/core/globals.h"
#include "socket/core/lock.h"
#include "socket/core/log.h"
#include "socket/core/request_value.h"
#include "socket/core/users.h"
#include "socket/io/node_pool.h"
#include "socket/link/tick.h"
#include "socket/table/socket_table.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSui";

constexpr uint32_t kAsyQueueDepth = 250;
constexpr uint32_t kBufferAlignment = 4;

uint32_t SetSctpPara(ZantAppUserInfo& user, const ZantSctpPara& para) {
  if (!IsStreamCount(para.usNumInStreams) || !IsStreamCount(para.usNumOutStreams)) {
    return ZANT_FAIL(Error::BadUserParameter, "Insteam or outstream  is error:instream(%d) outstream(%d)",
                     para.usNumInStreams, para.usNumOutStreams);
  }
  user.sSctpPara = para;
  return kSuccess;
}

uint32_t SetSocketMode(ZantAppUserInfo& user, SocketMode mode) {
  if (mode != SocketMode::Polled && mode != SocketMode::Asynchronous) {
    return ZANT_FAIL(Error::BadUserParameter, "Bral mode set FAIL!ucVal(%d).", mode);
  }
  if (mode == SocketMode::Asynchronous) {
    uint32_t queueId = kNone;
    if (gsZantDbSocketGlobal.sQueFunc.pfQueCreate("ZantAsynQue", kAsyQueueDepth, &queueId, 0, sizeof(ZantAsyMsg)) !=
        kSuccess) {
      return ZANT_FAIL(Error::BadUserParameter, "Create asyn queue FAIL!");
    }
    user.ulAsyQueId = queueId;
  }
  user.ucBralSockMode = mode;
  return kSuccess;
}

uint32_t SetPercent(Atomic<uint8_t>& field, uint8_t value, uint32_t lowest, uint32_t highest) {
  if (value < lowest || value > highest) {
    return ZANT_FAIL(Error::BadUserParameter, "ucVal(%d) > ZANT_MAX_PERCENT!", value);
  }
  field = value;
  return kSuccess;
}

uint32_t SetBufferSize(Atomic<uint32_t>& field, uint32_t size, const char* refusal) {
  // The largest sizes wrap to 0 here, and are refused with it.
  const uint32_t aligned = (size + kBufferAlignment - 1) / kBufferAlignment * kBufferAlignment;
  if (aligned == 0) return ZANT_FAIL(Error::BadUserParameter, "%s", refusal);
  field = aligned;
  return kSuccess;
}

uint32_t SetNodeCount(ZantAppUserInfo& user, uint32_t count) {
  if (ZantSndAllocDynNode(user, count) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::BadUserParameter, "Call ZantSndAllocDynNode Fail!ulSuAppId(%u);ulVal(%u).",
                   user.ulSuApplicationId, count);
}

uint32_t SetLifeTime(ZantAppUserInfo& user, uint32_t ticks) {
  if (ticks == 0) return ZANT_FAIL(Error::BadUserParameter, "( ulVal == 0 )!");
  user.ulDataLifeTime = ticks;
  return kSuccess;
}

uint32_t SetFlag(const ZantAppUserInfo& user, Atomic<uint8_t>& field, uint8_t value, Error code, const char* refusal) {
  if (value > 1) {
    return FailWithText(ZANT_SITE, code, refusal, user.ulSuApplicationId, value);
  }
  field = value;
  return kSuccess;
}

uint32_t Apply(ZantAppUserInfo& user, UserRequest request, const void* value) {
  const auto byte = [value] { return ValueAt<uint8_t>(value); };
  const auto word = [value] { return ValueAt<uint32_t>(value); };
  switch (request) {
    case UserRequest::SctpPara: return SetSctpPara(user, ValueAt<ZantSctpPara>(value));
    case UserRequest::AsynchronousMode: return SetSocketMode(user, ValueAt<SocketMode>(value));
    case UserRequest::CongestionOnset:
      return SetPercent(user.ucCongOnset, byte(), user.ucCongDiscard, ZANT_MAX_PERCENT);
    case UserRequest::CongestionDiscard: return SetPercent(user.ucCongDiscard, byte(), 1, user.ucCongOnset);
    case UserRequest::RecvBufferSize:
      return SetBufferSize(user.ulSizeOfRecvBuffPerSocket, word(), "Sock recv buffer is 0!");
    case UserRequest::SendBufferSize:
      return SetBufferSize(user.ulSizeOfSendBuffPerSocket, word(), "Sock send buffer is 0!");
    case UserRequest::DynamicNodeNum: return SetNodeCount(user, word());
    case UserRequest::ListenBacklog: user.ulLsnBacklog = word(); return kSuccess;
    case UserRequest::DataLifeTime: return SetLifeTime(user, word());
    case UserRequest::LinkThreshold: return SetPercent(user.ucLinkThreshold, byte(), 0, ZANT_MAX_PERCENT);
    case UserRequest::JudgeEstTime:
      return SetFlag(user, user.ucJudgeEstTime, byte(), Error::BadUserParameter,
                     "Set link set up time error! ulSuAppId %u, ucVal %d!");
    case UserRequest::JudgeAppConnId:
      return SetFlag(user, user.ucJudgeAppConnId, byte(), Error::BadUserParameter,
                     "Set user appconnectId error!ulSuAppId %u, ucVal %d!");
    case UserRequest::SupportTls:
      return SetFlag(user, user.ucSupportTls, byte(), Error::BadInput,
                     "Set user tls flag error!ulSuAppId %u, ucVal %d!");
  }
  return ZANT_FAIL(Error::BadInput, "SUI setup command FAIL!ulReq(%u).", request);
}

}  // namespace

uint32_t ZantSetAppUserPara(uint32_t ulSuAppId, UserRequest ulReq, const void* pvPara) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Socket, "Entry ZantSetAppUserPara.ulSuAppId=%u, ulReq=%u, pvPara=%p.", ulSuAppId, ulReq, pvPara);
  const GlobalLock lock;
  if (pvPara == nullptr) return ZANT_FAIL(Error::BadUserParameter, "pvPara == ZANT_NULL.");
  ZantAppUserInfo* user = ZantDbGetAppUserInfo(ulSuAppId);
  if (user == nullptr) return ZANT_FAIL(Error::BadUserParameter, "psAppSu == ZANT_NULL.");
  return Apply(*user, ulReq, pvPara);
}

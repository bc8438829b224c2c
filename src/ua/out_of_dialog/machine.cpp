#include "ua/out_of_dialog/machine.h"

#include "message/model/message_factory.h"
#include "platform/util/text.h"
#include "ua/core/connections.h"
#include "ua/core/headers.h"
#include "ua/core/interfaces.h"
#include "ua/core/log.h"
#include "ua/out_of_dialog/targeting.h"

namespace {

using namespace ua::dim;

constexpr uint32_t kLogFileId = kFileId;

constexpr uint32_t kCounterIndications = 39;
constexpr uint32_t kCounterConfirmations = 40;
constexpr uint32_t kStatRequestSent = 105;

constexpr LocalError kNoResponse{
    kSipStatusServerInternalError, ua::Reason::ServerInternalError, ua::Warning::NoResponseFromPeer, {kFileId, 10}};

void SipUaDimSendCfmToApp(SipUaObj& ua, SipSuConId suConId, SipMsg& response, const SipUaIndInfo& info) {
  const SipMethodType method = response.MethodType();
  if (method == SipMethodType::Invite || method == SipMethodType::Ack || method == SipMethodType::Cancel) {
    UA_LOG_ERROR(ua, "pstMethod->iMethodType =  %d", Number(method));
  } else if (gSipUaHiFns.pfnSipUaDimCfm == nullptr) {
    UA_LOG_ERROR(ua, "pfnSipUaDimCfm not registered");
  } else {
    const MsgRef held = SipDsmShareMsg(&response);
    SipUaCount(ua, kCounterConfirmations);
    gSipUaHiFns.pfnSipUaDimCfm(ua.usUaCxtId, suConId, &response, info);
  }
}

uint32_t SipUaDimSendReqToTxn(SipUaDimCb& block, SipSdu& sdu) {
  const auto send = gSipUaLiFns.pfnSipUaLiSfRequestInd;
  UA_REFUSE_IF(block, send == nullptr, kSlotEmpty, "pfnSipUaLiSfRequestInd not registered");
  UA_TRY(block,
         send(block.usUaCxtId, block.UaObjId(), sdu, block.stUacInfo.stNwInfo, block.stTxnId, block.AsdFor(sdu)));
  SipUaStat(block.Ua(), kStatRequestSent);
  return kOk;
}

uint32_t SipUaDimIdle_UserReq(SipUaDimCb& block, SipSdu& sdu) {
  uint32_t& sequence = sdu.pstSipMsg->pCseq->iSequence;
  if (sequence >= kSipCSeqNotSet) sequence = 1;
  SIP_TRY(SipUaDimSendReqToTxn(block, sdu));
  const uint32_t result = SipUaDimSetState(block, State::ReqSent);
  if (result != kOk) SipUaTerminateTxn(block.Ua(), block.stTxnId, block.UaObjId(), SipUaTerminateMode::Answer);
  return result;
}

uint32_t SipUaDimIdle_TxnReq(SipUaDimCb& block, SipSdu& sdu) {
  SIP_TRY(SipUaDimSetState(block, State::ReqRcvd));
  UA_REFUSE_IF(block, gSipUaHiFns.pfnSipUaDimInd == nullptr, kSlotEmpty, "pfnSipUaDimInd not registered");
  const MsgRef held = SipDsmShareMsg(sdu.pstSipMsg);
  SipUaCount(block.Ua(), kCounterIndications);
  gSipUaHiFns.pfnSipUaDimInd(block.usUaCxtId, block.ulSpConnId, held.get(), SipUaUtilFillIndInfoFromSdu(sdu));
  return kOk;
}

uint32_t SipUaDimReqRcvd_UserRsp(SipUaDimCb& block, SipSdu& sdu) {
  const auto send = gSipUaLiFns.pfnSipUaLiSfResponseCfm;
  UA_REFUSE_IF(block, send == nullptr, kSlotEmpty, "pfnSipUaLiSfResponseCfm not registered");
  UA_TRY(block, send(block.stTxnId, block.usUaCxtId, block.UaObjId(), sdu, kSipNullU32, false, block.AsdFor(sdu)));
  if (SipIsFinal(sdu.pstSipMsg->iStatusCode)) SipUaDimFreeDimObject(block);
  return kOk;
}

struct Transition {
  State enState;
  Event enEvent;
  uint32_t (*pfnHandle)(SipUaDimCb& block, SipSdu& sdu);
};

constexpr Transition kTransitions[] = {
    {State::Idle, Event::UserReq, SipUaDimIdle_UserReq},
    {State::Idle, Event::TxnReq, SipUaDimIdle_TxnReq},
    {State::ReqSent, Event::TxnRsp, SipUaDimReqSent_TxnRsp},
    {State::ReqSent, Event::Txn408_503, SipUaDimReqSent_Txn408_503},
    {State::ReqRcvd, Event::UserRsp, SipUaDimReqRcvd_UserRsp},
};

}  // namespace

uint32_t SipUaDimHandleEvent(SipUaDimCb& block, Event event, SipSdu& sdu) {
  for (const Transition& transition : kTransitions) {
    if (transition.enState == block.enState && transition.enEvent == event) return transition.pfnHandle(block, sdu);
  }
  UA_LOG_ERROR(block, "pstDimCb->enState=%d,enEvent=%d", Number(block.enState), Number(event));
  return kUnexpectedEvent;
}

uint32_t SipUaDimReqSent_TxnRsp(SipUaDimCb& block, SipSdu& response) {
  SipUaObj& ua = block.Ua();
  const SipSuConId suConId = block.ulSuConnId;
  const ua::LentAsd asd(response, block.hdlAsd.get());
  if (SipIsFinal(response.pstSipMsg->iStatusCode)) SipUaDimFreeDimObject(block);
  SipUaDimSendCfmToApp(ua, suConId, *response.pstSipMsg, SipUaUtilFillIndInfoFromSdu(response));
  return kOk;
}

void SipUaDimSendErrRespToApp(SipUaDimCb& block, const LocalError& error, uint32_t cause) {
  SipUaObj& ua = block.Ua();
  const SipSuConId suConId = block.ulSuConnId;
  const SipRefStringPtr asd = std::move(block.hdlAsd);
  MsgRef response;
  const uint32_t result = SipDsmCreateRspMsgWithReason(*block.pSipMsg, response.out(), error.iStatus,
                                                       TrimText(QuotedText(error.enPhrase), "\""));
  SipUaDimFreeDimObject(block);
  if (result != kOk) {
    UA_LOG_ERROR(ua, "enRetVal=%u", result);
    return;
  }
  SipUaUtilAddWarningHdr(ua, error.enWarning, *response, asd.get(), {error.stSite, cause});
  SipUaDimSendCfmToApp(ua, suConId, *response, {.hdlAsd = asd.get()});
}

void SipUaDimSendServerTimeoutToApp(SipUaDimCb& block, const SipSdu* sdu) {
  const SipUaObj& ua = block.Ua();
  const SipUaConnIds ids{block.ulSpConnId, SipUaSpConnTableGetSuConIdFrmSpConId(ua, block.ulSpConnId)};
  const MsgRef request = std::move(block.pSipMsg);
  const SipRefStringPtr asd = std::move(block.hdlAsd);
  SipUaDimFreeDimObject(block);

  SipUaIndInfo info = sdu != nullptr ? SipUaUtilFillIndInfoFromSdu(*sdu) : SipUaIndInfo{};
  if (info.hdlAsd == nullptr) info.hdlAsd = asd.get();
  if (const auto indicate = gSipUaHiFns.pfnSipUaSrvTxnTimeout) {
    indicate(ua.usUaCxtId, ids.ulSuConId, ids.ulSpConId, kSipNullU32, request.get(), info);
  } else {
    UA_LOG_ERROR(ua, "pfnSipUaSrvTxnTimeout not registered");
  }
}

void SipUaDimStateTransitionTimeout(uint32_t index, uint32_t parameter) {
  const uint16_t context = SipUaTimerContext(parameter);
  const SipUaObj* ua = SipUaFindObj(context);
  SipUaDimCb* block = ua != nullptr ? SipUaDimFindDimObject(*ua, index) : nullptr;
  if (block == nullptr) {
    UA_LOG_ERROR(context, "usUaCtxId = %u, ulDimCBIndex = %u", context, index);
    return;
  }
  SipUaTraceTimer(*ua, SipUaTimerName(parameter), index);
  if (SipUaTimerName(parameter) != kTimerName) return;

  SipUaTerminateTxn(*ua, block->stTxnId, block->UaObjId(), SipUaTerminateMode::Answer);
  if (block->enState == State::ReqRcvd) {
    SipUaDimSendServerTimeoutToApp(*block, nullptr);
  } else {
    SipUaDimSendErrRespToApp(*block, kNoResponse, kOk);
  }
}

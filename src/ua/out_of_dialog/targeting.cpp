#include "ua/out_of_dialog/targeting.h"

#include "base/identifiers.h"
#include "base/soft_config.h"
#include "message/model/message_factory.h"
#include "transport/link_manager/local_addresses.h"
#include "transport/link_manager/target_resolution.h"
#include "ua/core/headers.h"
#include "ua/core/log.h"
#include "ua/out_of_dialog/machine.h"

namespace {

using namespace ua::dim;

constexpr uint32_t kLogFileId = kFileId;

constexpr uint32_t kStatRetry = 107;
constexpr uint32_t kStatQueryRefused = 108;
constexpr uint32_t kStatQueryFailed = 109;
constexpr uint32_t kStatNoFurtherTarget = 110;
constexpr uint32_t kStatRetryFailed = 111;

constexpr LocalError kQueryFailed{
    kSipStatusTemporarilyUnavailable, ua::Reason::TemporarilyUnavailable, ua::Warning::HllmQueryFailed, {kFileId, 20}};
constexpr LocalError kSendFailed{
    kSipStatusServerInternalError, ua::Reason::ServerInternalError, ua::Warning::DimInternalError, {kFileId, 21}};

enum class Attempt { First, Further };

uint32_t SipUaDimGetNewHllmTimestamp(SipUaDimCxt& dim) {
  if (++dim.ulHllmTimestampSeq == kSipNullU32) dim.ulHllmTimestampSeq = 0;
  return dim.ulHllmTimestampSeq;
}

uint32_t Resolve(SipUaDimCb& block, Attempt attempt, SipHllmTgmResultFn onResult, SipRefString* asd) {
  auto& target = block.stUacInfo;
  target.ulHllmTimestamp = SipUaDimGetNewHllmTimestamp(*block.Ua().pstDimCxt);
  const SipHllmRequester requester{SipHllmCaller::OutOfDialog, block.usUaCxtId, block.ulDimObjId,
                                   target.ulHllmTimestamp,     onResult,        asd};
  SipHllmAuxData aux{};
  const uint32_t result =
      SipHllmResolveRemoteTarget(requester, *target.pstNextHopUri, target.ulHllmTupleMgrId, attempt == Attempt::Further,
                                 target.ulHllmTupleMgrId, target.stNwInfo, aux);
  if (result != kSipHllmPending) target.ulHllmTimestamp = kSipNullU32;
  return result;
}

// The block that waits for this result, which now has its target; null for a result that comes too late.
SipUaDimCb* TakeResult(uint16_t context, uint32_t index, uint32_t stamp, uint32_t tuple, const TptNwInfo& network,
                       const SipHllmAuxData& aux) {
  const SipUaObj* ua = SipUaFindObj(context);
  SipUaDimCb* block = ua != nullptr ? SipUaDimFindDimObject(*ua, index) : nullptr;
  UA_REFUSE_IF(context, block == nullptr, nullptr, "NwInfo = %p, HllmAuxData = %p, ulDimObjId = %u, usUaCxtId = %u",
               ua::Ptr(&network), ua::Ptr(&aux), index, context);
  auto& target = block->stUacInfo;
  UA_REFUSE_IF(context, stamp != target.ulHllmTimestamp, nullptr,
               "ulTimestamp = %u, pstDimCb->stUacInfo.ulHllmTimestamp = %u", stamp, target.ulHllmTimestamp);
  target.ulHllmTimestamp = kSipNullU32;
  target.ulHllmTupleMgrId = tuple;
  target.stNwInfo = network;
  return block;
}

uint32_t SipUaDimTrgHdlSendAppReqToFsm(SipUaDimCb& block, SipSdu& sdu) {
  const SipVia* via = SipFirstItem(sdu.pstSipMsg->pViaList);
  block.stUacInfo.bOwnSentBy = via == nullptr || via->stSentBy.stHost.iHostType == SipHostType::None;
  SIP_TRY(SipUaDlgUAddViaHeader(block.Ua(), sdu, nullptr, block.stUacInfo.stNwInfo.stSrcAddr, nullptr));
  return SipUaDimHandleEvent(block, Event::UserReq, sdu);
}

uint32_t SendToOwnDestination(SipUaDimCb& block, SipSdu& sdu) {
  TptNwInfo& network = block.stUacInfo.stNwInfo;
  network.stDstAddr = sdu.stDstAddr;
  if (network.stSrcAddr.enAddressType == SipHostType::None) {
    UA_TRY_AS(block, kNoSourceAddress,
              SipHllmGetLocalAddr(sdu.hdlAsd, network.stDstAddr.enProtocol, network.stSrcAddr));
  }
  UA_REFUSE_IF(block, SipDsmIpBytes(network.stSrcAddr).empty(), kSentByFailed);
  block.stUacInfo.bRetryAllowed = false;
  return SipUaDimTrgHdlSendAppReqToFsm(block, sdu);
}

uint32_t SipUaDimTrgHdlHllmQueryQueuedHdl(SipUaDimCb& block, const SipSdu& sdu) {
  block.stUacInfo.stNwInfo = kTptEmptyNwInfo;
  UA_REFUSE_IF(block, SipUaDimStartTimer(block) != kOk, ua::kTimerGroupFailed,
               "DIM State Transition timer failed when saving SDU for Queued Hllm result");
  block.pstWrapper = ua::CopySdu(sdu);
  UA_REFUSE_IF(block, !block.pstWrapper, kSipNoMemory);
  return kOk;
}

void SipUaTgmDimResult(uint16_t context, uint32_t index, uint32_t stamp, uint32_t result, uint32_t tuple,
                       const TptNwInfo& network, SipHllmAuxData& aux) {
  SipUaDimCb* block = TakeResult(context, index, stamp, tuple, network, aux);
  if (block == nullptr) return;
  const ua::OwnedSdu request = std::move(block->pstWrapper);
  if (result != kSipHllmResolved) {
    SipUaStat(block->Ua(), kStatQueryFailed);
    UA_LOG_WARNING(context, "Result = %u", result);
    SipUaDimSendErrRespToApp(*block, kQueryFailed, result);
  } else if (const uint32_t failure = SipUaDimTrgHdlSendAppReqToFsm(*block, *request)) {
    SipUaDimSendErrRespToApp(*block, kSendFailed, failure);
  }
}

// The further attempt is a copy, because the old transaction lives on with the request as it was.
uint32_t SipUaDimRetrySendAppReqToFsm(SipUaDimCb& block) {
  MsgRef request;
  UA_TRY(block, SipDsmCloneMsg(*block.pSipMsg, request.out()));
  SipVia& via = *SipFirstItem(request->pViaList);
  UA_TRY_AS(block, ua::kBranchFailed, SipUtilGenBranchID(request->pMemCp, via.strBranch));
  if (block.stUacInfo.bOwnSentBy) via.stSentBy = {};
  if (SipSoftConfigValue(SIP_SOFT_CONFIG_DIM_COUNT_RETRIES) != 0) ++request->pCseq->iSequence;

  SipSdu sdu = SipDsmMakeSdu(request.get(), block.AsdFor(*block.pstRetryRsp));
  SIP_TRY(SipUaDimTrgHdlSendAppReqToFsm(block, sdu));
  block.pSipMsg = std::move(request);
  block.pstRetryRsp.reset();
  return kOk;
}

void SipUaDimSendRetryRespToApp(SipUaDimCb& block) {
  const ua::OwnedSdu response = std::move(block.pstRetryRsp);
  if (!response) {
    UA_LOG_WARNING(block, "pstDimCb->pstRetryRsp = %p", ua::Ptr(response.get()));
    return;
  }
  SipUaDimReqSent_TxnRsp(block, *response);
}

void SipUaTgmDimRetryResult(uint16_t context, uint32_t index, uint32_t stamp, uint32_t result, uint32_t tuple,
                            const TptNwInfo& network, SipHllmAuxData& aux) {
  SipUaDimCb* block = TakeResult(context, index, stamp, tuple, network, aux);
  if (block == nullptr) return;
  if (!block->pstRetryRsp) {
    UA_LOG_ERROR(context, "pstDimCb->bIsUsed = %u, pstDimCb->pstRetryRsp = %p", block->bIsUsed,
                 ua::Ptr(block->pstRetryRsp.get()));
    return;
  }
  if (result != kSipHllmResolved) {
    SipUaStat(block->Ua(), kStatQueryFailed);
    UA_LOG_WARNING(context, "HLLM result = %u", result);
  }
  if (result != kSipHllmResolved || SipUaDimRetrySendAppReqToFsm(*block) != kOk) SipUaDimSendRetryRespToApp(*block);
}

// 0 when a further attempt is under way.
uint32_t SipUaDimReqRetry(SipUaDimCb& block, const SipSdu& response) {
  SipUaDimSetState(block, State::Idle);
  block.stTxnId = {};
  TptNwInfo& network = block.stUacInfo.stNwInfo;
  network.ulAppConnectId = network.ulLinkTimeStamp = network.ulLinkId = kSipNullU32;

  const uint32_t answer = Resolve(block, Attempt::Further, SipUaTgmDimRetryResult, block.AsdFor(response));
  if (answer == kSipHllmPending) {
    UA_REFUSE_IF(block, SipUaDimStartTimer(block) != kOk, ua::kTimerGroupFailed,
                 "DIM timer failed on recieving Hllm Queued result during retry ");
    return kOk;
  }
  if (answer != kSipHllmResolved) {
    SipUaStat(block.Ua(), kStatNoFurtherTarget);
    UA_LOG_WARNING(block, "HLLM retval = %u", answer);
    return kNoFurtherTarget;
  }
  const uint32_t result = SipUaDimRetrySendAppReqToFsm(block);
  if (result != kOk) SipUaStat(block.Ua(), kStatRetryFailed);
  return result;
}

}  // namespace

uint32_t SipUaDimTgtHndlReq(SipUaDimCb& block, SipSdu& sdu) {
  TptNwInfo& network = block.stUacInfo.stNwInfo;
  if (sdu.stSrcAddr.enAddressType != SipHostType::None) network.stSrcAddr = sdu.stSrcAddr;
  if (sdu.ulAppConnectId != kSipNullU32 && sdu.ulLinkTimeStamp != kSipNullU32) {
    network.ulAppConnectId = sdu.ulAppConnectId;
    network.ulLinkTimeStamp = sdu.ulLinkTimeStamp;
  }
  if (sdu.stDstAddr.enAddressType != SipHostType::None) return SendToOwnDestination(block, sdu);

  const uint32_t answer = Resolve(block, Attempt::First, SipUaTgmDimResult, sdu.hdlAsd);
  if (answer == kSipHllmResolved) return SipUaDimTrgHdlSendAppReqToFsm(block, sdu);
  if (answer == kSipHllmPending) return SipUaDimTrgHdlHllmQueryQueuedHdl(block, sdu);
  SipUaStat(block.Ua(), kStatQueryRefused);
  UA_LOG_WARNING(block, "Hllm return val = %u", answer);
  return kQueryRefused;
}

uint32_t SipUaDimReqSent_Txn408_503(SipUaDimCb& block, SipSdu& response) {
  block.pstRetryRsp = ua::CopySdu(response);
  if (!block.pstRetryRsp || SipUaDimReqRetry(block, response) != kOk) return SipUaDimReqSent_TxnRsp(block, response);
  SipUaStat(block.Ua(), kStatRetry);
  return kOk;
}

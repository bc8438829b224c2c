#include "transaction/user_reports.h"

#include "message/model/message_factory.h"
#include "transaction/context.h"
#include "transaction/log.h"

namespace txn {
namespace {

constexpr uint32_t kLogFileId = 125;

bool UserListens(const Block& block) {
  if (block.bTerminatedByTu) TXN_LOG(block.usTxnCxtId, Info, "ulTxnObjId = %u", block.ulTxnObjId);
  return !block.bTerminatedByTu;
}

bool UserAskedFor(Block& block, uint32_t flag) {
  return UserListens(block) && IsServer(block.enTransType) && (block.Server().ulFlag & flag) != 0;
}

Warning WarningOfLocalStatus(int32_t status) {
  switch (status) {
    case kSipStatusRequestTimeout: return Warning::NetworkSilent;
    case kSipStatusServiceUnavailable: return Warning::ServerUnavailable;
    case kSipTxnStatusTransportError: return Warning::TransportError;
    case kSipStatusServerInternalError: return Warning::PeerSilent;
    default: return Warning::None;
  }
}

uint32_t SipTxnCreateAndSendRspMsgToTU(Block& block, int32_t status, Origin origin, SipRefString* asd) {
  const SipRefStringPtr ownAsd = block.AsdOr(nullptr);
  MsgRef response;
  TXN_TRY(block.usTxnCxtId, SipDsmCreateRspFromReq(status, *block.pstReqMsg, response.out()));
  SipTxnSetAndAppendWarningHdr(block.usTxnCxtId, block.stNwInfo.stSrcAddr, {WarningOfLocalStatus(status), origin},
                               *response, asd != nullptr ? asd : ownAsd.get());
  SipSdu sdu = SipDsmMakeSdu(response.get(), ownAsd.get());
  SipTxnSendRspToTU(block, sdu, kTptEmptyNwInfo);
  return kSipOk;
}

}  // namespace

uint32_t SipTxnSendReqToTU(Block& block, SipSdu& sdu, const TptNwInfo& network) {
  const uint16_t txnCxtId = block.usTxnCxtId;
  if (!BeginCall(Upper().fnSfRequestInd, txnCxtId, Interface::RequestToUser, block.ulTxnObjId)) return kTxnSlotEmpty;
  TXN_TRY(txnCxtId, Upper().fnSfRequestInd(txnCxtId, block.ulTxnObjId, sdu, network, sdu.hdlAsd));
  return kSipOk;
}

uint32_t ReportUnmatchedCancelToUser(Block& block, SipSdu& sdu, const TptNwInfo& network) {
  const auto report = Upper().fnSfUnmatchedCancelInd;
  if (!BeginCall(report, block.usTxnCxtId, Interface::UnmatchedCancelToUser, block.ulTxnObjId)) return kTxnSlotEmpty;
  return report(block.usTxnCxtId, block.ulTxnObjId, sdu, network, sdu.hdlAsd);
}

void ReportMatchedCancelToUser(Block& invite, SipSdu& cancel, const TptNwInfo& network) {
  const auto report = Upper().fnSfMatchedCancelInd;
  if (!BeginCall(report, invite.usTxnCxtId, Interface::MatchedCancelToUser, invite.ulTxnObjId)) return;
  Count(invite, Stat::CancelReported);
  report(invite.usTuCxtId, invite.ulTuObjId, invite.usTxnCxtId, invite.ulTxnObjId, cancel, network,
         invite.AsdOr(cancel.hdlAsd).get());
}

void ReportTimeoutToUser(Block& block, SipSdu& sdu) {
  const auto report = Upper().fnSfReqTimeoutInd;
  if (!BeginCall(report, block.usTxnCxtId, Interface::TimeoutToUser, block.ulTxnObjId)) return;
  report(block.usTuCxtId, block.ulTuObjId, block.usTxnCxtId, block.ulTxnObjId, sdu, block.AsdOr(sdu.hdlAsd).get());
}

void SipTxnSendRspToTU(Block& block, SipSdu& sdu, const TptNwInfo& network) {
  const auto report = Upper().fnSfResponseInd;
  if (!UserListens(block) || !BeginCall(report, block.usTxnCxtId, Interface::ResponseToUser, block.ulTxnObjId)) return;
  const int32_t status = sdu.pstSipMsg->iStatusCode;
  if (gSipLmHooks.bFuncTrace && block.enTransType == Type::InviteClient && SipIsFinal(status)) {
    Count(block, SipIsSuccess(status) ? Counter::InviteSuccessReported : Counter::InviteFailureReported);
  }
  report(block.usTuCxtId, block.ulTuObjId, block.usTxnCxtId, block.ulTxnObjId, sdu, network,
         block.AsdOr(sdu.hdlAsd).get());
}

void SipTxnSendEncMsgToTU(Block& block, SipRefString* asd, const TptNwInfo& network) {
  const auto report = Upper().fnSfEncRspInf;
  if (!UserAskedFor(block, kSipTxnReportEncodedRsp)) return;
  if (!BeginCall(report, block.usTxnCxtId, Interface::EncodedResponseToUser, block.ulTxnObjId)) return;
  const SipRefStringPtr text = SipSmShareRefString(block.hdlLastEncMsg.get());
  report(block.usTuCxtId, block.Server().ulTuWaitRspRsltId, block.usTxnCxtId, block.ulTxnObjId, text.get(), network,
         block.AsdOr(asd).get());
}

void SipTxnSendFailRspToTU(Block& block, SipTxnFailureKind kind, SipRefString* asd) {
  const auto report = Upper().fnSfFailRspInf;
  if (!UserAskedFor(block, kSipTxnReportRspFailure)) return;
  if (!BeginCall(report, block.usTxnCxtId, Interface::ResponseFailureToUser, block.ulTxnObjId)) return;
  const SipRefStringPtr text = SipSmShareRefString(block.hdlLastEncMsg.get());
  report(block.usTuCxtId, block.Server().ulTuWaitRspRsltId, block.usTxnCxtId, block.ulTxnObjId, kind,
         block.AsdOr(asd).get(), {text.get(), block.stNwInfo});
}

void EndWithLocalResponse(Block& block, int32_t status, Origin origin, SipRefString* asd) {
  const Watch watch(block);
  if (const uint32_t result = SipTxnCreateAndSendRspMsgToTU(block, status, origin, asd)) {
    TXN_LOG(block.usTxnCxtId, Error, "ulState = %u, enRetVal = %u", StateNumber(block), result);
  }
  watch.Destroy();
}

void EndAfterTransportError(Block& block, const Input& input, Origin origin) {
  const bool unreachable = input.enEvent == Event::Unreachable;
  if (!unreachable) TXN_LOG_ID(block.usTxnCxtId, Error, kSipLogMsgSendFailed, "ulTxnObjId = %u", block.ulTxnObjId);
  EndWithLocalResponse(block, unreachable ? kSipStatusServiceUnavailable : kSipTxnStatusTransportError, origin,
                       input.sdu.hdlAsd);
}

void ReportTransportError(Block& block, const Input& input, bool ends) {
  const Watch watch(block);
  const bool unreachable = input.enEvent == Event::Unreachable;
  SipTxnSendFailRspToTU(block, unreachable ? SipTxnFailureKind::Unreachable : SipTxnFailureKind::TransportError,
                        input.sdu.hdlAsd);
  if (ends) watch.Destroy();
}

SipTxnTryingAnswer ReportTrying(const Block& block, const SipSdu& sdu) {
  SipTxnTryingAnswer answer = {};
  if (const auto hook = Hooks().fn100TryingInf) hook(block.usTuCxtId, block.usTxnCxtId, sdu, answer);
  return answer;
}

}  // namespace txn

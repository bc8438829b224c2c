#include "transaction/machines/server.h"

#include "base/soft_config.h"
#include "transaction/log.h"
#include "transaction/sending.h"
#include "transaction/timers.h"
#include "transaction/user_reports.h"

namespace txn {
namespace {

constexpr uint32_t kLogFileId = 124;

}  // namespace

bool BeginServing(Block& block, State state, const Input& request) {
  SetState(block, state);
  const uint16_t txnCxtId = block.usTxnCxtId;
  const SipRefStringPtr asd = block.AsdOr(request.sdu.hdlAsd);
  if (StartTimerOrDestroy(block, Timer::WaitForUser)) return true;
  SipTxnSendStatelessRespToPeer(txnCxtId, *request.sdu.pstSipMsg, request.network, kSipStatusServerInternalError,
                                {Warning::InternalError, TXN_HERE, kTxnUserTimerFailed}, asd.get());
  return false;
}

bool PassesScreening(Block& block, const Input& request) {
  const auto screen = Hooks().fnScreenRequest;
  if (screen == nullptr) return true;
  const Watch watch(block);
  const SipTxnScreening decision = screen(block.usTxnCxtId, request.sdu, request.network);
  if (!watch) return false;
  if (decision == SipTxnScreening::SendTrying) {
    SendOwnTrying(block);
    SetState(block, State::Proceeding);
  }
  if (decision != SipTxnScreening::Reject) return true;
  RefuseThroughTransaction(block, kSipStatusUnsupportedUriScheme,
                           {Warning::Rejected, TXN_HERE, 0, PositionOf(block, request.enEvent)}, request.sdu.hdlAsd);
  return false;
}

void RefuseThroughTransaction(Block& block, int32_t status, const Diagnosis& diagnosis, SipRefString* asd) {
  const Watch watch(block);
  const bool failed =
      block.AwaitsFinalResponse() && SipTxnSendStatefulRespToPeer(block, status, diagnosis, asd) != kSipOk;
  if (failed || SipSoftConfigIsOn(SIP_SOFT_CONFIG_DELETE_TXN_AFTER_ERROR)) watch.Destroy();
}

void ResendLastResponse(Block& block, Stat failure) {
  if (SipTxnSendStrToTpt(block, block.enCallBackType) != kSipOk) Count(block, failure);
}

void HandleTransportError(Block& block, const Input& input, Stat ignored, Stat reported) {
  if (block.hdlLastEncMsg) return Count(block, ignored);
  Count(block, reported);
  ReportTransportError(block, input,
                       /*ends=*/block.iCurrState != State::Proceeding || input.enEvent == Event::Unreachable);
}

}  // namespace txn

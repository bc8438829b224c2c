// The non-INVITE client transaction (RFC 3261 section 17.1.2). Its TU hears of no provisional response.
#include "transaction/log.h"
#include "transaction/sending.h"
#include "transaction/timers.h"
#include "transaction/user_reports.h"

namespace txn {
namespace {

constexpr uint32_t kLogFileId = 116;
constexpr uint32_t kTraceCode = 6;

uint32_t SipTxnNonInvClientFsmSidleEreqfromTU(Block& block, const Input& input) {
  SetState(block, State::Trying);
  if (block.IsUdp()) SipTxnStartTimer(block, Timer::E);
  // Timer F limits both Trying and Proceeding on every transport, so without it the request is not
  // sent. Timer E only repeats the request, which a reliable transport does not need.
  if (SipTxnStartTimer(block, Timer::F) != kSipOk) {
    TXN_LOG_ID(block.usTxnCxtId, Error, kSipLogStartTimerFailed, "ulRetVal=%u", kTxnTimerFFailed);
    return kTxnTimerFFailed;
  }
  return SipTxnSendMsgToTpt(block, input.sdu, SendKind::NonInviteRequest);
}

// Serves Trying and Proceeding alike, so a later provisional response just sets Proceeding again.
// Timer F is left running: such responses do not prolong the transaction.
uint32_t SipTxnNonInvClientFsmStry_procE1xxResp(Block& block, const Input& input) {
  SetState(block, State::Proceeding);
  const int32_t status = input.sdu.pstSipMsg->iStatusCode;
  TXN_LOG(block.usTxnCxtId, Info, "pSipMsg->iStatusCode = %d", status);
  if (status != kSipStatusTrying) return kSipOk;
  const Watch watch(block);
  // The answer to the report of a 100 may ask for the resending to stop. The watch is tested after
  // the call, because the block may have ended during it.
  if (ReportTrying(block, input.sdu).bStopTimerE && watch) SipTxnStopTimer(block, Timer::E);
  return kSipOk;
}

// `interval` gives the next one.
uint32_t Retransmit(Block& block, const Input& input, uint32_t (*interval)(Block& block)) {
  // Once the TU has given up, timer E is not started again and the request is no longer repeated;
  // timer F still ends the transaction.
  if (block.bTerminatedByTu) return Absorb(block, input);
  const uint32_t next = interval(block);
  Count(block,
        SipTxnSendStrToTpt(block, SendKind::NonInviteRequest) == kSipOk ? Stat::RequestResent : Stat::RequestNotResent);
  // Started even after a failed resend, so that the next try still comes.
  SipTxnStartTimer(block, Timer::E, next);
  return kSipOk;
}

uint32_t SipTxnNonInvClientFsmStryingEtimerEExp(Block& block, const Input& input) {
  return Retransmit(block, input, BackOffUpToT2);
}

// A provisional response has come, so the interval stays at T2.
uint32_t SipTxnNonInvClientFsmSproceedingEtimerEExp(Block& block, const Input& input) {
  // With T2 at 4000 ms, a response that comes while timer E runs for 1000 makes the period after
  // it 4000 at once. The lambda must not capture anything, or it would not convert to the plain
  // function pointer.
  return Retransmit(block, input, [](Block& proceeding) { return ContextOf(proceeding).stTimes.ulSipTxnT2Val; });
}

uint32_t SipTxnNonInvClientFsmStry_procEtimerFExp(Block& block, const Input&) {
  Count(block, Stat::RequestTimedOut);
  EndWithLocalResponse(
      block, block.iCurrState == State::Trying ? kSipStatusRequestTimeout : kSipStatusServerInternalError, TXN_HERE);
  return kSipOk;
}

uint32_t SipTxnNonInvClientFsmStry_procE200to699Resp(Block& block, const Input& input) {
  Count(block, Stat::FinalResponseReceived);
  SetState(block, State::Completed);
  // State and timers are settled before the TU hears, because it may end the block during the
  // report.
  StopAllTimers(block);
  const Watch watch(block);
  SipTxnSendRspToTU(block, input.sdu, input.network);
  if (!watch) return kSipOk;
  if (!block.IsUdp()) return Terminate(block, input);
  // Over UDP the block stays so that repeats of the response meet Absorb and do not reach the TU a
  // second time.
  StartTimerOrDestroy(block, Timer::K);
  return kSipOk;
}

uint32_t SipTxnNonInvClientFsmEtransperror(Block& block, const Input& input) {
  const bool wasRetransmission = static_cast<bool>(block.hdlLastEncMsg);
  Count(block, wasRetransmission ? Stat::RequestResendErrorIgnored : Stat::RequestTransportError);
  // While the request's text is held, timer E can send it again, so the transaction ends only
  // without it.
  if (!wasRetransmission) EndAfterTransportError(block, input, TXN_HERE);
  return kSipOk;
}

constexpr State kStates[] = {State::Idle, State::Trying, State::Proceeding, State::Completed, State::Terminated};

constexpr Event kEvents[] = {Event::Request, Event::Provisional, Event::TimerE,         Event::TimerF,
                             Event::Final,   Event::TimerK,      Event::TransportError, Event::Unreachable};

// Success and Failure have no rows, since Final covers 200 to 699 here. Completed has no transport
// rows either, as this machine sends nothing after the final response.
constexpr Transition kTransitions[] = {
    {State::Idle, Event::Request, SipTxnNonInvClientFsmSidleEreqfromTU},

    {State::Trying, Event::Provisional, SipTxnNonInvClientFsmStry_procE1xxResp},
    {State::Trying, Event::Final, SipTxnNonInvClientFsmStry_procE200to699Resp},
    {State::Trying, Event::TimerE, SipTxnNonInvClientFsmStryingEtimerEExp},
    {State::Trying, Event::TimerF, SipTxnNonInvClientFsmStry_procEtimerFExp},
    {State::Trying, Event::TransportError, SipTxnNonInvClientFsmEtransperror},
    {State::Trying, Event::Unreachable, SipTxnNonInvClientFsmEtransperror},

    {State::Proceeding, Event::Provisional, SipTxnNonInvClientFsmStry_procE1xxResp},
    {State::Proceeding, Event::Final, SipTxnNonInvClientFsmStry_procE200to699Resp},
    {State::Proceeding, Event::TimerE, SipTxnNonInvClientFsmSproceedingEtimerEExp},
    {State::Proceeding, Event::TimerF, SipTxnNonInvClientFsmStry_procEtimerFExp},
    {State::Proceeding, Event::TransportError, SipTxnNonInvClientFsmEtransperror},
    {State::Proceeding, Event::Unreachable, SipTxnNonInvClientFsmEtransperror},

    {State::Completed, Event::Provisional, Absorb},
    {State::Completed, Event::Final, Absorb},
    {State::Completed, Event::TimerK, Terminate},
};

static_assert(RowsAreDisjoint(kTransitions), "every state and event has at most one transition");

}  // namespace

constinit const Machine kNonInviteClientMachine = {kTraceCode, kStates, kEvents, kTransitions};

}  // namespace txn

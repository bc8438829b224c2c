// The non-INVITE server transaction (RFC 3261 section 17.2.2). Over a reliable transport it lasts until the
// transport has reported on its final response.
#include "base/soft_config.h"
#include "platform/util/result.h"
#include "transaction/log.h"
#include "transaction/machines/server.h"
#include "transaction/sending.h"
#include "transaction/timers.h"
#include "transaction/user_reports.h"

namespace txn {
namespace {

constexpr uint32_t kLogFileId = 117;
constexpr uint32_t kTraceCode = 8;
constexpr uint32_t kRetransmissionsBeforeTrying = 3;

// Matching a retransmission needs only the method and sent-by, so the request need not stay until timer J.
uint32_t ReplaceRequestByItsKeys(Block& block) {
  const SipMsg& request = *block.pstReqMsg;
  const SipVia* via = SipFirstItem(request.pViaList);
  if (via == nullptr || request.pSipMethod == nullptr) return kTxnHeaderMissing;
  Owned<SipMethod> method(SipMmNew<SipMethod>(&gSipSystemMemCp));
  Owned<SipHostPort> sentBy(SipMmNew<SipHostPort>(&gSipSystemMemCp));
  if (!method || !sentBy) return kSipNoMemory;
  SIP_TRY(SipDsmCopyMethod(&gSipSystemMemCp, *request.pSipMethod, *method));
  SIP_TRY(SipDsmCopyHostPort(&gSipSystemMemCp, via->stSentBy, *sentBy));
  block.NonInviteServer().pstTxnSipMethod = std::move(method);
  block.NonInviteServer().pstTxnSendByHost = std::move(sentBy);
  block.pstReqMsg.reset();
  return kSipOk;
}

uint32_t SipTxnNonInvServerFsmSidleEnoninv_reqfrompeer(Block& block, const Input& input) {
  if (!BeginServing(block, State::Trying, input) || !PassesScreening(block, input)) return kSipOk;
  const bool isCancel = input.sdu.pstSipMsg->MethodType() == SipMethodType::Cancel;
  return (isCancel ? ReportUnmatchedCancelToUser : SipTxnSendReqToTU)(block, input.sdu, input.network);
}

uint32_t OnRepeatedWhileTrying(Block& block, const Input& input) {
  const uint32_t repeats = ++block.NonInviteServer().ulRetransmissions;
  if (!PassesScreening(block, input) || block.iCurrState != State::Trying) return kSipOk;
  if (repeats == kRetransmissionsBeforeTrying && !IsRfc2543(block.enTransType) &&
      SipSoftConfigIsOn(SIP_SOFT_CONFIG_NON_INVITE_100_TRYING)) {
    SendOwnTrying(block);
    SetState(block, State::Proceeding);
  }
  return kSipOk;
}

uint32_t Resend(Block& block, const Input&) {
  Count(block, Stat::RequestRepeated);
  ResendLastResponse(block, Stat::ResponseNotResent);
  return kSipOk;
}

// Unlike an INVITE's, it does not extend the wait for the TU.
uint32_t SendProvisional(Block& block, const Input& input) {
  SetState(block, State::Proceeding);
  RememberResponseTag(block, *input.sdu.pstSipMsg);
  const uint32_t result = SipTxnSendMsgToTpt(block, input.sdu, SendKind::NonInviteProvisional);
  if (result != kSipOk) Count(block, Stat::ProvisionalNotSent);
  return result;
}

uint32_t SipTxnNonInvServerFsmStry_procE200to699fromTU(Block& block, const Input& input) {
  ApplyResponseTag(block, *input.sdu.pstSipMsg);
  SIP_TRY(SipTxnSendMsgToTpt(block, input.sdu, SendKind::NonInviteFinal));
  SipTxnStopTimer(block, Timer::WaitForUser);
  SetState(block, block.IsUdp() ? State::Completed : State::Terminated);
  if (!StartTimerOrDestroy(block, block.IsUdp() ? Timer::J : Timer::WaitForTransport)) return kSipOk;
  Count(block, Stat::FinalResponseSent);
  if (IsRfc2543(block.enTransType)) return kSipOk;
  if (const uint32_t result = ReplaceRequestByItsKeys(block)) TXN_LOG(block.usTxnCxtId, Error, "ulRetVal =%u", result);
  return kSipOk;
}

uint32_t OnNotSent(Block& block, const Input& input) {
  HandleTransportError(block, input, Stat::ResponseResendError, Stat::ResponseTransportError);
  return kSipOk;
}

uint32_t OnNotSentWhenTerminated(Block& block, const Input& input) {
  Count(block, block.hdlLastEncMsg ? Stat::ResponseResendError : Stat::ResponseTransportError);
  ReportTransportError(block, input, /*ends=*/true);
  return kSipOk;
}

constexpr State kStates[] = {State::Idle, State::Trying, State::Proceeding, State::Completed, State::Terminated};

constexpr Event kEvents[] = {Event::Request, Event::Provisional,    Event::Final,
                             Event::TimerJ,  Event::TransportError, Event::Unreachable};

constexpr Transition kTransitions[] = {
    {State::Idle, Event::Request, SipTxnNonInvServerFsmSidleEnoninv_reqfrompeer},

    {State::Trying, Event::Request, OnRepeatedWhileTrying},
    {State::Trying, Event::Provisional, SendProvisional},
    {State::Trying, Event::Final, SipTxnNonInvServerFsmStry_procE200to699fromTU},

    {State::Proceeding, Event::Request, Resend},
    {State::Proceeding, Event::Provisional, SendProvisional},
    {State::Proceeding, Event::Final, SipTxnNonInvServerFsmStry_procE200to699fromTU},
    {State::Proceeding, Event::TransportError, OnNotSent},
    {State::Proceeding, Event::Unreachable, OnNotSent},

    {State::Completed, Event::Request, Resend},
    {State::Completed, Event::TimerJ, Terminate},
    {State::Completed, Event::TransportError, OnNotSent},
    {State::Completed, Event::Unreachable, OnNotSent},

    {State::Terminated, Event::Request, Absorb},
    {State::Terminated, Event::TransportError, OnNotSentWhenTerminated},
    {State::Terminated, Event::Unreachable, OnNotSentWhenTerminated},
};

static_assert(RowsAreDisjoint(kTransitions), "every state and event has at most one transition");

}  // namespace

constinit const Machine kNonInviteServerMachine = {kTraceCode, kStates, kEvents, kTransitions};

}  // namespace txn

/*
 * Serves an INVITE from a peer: hands it to the TU, sends the TU's answers, repeats the last one
 * when the INVITE comes again, and waits for the ACK to a failure. The block starts in
 * WaitForTxnAck and moves to Proceeding when the TU takes it or first answers. A CANCEL that
 * arrives before that is copied into the block's server part and reported on leaving that state,
 * unless a failure response overtakes it. Over UDP, finished blocks linger on a timer to absorb
 * repeats; over a reliable transport they mostly end at once.
 */
#include "transaction/machines/invite_server.h"

#include "base/soft_config.h"
#include "platform/util/result.h"
#include "transaction/log.h"
#include "transaction/machines/server.h"
#include "transaction/sending.h"
#include "transaction/stateless.h"
#include "transaction/timers.h"
#include "transaction/user_reports.h"

namespace txn {
namespace {

constexpr uint32_t kLogFileId = 115;
constexpr uint32_t kTraceCode = 7;

uint32_t SendResponse(Block& block, const Input& input, SendKind kind) {
  const uint32_t result = SipTxnSendMsgToTpt(block, input.sdu, kind);
  // A failed send returns to the callers before they change the state, so a final response that
  // could not be sent leaves the INVITE in Proceeding and the TU can answer again.
  if (result != kSipOk)
    Count(block, kind == SendKind::InviteProvisional ? Stat::InviteProvisionalNotSent : Stat::InviteFinalNotSent);
  return result;
}

// False when none waits.
bool SipTxnSendCachedCancel(Block& block) {
  InviteServerPart& part = block.InviteServer();
  if (part.enSendCanceltoTu != CancelProgress::Waiting) return false;
  // The mark is set, and message and network are taken out of the block, before the TU hears: it
  // may end the INVITE during the report, and the arguments must outlive that.
  part.enSendCanceltoTu = CancelProgress::PassedOn;
  const Owned<SipSdu> cancel = std::move(part.pstSipSdu);
  const TptNwInfo network = part.stCancelTptNwInfo;
  ReportMatchedCancelToUser(block, *cancel, network);
  return true;
}

uint32_t SipTxnInvServerFsmSidleEinvfrompeer(Block& block, const Input& input) {
  if (!BeginServing(block, State::WaitForTxnAck, input)) return kSipOk;
  // The 100 goes out before the TU gets the INVITE, because the TU may answer within that call and
  // the 100 would then come after its response.
  if (SipSoftConfigValue(SIP_SOFT_CONFIG_AUTO_100_TRYING) != 0) SendOwnTrying(block);
  return SipTxnSendReqToTU(block, input.sdu, input.network);
}

uint32_t ResendProvisional(Block& block, const Input&) {
  Count(block, Stat::InviteRepeated);
  if (block.iCurrState == State::Proceeding) Count(block, Counter::InviteRepeatedInProceeding);
  ResendLastResponse(block, Stat::InviteProvisionalNotResent);
  return kSipOk;
}

// A repeated INVITE gets the failure response at once, beside the copies that timer G sends on its
// own schedule.
uint32_t ResendFinal(Block& block, const Input&) {
  Count(block, Stat::InviteRepeated);
  Count(block, Stat::InviteFinalResent);
  Count(block, Counter::InviteRepeatedInCompleted);
  ResendLastResponse(block, Stat::InviteFinalNotResent);
  return kSipOk;
}

// No answer is due: in Confirmed the ACK has come, and in Terminated and Accepted the TU itself
// repeats the 2xx.
uint32_t SipTxnInvServerFsmAbsorbInvRetrans(Block& block, const Input&) {
  Count(block, Stat::InviteRepeated);
  return kSipOk;
}

// Each provisional response gives the TU another full period.
uint32_t SipTxnInvServerFsmSproceedingE1xxfromTU(Block& block, const Input& input) {
  // The timer starts before anything is sent. If it fails, the response is dropped, the TU is told
  // of a timeout and the block ends, as nothing would limit the wait for the TU's next answer.
  if (const uint32_t result = SipTxnStartTimer(block, Timer::WaitForUser)) {
    TXN_LOG_ID(block.usTxnCxtId, Error, kSipLogStartTimerFailed,
               "Response from Tu timer. TxnObjId:%u, Txn State: %d, ulRet= %u", block.ulTxnObjId, StateNumber(block),
               result);
    const Watch watch(block);
    ReportTimeoutToUser(block, input.sdu);
    watch.Destroy();
    return kTxnUserTimerFailed;
  }
  // Once a held CANCEL has been passed on, only a final response matters. The provisional one is
  // dropped, though the TU sees success and has gained its new period.
  if (block.InviteServer().enSendCanceltoTu == CancelProgress::PassedOn) return kSipOk;
  RememberResponseTag(block, *input.sdu.pstSipMsg);
  SIP_TRY(SendResponse(block, input, SendKind::InviteProvisional));
  Count(block, Counter::InviteProvisionalSent);
  return kSipOk;
}

// Repeating the 2xx, and its ACK, are the TU's business.
uint32_t SipTxnInvServerFsmSproceedingE2xxfromTU(Block& block, const Input& input) {
  // The send comes first, so that on failure the TU's timer still runs and the state is unchanged.
  SIP_TRY(SendResponse(block, input, SendKind::InviteSuccess));
  SipTxnStopTimer(block, Timer::WaitForUser);
  Count(block, Stat::InviteSuccessSent);
  Count(block, Counter::InviteSuccessSent);
  // UDP with a timer L of 32000 goes to Accepted and stays for timer L. UDP with a timer L of 0
  // goes to Terminated and stays only for the transport's report. Any other transport goes to
  // Terminated too, and ends at once unless a send report is wanted.
  const bool accepted = block.IsUdp() && ContextOf(block).ulTimerL != 0;
  SetState(block, accepted ? State::Accepted : State::Terminated);
  if (!block.IsUdp() && !block.bWantsSendReport) return Terminate(block, input);
  StartTimerOrDestroy(block, accepted ? Timer::L : Timer::WaitForTransport);
  return kSipOk;
}

uint32_t SipTxnInvServerFsmSproceedingE300to699fromTU(Block& block, const Input& input) {
  if (IsRfc2543(block.enTransType)) {  // Such a peer's ACK is matched by the tag.
    SIP_TRY(ApplyResponseTag(block, *input.sdu.pstSipMsg));
    SIP_TRY(RememberResponseTag(block, *input.sdu.pstSipMsg));
  }
  SIP_TRY(SendResponse(block, input, SendKind::InviteFailure));
  Count(block, Stat::InviteFailureSent);
  Count(block, Counter::InviteFailureSent);
  SetState(block, State::Completed);
  // Only UDP can lose the response on its way, so only there does timer G repeat it, first after
  // T1. Timer H runs on every transport, because the ACK may fail to come on any of them.
  if (block.IsUdp()) {
    block.ulCurrTimerVal = ContextOf(block).stTimes.ulSipTxnT1val;
    SipTxnStartTimer(block, Timer::G);
  }
  StartTimerOrDestroy(block, Timer::H);
  return kSipOk;
}

// Only a failure response goes before a CANCEL that waits; after any other the TU must answer again.
uint32_t SipTxnInvServerFsmWaitForTxnAckRcvdRsp(Block& block, const Input& input) {
  // The state must change before the look-up below: in WaitForTxnAck the same event would find
  // this function again and recurse without end. Proceeding has a row for each of the three
  // responses routed here, so the handler is not null.
  SetState(block, State::Proceeding);
  // With a CANCEL waiting, a 200 from the TU is not sent; the TU gets the CANCEL instead and has
  // to answer anew. A 486 is sent as usual, and the CANCEL is then never reported.
  if (input.enEvent != Event::Failure && SipTxnSendCachedCancel(block)) return kSipOk;
  return FindHandler(block, input.enEvent)(block, input);
}

uint32_t OnTakenByUser(Block& block, const Input&) {
  SetState(block, State::Proceeding);
  SipTxnSendCachedCancel(block);
  return kSipOk;
}

uint32_t OnTimerG(Block& block, const Input&) {
  const uint32_t result = SipTxnSendStrToTpt(block, SendKind::InviteFailure);
  // The timer starts again even when this resend failed, so further tries follow until the ACK or
  // timer H.
  SipTxnStartTimer(block, Timer::G, BackOffUpToT2(block));
  Count(block, Stat::InviteFinalResent);
  return result;
}

uint32_t OnTimerH(Block& block, const Input& input) {
  Count(block, Stat::AckTimedOut);
  const Watch watch(block);
  // The hook is optional and gets a plain pointer into the block, so it runs before the
  // destruction. It may end the transaction itself, hence the watch.
  if (const auto hook = Hooks().fnAckTimeoutInf) hook(block.usTxnCxtId, input.network, block.pstReqMsg.get());
  watch.Destroy();
  return kSipOk;
}

uint32_t SipTxnInvServerFsmScompletedEackrecvd(Block& block, const Input& input) {
  // Traced before the state changes, so the record shows the state the ACK met: 2 for Completed,
  // not 3 for Confirmed.
  Trace(block.usTxnCxtId, SipTraceKind::AckReceived,
        AckReceivedRecord{kTraceCode, input.sdu.pstSipMsg, StateNumber(block), block.ulTxnObjId});
  SetState(block, State::Confirmed);
  if (!block.IsUdp()) return Terminate(block, input);
  StopAllTimers(block);
  StartTimerOrDestroy(block, Timer::I);
  return kSipOk;
}

uint32_t SipTxnInvServerFsmSacceptedEackrecvd(Block& block, const Input& input) {
  Count(block, Stat::AckPassedOn);
  // The ACK to a 2xx belongs to the TU and not to this transaction, so it takes the path of a
  // request without one. The block stays in Accepted, and further ACKs go the same way.
  return SipTxnSlReqRcvdProc(block.usTxnCxtId, input.sdu, input.network);
}

uint32_t OnProvisionalNotSent(Block& block, const Input& input) {
  HandleTransportError(block, input, Stat::InviteProvisionalResendErrorIgnored, Stat::InviteProvisionalTransportError);
  return kSipOk;
}

uint32_t OnFailureNotSent(Block& block, const Input& input) {
  HandleTransportError(block, input, Stat::InviteFinalResendErrorIgnored, Stat::InviteFinalTransportError);
  return kSipOk;
}

uint32_t OnSuccessNotSent(Block& block, const Input& input) {
  Count(block, Stat::InviteFinalTransportError);
  // In Accepted the TU hears of the error but the block stays until timer L, still absorbing
  // repeated INVITEs. In Terminated the error ends it.
  ReportTransportError(block, input, /*ends=*/block.iCurrState != State::Accepted);
  return kSipOk;
}

constexpr State kStates[] = {State::Idle,       State::Proceeding,    State::Completed, State::Confirmed,
                             State::Terminated, State::WaitForTxnAck, State::Accepted};

constexpr Event kEvents[] = {Event::Request,        Event::Provisional, Event::Success,     Event::Ack,
                             Event::TimerG,         Event::TimerH,      Event::Failure,     Event::TimerI,
                             Event::TransportError, Event::Unreachable, Event::TakenByUser, Event::TimerL};

// Responses have rows only in WaitForTxnAck and Proceeding, so a second final response from the TU
// finds no handler.
constexpr Transition kTransitions[] = {
    {State::Idle, Event::Request, SipTxnInvServerFsmSidleEinvfrompeer},

    {State::WaitForTxnAck, Event::Request, ResendProvisional},
    {State::WaitForTxnAck, Event::Provisional, SipTxnInvServerFsmWaitForTxnAckRcvdRsp},
    {State::WaitForTxnAck, Event::Success, SipTxnInvServerFsmWaitForTxnAckRcvdRsp},
    {State::WaitForTxnAck, Event::Failure, SipTxnInvServerFsmWaitForTxnAckRcvdRsp},
    {State::WaitForTxnAck, Event::TakenByUser, OnTakenByUser},

    {State::Proceeding, Event::Request, ResendProvisional},
    {State::Proceeding, Event::Provisional, SipTxnInvServerFsmSproceedingE1xxfromTU},
    {State::Proceeding, Event::Success, SipTxnInvServerFsmSproceedingE2xxfromTU},
    {State::Proceeding, Event::Failure, SipTxnInvServerFsmSproceedingE300to699fromTU},
    {State::Proceeding, Event::TransportError, OnProvisionalNotSent},
    {State::Proceeding, Event::Unreachable, OnProvisionalNotSent},

    {State::Completed, Event::Request, ResendFinal},
    {State::Completed, Event::Ack, SipTxnInvServerFsmScompletedEackrecvd},
    {State::Completed, Event::TimerG, OnTimerG},
    {State::Completed, Event::TimerH, OnTimerH},
    {State::Completed, Event::TransportError, OnFailureNotSent},
    {State::Completed, Event::Unreachable, OnFailureNotSent},

    {State::Confirmed, Event::Request, SipTxnInvServerFsmAbsorbInvRetrans},
    {State::Confirmed, Event::Ack, Absorb},
    {State::Confirmed, Event::TimerI, Terminate},
    {State::Confirmed, Event::TransportError, Absorb},
    {State::Confirmed, Event::Unreachable, Absorb},

    {State::Terminated, Event::Request, SipTxnInvServerFsmAbsorbInvRetrans},
    {State::Terminated, Event::Ack, Absorb},
    {State::Terminated, Event::TransportError, OnSuccessNotSent},
    {State::Terminated, Event::Unreachable, OnSuccessNotSent},

    {State::Accepted, Event::Request, SipTxnInvServerFsmAbsorbInvRetrans},
    {State::Accepted, Event::Ack, SipTxnInvServerFsmSacceptedEackrecvd},
    {State::Accepted, Event::TimerL, Terminate},
    {State::Accepted, Event::TransportError, OnSuccessNotSent},
    {State::Accepted, Event::Unreachable, OnSuccessNotSent},
};

static_assert(RowsAreDisjoint(kTransitions), "every state and event has at most one transition");

}  // namespace

constinit const Machine kInviteServerMachine = {kTraceCode, kStates, kEvents, kTransitions};

bool CanBeCancelled(const Block& invite) {
  return invite.iCurrState == State::Proceeding || invite.iCurrState == State::WaitForTxnAck;
}

// In Proceeding the TU already has the INVITE and hears at once. In WaitForTxnAck the message is
// copied, as the caller's may not last until the TU takes the INVITE. In other states nothing
// happens.
void CancelInvite(Block& invite, SipSdu& cancel, const TptNwInfo& network) {
  if (invite.iCurrState == State::Proceeding) return ReportMatchedCancelToUser(invite, cancel, network);
  if (invite.iCurrState != State::WaitForTxnAck) return;
  InviteServerPart& part = invite.InviteServer();
  const uint32_t result = SipDsmCloneSdu(&gSipSystemMemCp, cancel, part.pstSipSdu.out());
  if (result != kSipOk) TXN_LOG_ID(invite.usTxnCxtId, NoMemory, kSipLogNoMemory, "enRetVal = %u", result);
  // If the copy fails, nothing is marked as waiting and the INVITE goes on as if no CANCEL had
  // come.
  part.enSendCanceltoTu = result == kSipOk ? CancelProgress::Waiting : CancelProgress::None;
  part.stCancelTptNwInfo = network;
}

}  // namespace txn

/*
 * Carries an outgoing INVITE from its first sending to its final response, and holds back a CANCEL
 * that comes before the peer has answered. The table at the end picks a handler by state and
 * event. A held CANCEL is a second, idle block, which the INVITE's client part watches beside a
 * copy of its message: the first provisional response sends it, and a final one ends it with a
 * local answer. The TU may end a transaction while it is being told something, so handlers that go
 * on after a report check a Watch first.
 */
#include "transaction/machines/invite_client.h"

#include "transaction/log.h"
#include "transaction/sending.h"
#include "transaction/timers.h"
#include "transaction/user_reports.h"

namespace txn {
namespace {

constexpr uint32_t kLogFileId = 114;
constexpr uint32_t kTraceCode = 5;

// Takes the waiting CANCEL's transaction from the INVITE. Null when none waits, or its TU has ended it.
Block* TakeWaitingCancel(InviteClientPart& invite) {
  if (invite.enSendCanceltoTpt != CancelProgress::Waiting) return nullptr;
  // Mark and watch are both cleared, so a second call finds nothing. The copied message stays
  // behind, and each caller has to move it out or reset it.
  invite.enSendCanceltoTpt = CancelProgress::None;
  return std::exchange(invite.stCancelTxn, {}).Get();
}

// False when the timer could not be started, and the transaction has ended.
bool WaitForPeer(Block& block) {
  const uint32_t result = SipTxnStartTimer(block, Timer::WaitForPeer);
  if (result == kSipOk) return true;
  TXN_LOG_ID(block.usTxnCxtId, Error, kSipLogStartTimerFailed, "ret=%d", result);
  EndWithLocalResponse(block, kSipStatusServerInternalError, TXN_HERE);
  return false;
}

// A final response makes a waiting CANCEL needless. False when its TU has ended the INVITE on hearing that.
bool OvertakeCancel(Block& block) {
  const Watch watch(block);
  // The held CANCEL never goes to the peer, yet its TU gets a 200 made here.
  SipTxnTerminateCancelAndSendResp(block.InviteClient(), kSipStatusOk);
  return static_cast<bool>(watch);
}

uint32_t SipTxnInvClientFsmSidleEinvitereq(Block& block, const Input& input) {
  // Only UDP needs timer A, since a reliable transport does its own resending. Timer B runs on
  // every transport, because it is what ends an INVITE that nobody answers.
  if (block.IsUdp()) SipTxnStartTimer(block, Timer::A);
  TXN_TRY_AS(block.usTxnCxtId, kTxnTimerBFailed, SipTxnStartTimer(block, Timer::B));
  // Idle accepts no response and no transport error, so the state must change before the message
  // goes out.
  SetState(block, State::Calling);
  return SipTxnSendMsgToTpt(block, input.sdu, SendKind::Invite);
}

uint32_t SipTxnInvClientFsmScallingE1xx_resp(Block& block, const Input& input) {
  const bool isTrying = input.sdu.pstSipMsg->iStatusCode == kSipStatusTrying;
  Count(block, isTrying ? Counter::TryingInCalling : Counter::ProvisionalInCalling);
  SetState(block, State::Proceeding);
  // Timers A and B stop before the wait for the peer starts; in the other order this call would
  // stop the new timer as well.
  StopAllTimers(block);
  if (!WaitForPeer(block)) return kSipOk;
  // The TU gave up while the INVITE was still in Calling, where ShortenWaitForPeer does nothing,
  // so the short wait is set now that the state is Proceeding.
  if (block.bTerminatedByTu) ShortenWaitForPeer(block);

  // When a held CANCEL goes out, this response is not reported to the INVITE's TU. If the sending
  // fails, only the CANCEL ends, and the INVITE keeps its full wait.
  if (Block* cancel = TakeWaitingCancel(block.InviteClient())) {
    const Owned<SipSdu> sdu = std::move(block.InviteClient().pstCancelSdu);
    if (SipTxnSendCancelForInvite(block, *cancel, *sdu) != kSipOk)
      EndWithLocalResponse(*cancel, kSipTxnStatusTransportError, TXN_HERE);
  } else if (isTrying) {
    ReportTrying(block, input.sdu);
  } else {
    SipTxnSendRspToTU(block, input.sdu, input.network);
  }
  return kSipOk;
}

uint32_t SipTxnInvClientFsmSproceedingE1xx_resp(Block& block, const Input& input) {
  const CancelProgress cancel = block.InviteClient().enSendCanceltoTpt;
  // Each provisional response starts the wait afresh, except once the TU has given up or the
  // CANCEL has gone out: a restart would then undo the shorter wait. So a 180 normally restarts it
  // and goes up to the TU, a 100 only restarts it, and after the CANCEL neither does anything.
  if (!block.bTerminatedByTu && cancel != CancelProgress::PassedOn && !WaitForPeer(block)) return kSipOk;
  const int32_t status = input.sdu.pstSipMsg->iStatusCode;
  if (cancel == CancelProgress::PassedOn || status == kSipStatusTrying) {
    TXN_LOG(block.usTxnCxtId, Info,
            "pst3261InvClientTrans->enSendCanceltoTpt = %u, pstSipSdu->pstSipMsg->iStatusCode = %d", Number(cancel),
            status);
    return kSipOk;
  }
  Count(block, Counter::ProvisionalPassedUp);
  SipTxnSendRspToTU(block, input.sdu, input.network);
  return kSipOk;
}

// The ACK and any repeated 2xx are the TU's business.
uint32_t SipTxnInvClientFsmSproceedingE2xx_resp(Block& block, const Input& input) {
  Count(block, Stat::InviteSuccessReceived);
  const Watch watch(block);
  SipTxnSendRspToTU(block, input.sdu, input.network);
  // The TU may already have ended the transaction during the report, so the block is destroyed
  // through the watch and not by its reference.
  watch.Destroy();
  return kSipOk;
}

// Only in Calling can a CANCEL still wait.
uint32_t SipTxnInvClientFsmScallingE2xx_resp(Block& block, const Input& input) {
  return OvertakeCancel(block) ? SipTxnInvClientFsmSproceedingE2xx_resp(block, input) : kSipOk;
}

uint32_t SipTxnInvClientScall_procE300to699_resp(Block& block, const Input& input) {
  Count(block, Stat::InviteFailureReceived);
  StopAllTimers(block);
  SetState(block, State::Completed);
  // Even if the ACK cannot be sent, the INVITE's text must neither stay nor come back with a late report.
  block.hdlLastEncMsg.reset();
  block.ulTimeStamp = kSipNullU32;
  // The ACK goes out before the TU hears of the failure, because the TU may end the block that the
  // ACK is built from. Its result is not looked at: the TU must get the response either way.
  SipTxnCreateAndSendAckFor300to699Resp(block, *input.sdu.pstSipMsg);

  const Watch watch(block);
  SipTxnSendRspToTU(block, input.sdu, input.network);
  if (!watch) return kSipOk;
  // Over UDP the peer may repeat its response, and the block stays until timer D to acknowledge it
  // again. A reliable transport brings no repeats, so the block can go at once.
  if (!block.IsUdp()) return Terminate(block, input);
  StartTimerOrDestroy(block, Timer::D);
  return kSipOk;
}

uint32_t SipTxnInvClientFsmScallingE300to699_resp(Block& block, const Input& input) {
  return OvertakeCancel(block) ? SipTxnInvClientScall_procE300to699_resp(block, input) : kSipOk;
}

uint32_t SipTxnInvClientFsmSproceedingE300to699_resp(Block& block, const Input& input) {
  return SipTxnInvClientScall_procE300to699_resp(block, input);
}

uint32_t SipTxnInvClientFsmScompletedE300to699_resp(Block& block, const Input& input) {
  Count(block, Stat::InviteFailureRepeated);
  Count(block, Counter::InviteFailureRepeated);
  // Entry to Completed emptied this text, so whatever it holds now is the ACK and can be sent
  // again as it is. Otherwise a new ACK is built from the repeated response.
  const uint32_t result = block.hdlLastEncMsg ? SipTxnSendStrToTpt(block, SendKind::Ack)
                                              : SipTxnCreateAndSendAckFor300to699Resp(block, *input.sdu.pstSipMsg);
  if (result != kSipOk) TXN_LOG(block.usTxnCxtId, Info, "enRetVal = %u", result);
  return kSipOk;
}

uint32_t SipTxnInvClientFsmScallingEtimerAExp(Block& block, const Input& input) {
  // Returning without a restart ends the resending once the TU has given up; timer B still runs.
  if (block.bTerminatedByTu) return Absorb(block, input);
  // A period of 500 ms becomes 1000, then 2000, with no upper limit here; leaving Calling or timer
  // B stops the growth.
  block.ulCurrTimerVal *= 2;
  Count(block, SipTxnSendStrToTpt(block, SendKind::Invite) == kSipOk ? Stat::InviteResent : Stat::InviteNotResent);
  SipTxnStartTimer(block, Timer::A, block.ulCurrTimerVal);
  return kSipOk;
}

uint32_t SipTxnInvClientFsmScallingEtimerBExp(Block& block, const Input&) {
  Count(block, Stat::InviteTimedOut);
  EndWithLocalResponse(block, kSipStatusRequestTimeout, TXN_HERE);
  return kSipOk;
}

uint32_t SipTxnInvClientFsmScallingEtransp_error(Block& block, const Input& input) {
  // While the INVITE's text is held, timer A can send it again and timer B bounds the wait, so the
  // error is only counted. Without the text the transaction ends and its TU is told.
  const bool wasRetransmission = static_cast<bool>(block.hdlLastEncMsg);
  Count(block, wasRetransmission ? Stat::InviteResendErrorIgnored : Stat::InviteTransportError);
  if (!wasRetransmission) EndAfterTransportError(block, input, TXN_HERE);
  return kSipOk;
}

uint32_t OnAckNotSent(Block& block, const Input& input) {
  // With the ACK's text at hand, the peer's next repeat of its response brings another try, so the
  // block waits on for timer D.
  return block.hdlLastEncMsg ? kSipOk : Terminate(block, input);
}

constexpr State kStates[] = {State::Idle, State::Calling, State::Proceeding, State::Completed, State::Terminated};

// The place in this list is the logged number, so Failure is 5 here but 6 in the INVITE server. An
// event left out would still reach its handler, but would be logged as kSipNullU32.
constexpr Event kEvents[] = {Event::Request, Event::Provisional,    Event::Success,
                             Event::TimerA,  Event::TimerB,         Event::Failure,
                             Event::TimerD,  Event::TransportError, Event::Unreachable};

// A pair without a row has a null handler. Proceeding has no transport rows, so an error that
// comes after the peer has answered finds none.
constexpr Transition kTransitions[] = {
    {State::Idle, Event::Request, SipTxnInvClientFsmSidleEinvitereq},

    {State::Calling, Event::Provisional, SipTxnInvClientFsmScallingE1xx_resp},
    {State::Calling, Event::Success, SipTxnInvClientFsmScallingE2xx_resp},
    {State::Calling, Event::Failure, SipTxnInvClientFsmScallingE300to699_resp},
    {State::Calling, Event::TimerA, SipTxnInvClientFsmScallingEtimerAExp},
    {State::Calling, Event::TimerB, SipTxnInvClientFsmScallingEtimerBExp},
    {State::Calling, Event::TransportError, SipTxnInvClientFsmScallingEtransp_error},
    {State::Calling, Event::Unreachable, SipTxnInvClientFsmScallingEtransp_error},

    {State::Proceeding, Event::Provisional, SipTxnInvClientFsmSproceedingE1xx_resp},
    {State::Proceeding, Event::Success, SipTxnInvClientFsmSproceedingE2xx_resp},
    {State::Proceeding, Event::Failure, SipTxnInvClientFsmSproceedingE300to699_resp},

    {State::Completed, Event::Provisional, Absorb},
    {State::Completed, Event::Failure, SipTxnInvClientFsmScompletedE300to699_resp},
    {State::Completed, Event::TimerD, Terminate},
    {State::Completed, Event::TransportError, OnAckNotSent},
    {State::Completed, Event::Unreachable, OnAckNotSent},
};

static_assert(RowsAreDisjoint(kTransitions), "every state and event has at most one transition");

}  // namespace

constinit const Machine kInviteClientMachine = {kTraceCode, kStates, kEvents, kTransitions};

uint32_t HoldCancel(Block& invite, Block& cancel, const SipSdu& sdu) {
  InviteClientPart& part = invite.InviteClient();
  // Copying into a local first means that a failed copy leaves the part as it was, with any CANCEL
  // that already waits.
  Owned<SipSdu> copy;
  TXN_TRY_AS(invite.usTxnCxtId, kTxnSduCopyFailed, SipDsmCloneSdu(&gSipSystemMemCp, sdu, copy.out()));
  DiscardWaitingCancel(part);  // An idle transaction has no timer that would ever end it.
  part = {CancelProgress::Waiting, Watch(cancel), std::move(copy)};
  return kSipOk;
}

uint32_t SipTxnSendCancelForInvite(Block& invite, Block& cancel, SipSdu& sdu) {
  const SipTransportType transport = invite.stNwInfo.stSrcAddr.enProtocol;
  TXN_TRY(invite.usTxnCxtId, SipTxnSetTopViaTptAndPort(*cancel.pstReqMsg, invite.pstReqMsg.get(), transport));
  cancel.stNwInfo = invite.stNwInfo;
  // `asd` is declared before the loan so that it outlives it: locals are destroyed in reverse
  // order.
  const SipRefStringPtr asd = invite.AsdOr(sdu.hdlAsd);
  const AsdLoan loan(sdu, asd.get());
  // The CANCEL must still be Idle, the one client state that accepts a Request.
  if (const uint32_t result = FindHandler(cancel, Event::Request)(cancel, {Event::Request, sdu, cancel.stNwInfo})) {
    TXN_LOG(invite.usTxnCxtId, Error, "enRetVal = %u", result);
    Count(invite, Stat::RequestNotSent);
    return result;
  }
  // From here on provisional responses to the INVITE no longer reach the TU.
  invite.InviteClient().enSendCanceltoTpt = CancelProgress::PassedOn;
  ShortenWaitForPeer(invite);
  return kSipOk;
}

void ShortenWaitForPeer(Block& invite) {
  if (invite.iCurrState == State::Proceeding) SipTxnStartTimer(invite, Timer::WaitForPeer, LastWaitForPeerMs(invite));
}

void DiscardWaitingCancel(InviteClientPart& invite) {
  invite.pstCancelSdu.reset();
  if (Block* cancel = TakeWaitingCancel(invite)) SipTxnDestroyTxnBlock(*cancel);
}

void SipTxnTerminateCancelAndSendResp(InviteClientPart& invite, int32_t status) {
  invite.pstCancelSdu.reset();
  // `invite` is not touched after this report, since the TU may end the INVITE during it.
  if (Block* cancel = TakeWaitingCancel(invite)) EndWithLocalResponse(*cancel, status, TXN_HERE);
}

}  // namespace txn

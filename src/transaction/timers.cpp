/*
 * Starts and stops the transactions' timers and acts on their expiry. One table gives each timer
 * its group, its usual length and its action, which for most is to run the state machine with the
 * timer's event. Each context has two groups, and a block's object id is its index in both. The
 * timer's parameter holds the context and the timer's number, from which an expiry finds its block
 * again. It is ignored, with a log line, when the block is gone or the timer does not belong to
 * the group.
 */
#include "transaction/timers.h"

#include <algorithm>

#include "transaction/generated_messages.h"
#include "transaction/log.h"
#include "transaction/machine.h"
#include "transaction/user_reports.h"

namespace txn {
namespace {

constexpr uint32_t kLogFileId = 120;
// With RFC 3261's default T1 of 500 ms this makes 32 seconds.
constexpr uint32_t kTimeoutInT1 = 64;
constexpr uint32_t kContextShift = 16;  // A timer's parameter is its context, then its own id.

using Group = SipTimerGroup Context::*;
// Two groups let a block run a timer of each at once: timer A repeats an INVITE while timer B
// limits the whole attempt.
constexpr Group kRetransmissionGroup = &Context::hdlRetransmissionTimers;
constexpr Group kTransactionGroup = &Context::hdlTransactionTimers;

uint32_t T1(const Context& context) { return context.stTimes.ulSipTxnT1val; }
uint32_t T4(const Context& context) { return context.stTimes.ulSipTxnT4Val; }
uint32_t TD(const Context& context) { return context.stTimes.ulSipTxnTDVal; }
uint32_t TL(const Context& context) { return context.ulTimerL; }
uint32_t Timeout(const Context& context) { return T1(context) * kTimeoutInT1; }
uint32_t UserWait(const Context& context) { return context.stWaits.ulSipTxnTURespVal; }
uint32_t PeerWait(const Context& context) { return context.stWaits.ulSipTxnPeerRespVal; }
uint32_t TransportWait(const Context& context) { return context.stWaits.ulSipTxnCBFromTptVal; }

// For a timer that does not suit the block's type. The block is left as it is.
void LogMisfit(const Block& block) {
  TXN_LOG(block.usTxnCxtId, Error, "enTempTransType = %u, ulState = %u", Number(block.enTransType), StateNumber(block));
}

template <Event kEvent>
void RunMachine(Block& block, Timer timer) {
  // The id and the position are copied first, as the handler may destroy the block before the
  // result is logged.
  const uint16_t txnCxtId = block.usTxnCxtId;
  const Position position = PositionOf(block, kEvent);
  if (position.ulEvent == kSipNullU32) {
    TXN_LOG(txnCxtId, Error, "enTimerName = %u, pTxnBlk->enTransType = %u, ulState = %u, ulEventID = %u", Number(timer),
            TXN_POSITION(position));
    return;
  }
  const Handler handle = FindHandler(block, kEvent);
  if (handle == nullptr) {
    TXN_LOG(txnCxtId, Error, "[SIP]Transaction Type:%u, State:%u, Event:%u, TimerType:%u.\n", TXN_POSITION(position),
            Number(timer));
    return;
  }
  // A timer brings no message and no network data, so the handler gets empty ones and must work
  // from the block.
  SipSdu nothing = SipDsmMakeSdu(nullptr);
  if (const uint32_t result = handle(block, {kEvent, nothing, kTptEmptyNwInfo})) {
    TXN_LOG(txnCxtId, Warning, "[SIP]Transaction Type:%u, FSM State:%u, Event:%u, TimerType:%u, ulRetVal = %u.\n",
            TXN_POSITION(position), Number(timer), result);
  }
}

// The TU has not answered in time. It is told first and may still respond from inside that call;
// only if the block then still awaits a final response is a 504 sent for it.
void AnswerForSilentUser(Block& block, Timer) {
  if (!IsServer(block.enTransType) || !block.pstReqMsg) return LogMisfit(block);
  Count(block, IsInviteServer(block.enTransType) ? Stat::InviteUserSilent : Stat::RequestUserSilent);
  const Watch watch(block);
  // A reference of its own keeps the request alive if the TU ends the transaction during the
  // report.
  const MsgRef request = SipDsmShareMsg(block.pstReqMsg.get());
  request->bFromNetwork = false;
  SipSdu sdu = SipDsmMakeSdu(request.get());
  if (block.HasOwner()) ReportTimeoutToUser(block, sdu);
  if (!watch || !block.AwaitsFinalResponse()) return;
  // If even this answer cannot be sent, the block is destroyed rather than left waiting.
  if (SipTxnSendStatefulRespToPeer(block, kSipStatusServerTimeout, {Warning::UserSilent, TXN_HERE}) != kSipOk)
    watch.Destroy();
}

void GiveUpOnSilentPeer(Block& block, Timer) {
  if (block.enTransType != Type::InviteClient) return LogMisfit(block);
  Count(block, Stat::InvitePeerSilent);
  // The TU gets a final response made here, so it sees the same ending as if the peer had answered
  // with a 500.
  EndWithLocalResponse(block, kSipStatusServerInternalError, TXN_HERE);
}

void GiveUpOnSendReport(Block& block, Timer) {
  if (!IsServer(block.enTransType)) return LogMisfit(block);
  const Watch watch(block);
  // The TU may end the transaction as it hears of this, so the block is destroyed through the
  // watch and not touched directly.
  SipTxnSendFailRspToTU(block, SipTxnFailureKind::NoSendReport, nullptr);
  watch.Destroy();
}

struct TimerInfo {
  Timer enTimer;
  Group group;
  // The length used when the caller of SipTxnStartTimer gives none.
  uint32_t (*pfnLength)(const Context& context);
  void (*pfnExpire)(Block& block, Timer timer);
};

// A timer's number is its row plus one: B, in row 1, is number 2. Timers that must run side by
// side have to be in different groups, because a stop acts on the whole group.
constexpr TimerInfo kTimers[] = {
    {Timer::A, kRetransmissionGroup, T1, RunMachine<Event::TimerA>},
    {Timer::B, kTransactionGroup, Timeout, RunMachine<Event::TimerB>},
    {Timer::D, kRetransmissionGroup, TD, RunMachine<Event::TimerD>},
    {Timer::E, kRetransmissionGroup, T1, RunMachine<Event::TimerE>},
    {Timer::F, kTransactionGroup, Timeout, RunMachine<Event::TimerF>},
    {Timer::G, kRetransmissionGroup, T1, RunMachine<Event::TimerG>},
    {Timer::H, kTransactionGroup, Timeout, RunMachine<Event::TimerH>},
    {Timer::I, kRetransmissionGroup, T4, RunMachine<Event::TimerI>},
    {Timer::J, kRetransmissionGroup, Timeout, RunMachine<Event::TimerJ>},
    {Timer::K, kRetransmissionGroup, T4, RunMachine<Event::TimerK>},
    {Timer::WaitForUser, kTransactionGroup, UserWait, AnswerForSilentUser},
    {Timer::WaitForPeer, kTransactionGroup, PeerWait, GiveUpOnSilentPeer},
    {Timer::WaitForTransport, kTransactionGroup, TransportWait, GiveUpOnSendReport},
    {Timer::L, kRetransmissionGroup, TL, RunMachine<Event::TimerL>},
};

// Checked at compile time, so a row that is inserted or moved without its number breaks the build,
// not the lookup.
constexpr bool RowsFollowTheNumbers() {
  for (size_t row = 0; row < std::size(kTimers); ++row) {
    if (Number(kTimers[row].enTimer) != row + 1) return false;
  }
  return true;
}
static_assert(RowsFollowTheNumbers(), "a timer's row is found at its number, counted from 1");

// Null for a number that names no timer, as an expiry's parameter may.
const TimerInfo* FindTimer(Timer timer) {
  // Number 0 wraps round to the largest size_t, fails the range test and gives null like any
  // number past the end.
  const size_t row = size_t{Number(timer)} - 1;
  return row < std::size(kTimers) ? &kTimers[row] : nullptr;
}

void Expire(Group group, uint32_t txnObjId, uint32_t parameter) {
  const auto txnCxtId = static_cast<uint16_t>(parameter >> kContextShift);
  // The cast has to drop the context bits, so Timer's underlying type may be no wider than
  // kContextShift bits.
  const auto timer = static_cast<Timer>(parameter);
  Block* block = FindBlock(txnCxtId, txnObjId);
  const TimerInfo* info = FindTimer(timer);
  // The checks go from context to block to timer, so that the log names the first thing that is
  // wrong.
  if (FindContext(txnCxtId) == nullptr) {
    TXN_LOG_REFUSAL(txnCxtId, "Transaction Context ID: %u\n", txnCxtId);
  } else if (block == nullptr) {
    TXN_LOG_REFUSAL(txnCxtId, "Transaction Object ID: %u, usTxnCxtId = %u\n", txnObjId, txnCxtId);
  } else if (!block->InUse()) {
    TXN_LOG_ID(txnCxtId, Error, kLogNoBlock, "usTxnCxtId = %u, ulTxnObjId = %u", txnCxtId, txnObjId);
  } else if (info == nullptr || info->group != group) {
    TXN_LOG_REFUSAL(txnCxtId, "Timer name = %u, ulState = %u", Number(timer), StateNumber(*block));
  } else {
    Trace(txnCxtId, SipTraceKind::TimerExpiry, TimerExpiryRecord{Number(timer), txnObjId});
    info->pfnExpire(*block, timer);
  }
}

// The parameter does not say which group expired, so each group has a handler of its own to supply
// it.
void SipTxnRetransGrpTimeoutHandler(uint32_t index, uint32_t parameter) {
  Expire(kRetransmissionGroup, index, parameter);
}

void SipTxnTransGrpTimeoutHandler(uint32_t index, uint32_t parameter) { Expire(kTransactionGroup, index, parameter); }

void Stop(const Block& block, Group group) {
  SS_StopRelTimerOfGrp(SipComponent::Transaction, ContextOf(block).*group, block.ulTxnObjId);
}

}  // namespace

uint32_t SipTxnInitTimerGrp(uint16_t txnCxtId) {
  Context& context = *FindContext(txnCxtId);
  const auto create = [&](Group group, SipTimerExpiryFn onExpiry) {
    return SS_InitReltimerGrp(SipComponent::Transaction, context.*group, context.ulMaxObjs, onExpiry);
  };
  TXN_TRY_AS(txnCxtId, kTxnTimerGroupFailed, create(kRetransmissionGroup, SipTxnRetransGrpTimeoutHandler));
  // If this group fails, the first one stays in the context. FreeTimerGroups copes with that, as
  // it skips a null handle.
  TXN_TRY_AS(txnCxtId, kTxnTimerGroupFailed, create(kTransactionGroup, SipTxnTransGrpTimeoutHandler));
  return kSipOk;
}

void FreeTimerGroups(Context& context) {
  for (const Group group : {kRetransmissionGroup, kTransactionGroup}) {
    if (context.*group != nullptr) SS_FreeReltimerGrp(SipComponent::Transaction, context.*group);
  }
}

uint32_t SipTxnStartTimer(const Block& block, Timer timer) {
  // The timer must have a row in the table; neither overload checks for null.
  return SipTxnStartTimer(block, timer, FindTimer(timer)->pfnLength(ContextOf(block)));
}

uint32_t SipTxnStartTimer(const Block& block, Timer timer, uint32_t lengthMs) {
  // Context 3 and timer B, number 2, give 3 * 65536 + 2 = 196610; Expire takes it apart again.
  const uint32_t parameter = uint32_t{block.usTxnCxtId} << kContextShift | Number(timer);
  return SS_StartRelTimerOfGrp(SipComponent::Transaction, ContextOf(block).*FindTimer(timer)->group, block.ulTxnObjId,
                               parameter, lengthMs);
}

// The timer named only selects the group: whichever timer the block runs there is stopped.
void SipTxnStopTimer(const Block& block, Timer timer) { Stop(block, FindTimer(timer)->group); }

void StopAllTimers(const Block& block) {
  Stop(block, kRetransmissionGroup);
  Stop(block, kTransactionGroup);
}

// After false the block is gone, and the caller must not touch it again.
bool StartTimerOrDestroy(Block& block, Timer timer) {
  const uint32_t result = SipTxnStartTimer(block, timer);
  if (result == kSipOk) return true;
  TXN_LOG_ID(block.usTxnCxtId, Error, kSipLogStartTimerFailed, "Txn Timer:%u ulRetVal:%u", Number(timer), result);
  SipTxnDestroyTxnBlock(block);
  return false;
}

uint32_t SipTxnTimeoutSeconds(const Context& context) {
  constexpr uint64_t kMsPerSecond = 1000;
  // Rounded up, so that the seconds are not shorter than the time-out: 32000 ms gives 32, 32001 ms
  // gives 33. The sum is made in 64 bits, as adding 999 could overflow 32.
  return static_cast<uint32_t>((uint64_t{Timeout(context)} + kMsPerSecond - 1) / kMsPerSecond);
}

// One time-out for the CANCEL and one for the INVITE (RFC 3261 section 9.1), so that the TU's own timer comes first.
uint32_t LastWaitForPeerMs(const Block& block) {
  const Context& context = ContextOf(block);
  // With T1 at 500 ms this is 64000 ms, or the configured wait for the peer if that is shorter.
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{Timeout(context)} * 2, PeerWait(context)));
}

// Doubles the block's current interval, stores it and returns it. From 500 ms with T2 at 4000 it
// gives 1000, 2000, 4000 and then stays at 4000. The interval must have been set before, since 0
// would stay 0.
uint32_t BackOffUpToT2(Block& block) {
  const uint64_t doubled = uint64_t{block.ulCurrTimerVal} * 2;
  block.ulCurrTimerVal = static_cast<uint32_t>(std::min<uint64_t>(doubled, ContextOf(block).stTimes.ulSipTxnT2Val));
  return block.ulCurrTimerVal;
}

}  // namespace txn

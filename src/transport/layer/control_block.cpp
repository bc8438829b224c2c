/*
 * Takes sends from the layer above to the dispatcher and follows those whose result matters in
 * control blocks. `SipTptCommonSend` first lets older waiting sends go, then sends under a block,
 * sends without one, or queues the send when the blocks have run out. A block holds what is needed
 * to report, time out or repeat its send, and is found again by object id and time stamp. Whoever
 * frees a block outside a shutdown should call `SendWaiting` afterwards, as `EndWithFailure` does,
 * because freeing alone does not move the queue.
 */
#include "transport/layer/control_block.h"

#include "platform/util/number.h"
#include "transport/layer/function_tables.h"
#include "transport/layer/send.h"
#include "transport/link_manager/target_resolution.h"

namespace {

uint32_t SendDown(uint16_t tptCxtId, const tpt::ObjectRef& block, const tpt::Outgoing& send, uint32_t flags) {
  tpt::TraceInterface(tptCxtId, {tpt::Interface::LowerSend, block, &send.stNwInfo, SipSmViewRefString(send.hdlEncMsg)});
  const auto lowerSend = tpt::Lower().fnStrSendReq;
  if (lowerSend == nullptr) return kSipFailure;
  return lowerSend(tptCxtId, block.ulObjId, block.ulTimeStamp, send.hdlEncMsg, send.stNwInfo, flags, send.hdlAsd,
                   send.stAuxData);
}

// Under a burst the answers come faster than the dispatcher reports on them; so many sends may wait for a block.
constexpr uint32_t kWaitingSendsPerBlock = 4;

// Sets up block and timer before anything goes down, so a failure on the way is undone by freeing
// the block and leaves nothing sent. The caller gets the failure as the return value; no report
// goes up from here.
uint32_t SendUnderBlock(SipTptCxt& context, const tpt::Outgoing& send) {
  SipTptMsgCb* cb = SipTptAllocMsgCb(context, send);
  if (cb == nullptr) return kTptNoControlBlock;
  if (const uint32_t result = tpt::StartTimer(context, *cb, tpt::Timer::SendResult); result != kSipOk) {
    TPT_LOG(context.usId, Error, "TptObjId:%u, Tpt Timer ulRetVal: %u", cb->ulTptObjId, result);
    SipTptFreeMsgCb(context, *cb);
    return kTptTimerFailed;
  }
  const tpt::ObjectRef block = {context.usId, cb->ulTptObjId, cb->ulTimeStamp};
  // A result is requested from below even if the user wants none, since the block waits for it.
  // The user's own wish stays in `ulReportFlags`, which decides about reports.
  if (SendDown(context.usId, block, send, send.ulFlags | kSipTptReportResult) == kSipOk) return kSipOk;
  SipTptFreeMsgCb(context, *cb);
  return kTptLowerSendFailed;
}

// Whether the user or the layer itself needs the send's result, which a control block waits for.
bool NeedsBlock(tpt::SendKind kind, uint32_t flags) {
  // A response sent with flags 0 still takes a block; a plain request with flags 0 takes none.
  return (flags & kSipTptReportResult) != 0 || kind.bMovedToTcp || kind.bResponse;
}

uint32_t SendWithoutBlock(uint16_t tptCxtId, const tpt::Outgoing& send) {
  // The reference names only the context, as there is no block whose id and stamp a result could
  // quote.
  return SendDown(tptCxtId, {tptCxtId}, send, send.ulFlags) == kSipOk ? kSipOk : kTptLowerSendFailed;
}

// With 10 blocks, 40 sends may wait and the 41st is turned away. The queue shares the strings, so
// the caller may let go of its own references.
bool Wait(SipTptCxt& context, const tpt::Outgoing& send) {
  if (context.stWaitingSends.size() >= size_t{context.ulMaxObjs} * kWaitingSendsPerBlock) return false;
  context.stWaitingSends.push_back({send.stUpper, send.stKind, SipSmShareRefString(send.hdlEncMsg), send.stNwInfo,
                                    send.ulFlags, SipSmShareRefString(send.hdlAsd), send.stAuxData});
  return true;
}

// Nothing overtakes a send that waits, not even one that needs no block (an ACK, a retransmission that asks for no
// result): sends leave in the order they were handed down, so that what goes on one link keeps its order. Only when the
// list is full does a send that needs no block go down at once, as an ACK is never refused for want of room.
uint32_t SendInTurn(SipTptCxt& context, const tpt::Outgoing& send) {
  // A block may have come free since the last send, so the queue gets its chance before the new
  // send is considered.
  tpt::SendWaiting(context);
  const bool needsBlock = NeedsBlock(send.stKind, send.ulFlags);
  if (context.stWaitingSends.empty()) {
    const uint32_t result = needsBlock ? SendUnderBlock(context, send) : SendWithoutBlock(context.usId, send);
    // Only running out of blocks leads on to the queue. Other failures are final and go back to
    // the caller.
    if (result != kTptNoControlBlock) return result;
  }
  if (Wait(context, send)) return kSipOk;
  if (!needsBlock) return SendWithoutBlock(context.usId, send);
  TPT_LOG(context.usId, Error, "Used CBs = %u", context.stMsgCbs.UsedCount());
  return kTptNoControlBlock;
}

void ReportFailure(const SipTptCxt& context, const tpt::ObjectRef& upper, bool isMessage, uint32_t reportFlags,
                   uint32_t failureCode, SipRefString* asd) {
  const auto report = isMessage ? tpt::Upper().fnMsgSendFailInf : tpt::Upper().fnStrSendFailInf;
  // A send can hold a block without its user having asked for a result; its failure ends here in
  // silence.
  if ((reportFlags & kSipTptReportResult) == 0 || report == nullptr) return;
  tpt::TraceInterface(context.usId,
                      {isMessage ? tpt::Interface::MessageFailureUp : tpt::Interface::StringFailureUp, upper});
  report(upper.usCxtId, upper.ulObjId, upper.ulTimeStamp, failureCode, asd);
}

}  // namespace

namespace tpt {

// Ids are reused, so the stamp tells one send from the next: if block 7 was freed with stamp 41
// and taken again with 42, a late result that quotes 41 finds nothing. Without a stamp the id
// alone decides.
SipTptMsgCb* FindBlock(SipTptCxt& context, uint32_t tptObjId, std::optional<uint32_t> timeStamp) {
  SipTptMsgCb* cb = context.stMsgCbs.Find(tptObjId);
  if (cb == nullptr) {
    TPT_LOG(context.usId, Warning, "Object = %u", tptObjId);
  } else if (timeStamp && *timeStamp != cb->ulTimeStamp) {
    TPT_LOG(context.usId, Warning, "Received TimeStamp = %uStored TimeStamp = %u", *timeStamp, cb->ulTimeStamp);
    return nullptr;
  }
  return cb;
}

void Restamp(SipTptCxt& context, SipTptMsgCb& cb) { cb.ulTimeStamp = context.ulTimeStampSeq++; }

uint32_t StartTimer(SipTptCxt& context, const SipTptMsgCb& cb, Timer timer) {
  // Packs context and kind of timer into one word for the timeout handler. The kind does not
  // select a separate timer: a block has just the one at its object id.
  const uint32_t parameter = uint32_t{context.usId} << kTimerContextShift | Number(timer);
  return SS_StartRelTimerOfGrp(SipComponent::Transport, context.hdlTimerGrp, cb.ulTptObjId, parameter,
                               context.ulTptTimerVal);
}

void StopTimer(SipTptCxt& context, const SipTptMsgCb& cb) {
  SS_StopRelTimerOfGrp(SipComponent::Transport, context.hdlTimerGrp, cb.ulTptObjId);
}

// Neither renews the stamp nor starts the timer; that is left to the caller. The text comes from
// the block, which keeps it only for messages and responses.
uint32_t SendAgain(SipTptCxt& context, const SipTptMsgCb& cb, const TptNwInfo& network, SipRefString* asd) {
  const Outgoing send = {cb.stUpper, cb.stKind, cb.hdlEncMsg.get(), network, cb.ulReportFlags, asd, cb.stAuxData};
  return SendDown(context.usId, {context.usId, cb.ulTptObjId, cb.ulTimeStamp}, send, cb.ulReportFlags);
}

void EndWithFailure(SipTptCxt& context, SipTptMsgCb& cb, uint32_t failureCode, SipRefString* asd) {
  // The report has to precede the free, which clears the user's reference and drops the block's
  // `hdlAsd`. The caller's `asd` takes precedence, and the block's own stands in when there is
  // none.
  ReportFailure(context, cb.stUpper, cb.stKind.bMessage, cb.ulReportFlags, failureCode,
                asd != nullptr ? asd : cb.hdlAsd.get());
  SipTptFreeMsgCb(context, cb);
  // The block just freed may be what the head of the queue is waiting for.
  SendWaiting(context);
}

// A send that fails now was accepted earlier, so its user hears of the failure as of any other.
void SendWaiting(SipTptCxt& context) {
  while (!context.stWaitingSends.empty()) {
    const bool needsBlock = NeedsBlock(context.stWaitingSends.front().stKind, context.stWaitingSends.front().ulFlags);
    // The head stays in the queue until a block is free. Trying anyway would raise the pool alarm
    // and turn a waiting send into a failed one.
    if (needsBlock && context.stMsgCbs.UsedCount() == context.stMsgCbs.Count()) return;
    // Taken off the queue before it is sent, so that a report which leads to another send cannot
    // meet the same entry again. The local copy holds the strings until the turn ends.
    const WaitingSend waiting = std::move(context.stWaitingSends.front());
    context.stWaitingSends.pop_front();
    const Outgoing send = {waiting.stUpper, waiting.stKind,       waiting.hdlEncMsg.get(), waiting.stNwInfo,
                           waiting.ulFlags, waiting.hdlAsd.get(), waiting.stAuxData};
    const uint32_t result = needsBlock ? SendUnderBlock(context, send) : SendWithoutBlock(context.usId, send);
    if (result == kSipOk) continue;
    TPT_LOG(context.usId, Error, "Error Code = %u", result);
    ReportFailure(context, send.stUpper, send.stKind.bMessage, send.ulFlags, result, send.hdlAsd);
  }
}

}  // namespace tpt

SipTptMsgCb* SipTptAllocMsgCb(SipTptCxt& context, const tpt::Outgoing& send) {
  uint32_t tptObjId = kSipNullU32;
  SipTptMsgCb* cb = context.stMsgCbs.Take(tptObjId);
  if (cb == nullptr) {
    TPT_LOG(context.usId, Exhausted, "ulRetVal=%u", kSipFailure);
    SipLmRaisePoolAlarm(SipComponent::Transport, SipControlBlockKind::Transport);
    return nullptr;
  }
  cb->ulTptObjId = tptObjId;
  cb->stKind = send.stKind;
  cb->stUpper = send.stUpper;
  // `SendAgain` reads the text from here. For other sends the block holds no reference, so the
  // text need not live until the result.
  if (send.stKind.bMessage || send.stKind.bResponse) cb->hdlEncMsg = SipSmShareRefString(send.hdlEncMsg);
  cb->hdlAsd = SipSmShareRefString(send.hdlAsd);
  cb->stSrcAddr = send.stNwInfo.stSrcAddr;
  cb->stDstAddr = send.stNwInfo.stDstAddr;
  cb->ulReportFlags = send.ulFlags & kSipTptReportResult;
  cb->stAuxData = send.stAuxData;
  // Each use of a block gets a new stamp, before the hook or the layer below can learn of the
  // block.
  tpt::Restamp(context, *cb);
  if (const auto notify = tpt::Hooks().fnMsgCbNotify) {
    notify(context.usId, tptObjId, SipTptCbEvent::Allocated, cb->ulHookData);
  }
  return cb;
}

void SipTptFreeMsgCb(SipTptCxt& context, SipTptMsgCb& cb) {
  // Read out first, because the reset below wipes the id that the pool and the hook still need.
  const uint32_t tptObjId = cb.ulTptObjId;
  // Makes a second free of the same block a logged no-op.
  if (!context.stMsgCbs.IsUsed(tptObjId)) {
    TPT_LOG(context.usId, Info, "ulRetVal=%u", kSipFailure);
    return;
  }
  // Query and timer both refer to the block by its id, so they must end before the id can be
  // handed out again.
  if (cb.ulQueryIdx != kSipNullU32) SipHllmCancelResolve(SipHllmCaller::Transport, context.usId, tptObjId);
  tpt::StopTimer(context, cb);
  uint32_t hookData = cb.ulHookData;
  // The assignment releases the strings and the `Via` that the block owned.
  cb = {};
  context.stMsgCbs.Free(tptObjId);
  if (const auto notify = tpt::Hooks().fnMsgCbNotify) notify(context.usId, tptObjId, SipTptCbEvent::Released, hookData);
}

// Drops everything without telling the users: neither queued sends nor blocks in use produce a
// failure report.
void SipTptClearAllMsgCb(SipTptCxt& context) {
  context.stWaitingSends.clear();
  context.stMsgCbs.ForEachUsed([&context](uint32_t, SipTptMsgCb& cb) { SipTptFreeMsgCb(context, cb); });
}

uint32_t SipTptCommonSend(SipTptCxt& context, const tpt::Outgoing& send) {
  // Success can also mean that the send is only queued. If it fails later, the user hears of it
  // through the failure callback, provided a result was asked for.
  const uint32_t result = SendInTurn(context, send);
  // The other failures have been logged where they arose.
  if (result == kTptLowerSendFailed) TPT_LOG(context.usId, Error, "Error Code = %u", result);
  return result;
}

/*
 * Creates, changes and frees the blocks of subscriptions. The creating functions meet in
 * SipUaSumCreateSubscription, which takes a connection record and a block, links them and copies
 * the Event; a step that fails gives back what was taken before. SipUaSumSetState keeps the trace,
 * the timers and the backup in step with the state. SipUaSumDeleteSubs is the full way out: it
 * leaves the dialog, goes to Idle and ends in SipUaSumFreeSubsCb, which releases what the block
 * holds.
 */
#include "ua/subscription/block.h"

#include "base/backup.h"
#include "message/model/header_operations.h"
#include "ua/core/connections.h"
#include "ua/core/interface_trace.h"
#include "ua/core/interfaces.h"
#include "ua/core/log.h"
#include "ua/dialog/user.h"
#include "ua/subscription/timers.h"

using namespace ua::sum;

namespace {

constexpr uint32_t kLogFileId = kFileId;

constexpr uint32_t kSubscriptionMachine = 2;

SipUaSubsCb* SipUaSumAllocSubsCb(SipUaObj& ua) {
  uint32_t index = kSipNullU32;
  SipUaSubsCb* subscription = ua.pstSumCxt->stSubscriptions.Take(index);
  if (subscription == nullptr) {
    SipLmRaisePoolAlarm(SipComponent::UserAgent, SipControlBlockKind::Subscription);
    UA_LOG(ua, Exhausted, kSipLogNoMemory);
    return nullptr;
  }
  // The application's value is kept in the block and handed back when SipUaSumFreeSubsCb reports
  // the release.
  subscription->iUserOpaqueData = SipUaReportCbAlloc(ua, SipUaCbKind::Subscription, index).iUserOpaqueData;
  subscription->bIsUsed = true;
  return subscription;
}

// `out` is written only on success. The new subscription is still Idle.
uint32_t SipUaSumCreateSubscription(SipUaObj& ua, Role role, SipSuConId suConId, const SipEvent* event,
                                    SipRefString* asd, SipUaSubsCb*& out) {
  UA_REFUSE_IF(ua, event == nullptr, kEventNotCopied);
  SipSpConId spConId = SipSpConId::None;
  SipUaSpConnRec* connection = nullptr;
  const uint32_t result = SipUaAllocSpConnTableRec(ua, spConId, connection);
  UA_REFUSE_IF(ua, result != kOk, kNoConnectionRecord, "RetVal = %u,ulTblAIndex = %u", result, Number(spConId));
  SipUaSubsCb* subscription = SipUaSumAllocSubsCb(ua);
  if (subscription == nullptr) {
    // The block does not exist yet, so the connection record is given back by hand. Once both are
    // linked, SipUaSumFreeSubsCb releases the two together.
    SipUaFreeSpConnTableRec(ua, spConId);
    return kNoFreeSubscription;
  }
  connection->bCbType = SipUaCbType::Subscription;
  connection->ulCbObjIdx = subscription->ulIndex;
  connection->ulSuConnId = suConId;
  subscription->enType = role;
  // Must be set before the Event is copied, since the cleanup after a failed copy finds the
  // connection record by this id.
  subscription->ulSpConId = spConId;
  subscription->hdlAsd = SipSmShareRefString(asd);
  if (SipUaSumSetEvent(*subscription, *event) != kOk) {
    SipUaSumFreeSubsCb(*subscription);
    return kEventNotCopied;
  }
  out = subscription;
  return kOk;
}

uint32_t CreateForRequest(SipUaObj& ua, Role role, SipSuConId suConId, const SipSdu& sdu, SipUaSubsCb*& out) {
  const SipMsg& request = *sdu.pstSipMsg;
  if (request.MethodType() != SipMethodType::Refer) {
    return SipUaSumCreateSubscription(ua, role, suConId, SipDsmGetHdrFromMsg<SipHdrId::Event>(request), sdu.hdlAsd,
                                      out);
  }
  // A notifier names the REFER in its NOTIFYs by that request's CSeq number (RFC 3515, section 2.4.6).
  const uint32_t referId = request.pCseq->iSequence;
  // `event` points to `id`, which uses this buffer on the stack. That is enough because
  // SipUaSumCreateSubscription copies the Event before it returns.
  char digits[kSipMaxDecimalDigits];
  SipString id{};
  SipSmNumToString(referId, digits, id);
  // For a REFER with CSeq number 93, a notifier's Event is "refer" with id 93. A subscriber's has
  // no id, and 93 is kept only in ulReferId.
  const SipEvent event = {.stEventType = {.iEventPackage = SipEventPackageType::Refer},
                          .pstrId = role == Role::Notifier ? &id : nullptr};
  SIP_TRY(SipUaSumCreateSubscription(ua, role, suConId, &event, sdu.hdlAsd, out));
  out->ulReferId = referId;
  return kOk;
}

void TraceState(const SipUaSubsCb& subscription) {
  const uint32_t record[] = {kSubscriptionMachine, Number(subscription.unCbState), subscription.ulIndex};
  SipUaTraceIntf(subscription.usUaCxtId, SipTraceKind::StateChange, record);
}

// Pending is timed in either role, Active only if the application has registered an intercheck
// function, and Idle not at all, which counts as success.
uint32_t StartTimerOfState(const SipUaSubsCb& subscription) {
  if (subscription.unCbState == State::Pending) return SipUaSumStartTimer(subscription, Timer::StateTransition);
  const bool checked = subscription.unCbState == State::Active && gSipUaHiFns.pfnSipUaSubIntercheckInd != nullptr;
  return checked ? SipUaSumStartTimer(subscription, Timer::Intercheck) : kOk;
}

}  // namespace

SipUaConnIds SipUaSubsCb::ConnIds() const {
  const SipUaSpConnRec* connection = SipUaSpConnTableGetRec(Ua(), ulSpConId);
  return {ulSpConId, connection != nullptr ? connection->ulSuConnId : SipSuConId::None};
}

SipUaSubsCb* SipUaSumFindSubsCb(const SipUaObj& ua, uint32_t index) {
  SipUaSubsCb* subscription = ua.pstSumCxt != nullptr ? ua.pstSumCxt->stSubscriptions.At(index) : nullptr;
  return subscription != nullptr && subscription->bIsUsed ? subscription : nullptr;
}

uint32_t SipUaSumCreateSubsCbByApm(SipUaObj& ua, SipSuConId suConId, const SipSdu& sdu, SipUaSubsCb*& out) {
  return CreateForRequest(ua, Role::Subscriber, suConId, sdu, out);
}

uint32_t SipUaSumCreateSubsCbByNw(SipUaObj& ua, const SipSdu& sdu, SipUaSubsCb*& out) {
  // The peer's request brings no connection id of the application, hence None.
  return CreateForRequest(ua, Role::Notifier, SipSuConId::None, sdu, out);
}

// The clone is a subscriber under the same application connection id, with the original's Event
// and REFER number. It has no dialog of its own yet, and it skips Pending.
uint32_t SipUaSumCloneSubs(const SipUaSubsCb& source, const SipSdu& sdu, SipUaSubsCb*& out) {
  const SipUaSpConnRec* connection = SipUaFindSpConnRec(source.Ua(), source.ulSpConId);
  UA_REFUSE_IF(source, connection == nullptr, kNoOriginal, "ulSpConId = %u", Number(source.ulSpConId));
  // The call record that came with the message wins over the original's.
  SipRefString* asd = sdu.hdlAsd != nullptr ? sdu.hdlAsd : source.hdlAsd.get();
  SIP_TRY(SipUaSumCreateSubscription(source.Ua(), Role::Subscriber, connection->ulSuConnId, &source.stEvent, asd, out));
  out->ulReferId = source.ulReferId;
  const uint32_t result = SipUaSumSetState(*out, State::Active);
  // The caller's pointer becomes null before the block is freed, so a failure never hands out a
  // freed block.
  if (result != kOk) SipUaSumFreeSubsCb(*std::exchange(out, nullptr));
  return result;
}

uint32_t SipUaSumSetEvent(SipUaSubsCb& subscription, const SipEvent& event) {
  // Copying before freeing keeps the old Event when the copy fails, and also allows `event` to be
  // the block's own.
  SipEvent copy{};
  UA_TRY_AS(subscription, kEventNotCopied, SipDsmCopyHdr(SipHdrId::Event, &gSipSystemMemCp, &event, &copy));
  SipDsmFreeHdrContent(SipHdrId::Event, &gSipSystemMemCp, &subscription.stEvent);
  subscription.stEvent = copy;
  return kOk;
}

uint32_t SipUaSumSetState(SipUaSubsCb& subscription, State state) {
  // The new state is in place before anything else runs. Setting the same state again ends here
  // and does not restart its timer.
  const State old = std::exchange(subscription.unCbState, state);
  if (old == state) return kOk;
  TraceState(subscription);
  // The old state's timer goes before the new one starts: Pending to Active swaps the state
  // transition timer for the intercheck timer.
  SipUaSumStopTimer(subscription);
  UA_REFUSE_IF(subscription, StartTimerOfState(subscription) != kOk, ua::kTimerGroupFailed,
               "%s timer %s Cb, SpConId:%u%s OldState: %u, NewState:%u",
               state == State::Active ? "Intercheck" : "State Transition",
               subscription.IsSubscriber() ? "Subscriber" : "Notifier", Number(subscription.ulSpConId),
               state == State::Active ? "" : ",", Number(old), Number(state));
  // Only an active subscription has a full record, so Pending to Active and Active to Idle are
  // reported, while Idle to Pending is not.
  if (state == State::Active || old == State::Active) {
    SipBackupDataChangeNotify(SipBackupModule::Subscription, subscription.usUaCxtId, subscription.ulIndex);
  }
  return kOk;
}

void SipUaSumFreeSubsCb(SipUaSubsCb& subscription) {
  SipUaObj& ua = subscription.Ua();
  const uint32_t index = subscription.ulIndex;
  SipUaSumStopTimer(subscription);
  SipUaFreeSpConnTableRec(ua, subscription.ulSpConId);
  // The reset below overwrites stEvent, so its heap contents must be freed before it.
  SipDsmFreeHdrContent(SipHdrId::Event, &gSipSystemMemCp, &subscription.stEvent);
  SipUaReportCbFree(ua, SipUaCbKind::Subscription, index, subscription.iUserOpaqueData);
  // The right side is built before the assignment, so the old generation can still be read. It
  // rises by one, say from 4 to 5, which tells a later user of this slot from the one that ends
  // here.
  subscription = {.usUaCxtId = ua.usUaCxtId, .ulIndex = index, .ulGeneration = subscription.ulGeneration + 1};
  ua.pstSumCxt->stSubscriptions.Free(index);
}

void SipUaSumDeleteSubs(SipUaSubsCb& subscription, bool silent) {
  if (!subscription.bIsUsed) return;
  // Leaving the dialog can lead to this same subscription being released. The watch then keeps the
  // lines below from freeing it twice.
  const ua::Watch alive(subscription);
  // Forgotten first, so that what the dialog reports while it ends no longer reaches the subscription.
  const uint32_t dialog = std::exchange(subscription.ulDialogCBIdx, kSipNullU32);
  if (dialog != kSipNullU32) SipUaDlgUDlgDissociate(subscription.Ua(), subscription.User(), dialog, silent);
  if (!alive) return;
  // Passing through Idle traces the end and tells the backup if the subscription was active;
  // SipUaSumFreeSubsCb does neither.
  SipUaSumSetState(subscription, State::Idle);
  SipUaSumFreeSubsCb(subscription);
}

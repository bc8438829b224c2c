/*
 * Runs one outgoing subscription as a table-driven state machine, in which each row pairs an event
 * with a judge, a disposer and a next state. Judges decide whether a row applies and may prepare
 * the fields that the next entry reads, such as bInDialog, ulSubExpires and the wait lengths.
 * Disposers report to the host or hand a NOTIFY to its package, while entries send the SUBSCRIBE
 * or start a wait. The waits of sub_success, sub_failed and sub_inactive share pstRefreshTimer, so
 * the exits of these states stop it. Where an event has several rows, a conditional one stands
 * first.
 */
#include "app/subscription/subscriber/machine.h"

#include <algorithm>
#include <utility>

#include "app/core/manager.h"
#include "app/registration/server_switch.h"
#include "app/subscription/connection.h"
#include "app/subscription/event_packages.h"
#include "app/subscription/events.h"
#include "app/subscription/subscriber/request.h"
#include "app/subscription/subscriber/results.h"
#include "host/log.h"
#include "platform/util/result.h"

namespace {

// How long unsub_success waits for the final NOTIFY before the unsubscription is reported as done
// without it.
constexpr uint32_t kLastNotifyWaitMs = 3000;

// The states and their tables refer to each other, so the states are declared here and defined
// after the tables.
extern const EsmState kSubReq, kSubSuccess, kSubFailed, kUnsubReq, kUnsubSuccess, kSubInactive;

bool IsForced(const SipManager& manager) {
  return manager.stSubscribeManager.ucSubOpType == SipSubOpType::ForcedUnsubscribe;
}

bool IsResourceList(const SipSubscribeManager& subscription) {
  return subscription.ulEventType == SIP_E_EVENT_TYPE_PRESENCE;
}

bool WaitsToRetry(const SipManager& manager) {
  return manager.stSubscribeManager.bRetryAfterFailure && manager.stSubscribeManager.ulRetryInterval != 0;
}

// Never while the host is unsubscribing.
bool WaitsToResubscribe(const SipManager& manager) {
  // Entering unsub_req sets ulSubExpires to 0, so an ordinary unsubscription fails this test too,
  // although its operation is not a forced one.
  const SipSubscribeManager& subscription = manager.stSubscribeManager;
  return !IsForced(manager) && subscription.ulSubExpires != 0 && subscription.bResubscribe &&
         subscription.ulResubDelay != 0;
}

// The status that the server sent, also where the machine counts a challenge too many as a 403 of its own.
uint32_t FailureOf(const EsmPkt& packet) {
  return packet.pstMsg != nullptr ? static_cast<uint32_t>(packet.pstMsg->iStatusCode) : kFailed;
}

uint32_t StartWait(SipManager& manager, uint32_t seconds) {
  return SipStartTimer(manager, manager.pstRefreshTimer, SipSecondsToMs(seconds));
}

uint32_t StopWait(SipManager& manager, const EsmPkt&) {
  SipStopTimer(manager.pstRefreshTimer);
  return kOk;
}

// The judge of a NULL transition to sub_idle. A manager that waits needs nothing of the stack meanwhile.
uint32_t EndUnless(bool waits, SipManager& manager) {
  // Refusing leaves the manager in its waiting state until the timer or a new operation moves it.
  if (waits) SipSubReleaseConnection(manager);
  return EsmTakeIf(!waits);
}

// A request that went out stays under the running guard timer. Otherwise the state is entered again and sends anew.
uint32_t SendAgain(SipManager& manager, const EsmPkt&) {
  if (const uint32_t result = sipSendSubReqMsg(manager); result != kOk) {
    APP_LOG_ERROR("sipSendSubReqMsg fail, Error = %u", result);
    return kEsmTake;
  }
  return kEsmRefuse;
}

// ---- sub_req ----

uint32_t SipSubEsmEntrySubReq(SipManager& manager, const EsmPkt&) {
  if (const uint32_t result = sipSendSubReqMsg(manager); result != kOk) {
    APP_LOG_ERROR("SipSubEsmEntrySubReq: sipSendSubReqMsg failed, Error = %u", result);
    return kFailed;
  }
  manager.stSubscribeManager.ulSubState = SIP_E_SUB_STATE_SUBSCRIBING;
  return kOk;
}

// The Call-ID and From tag of a challenged request serve only to repeat that request.
void EndAttempt(SipManager& manager) {
  manager.aszCallId[0] = manager.aszFromTag[0] = '\0';
  manager.ulCseq = 0;
}

// Clearing bInDialog makes a retry from sub_failed a new subscription. The paths that stay in the
// dialog set it again: SipSubEsmJudgeSubSuccessSub before a refresh and SipSubEsmEntryUnsubReq
// before an unsubscription.
uint32_t SipSubEsmExitSubReq(SipManager& manager, const EsmPkt&) {
  EndAttempt(manager);
  manager.stSubscribeManager.bInDialog = false;
  return kOk;
}

// Called on success so that the next run of failures starts from the shortest wait: 5 seconds, or
// 60 for a resource list.
void ResetRetryInterval(SipSubscribeManager& subscription) {
  subscription.ulRetryInterval = IsResourceList(subscription) ? kSipSubLongRetry : kSipSubShortRetry;
}

uint32_t SipSubEsmJudgeSubReqSucc(SipManager& manager, const EsmPkt&) {
  SipSubscribeManager& subscription = manager.stSubscribeManager;
  // Refreshing at half the lifetime leaves time before the subscription expires: an ulSubExpires
  // of 3600 gives a refresh after 1800 seconds.
  subscription.ulRefreshTimerLen = subscription.ulSubExpires / 2;
  ResetRetryInterval(subscription);
  return kEsmTake;
}

uint32_t SipSubEsmJudgeSubReqForceUnsub(SipManager& manager, const EsmPkt&) { return EsmTakeIf(IsForced(manager)); }

// RFC 3263 section 4.3: a new subscription that no server took starts again at the next target, under a new branch.
// One inside its dialog stays with the server that holds it.
uint32_t SipSubEsmJudgeSubReqNextTarget(SipManager& manager, const EsmPkt& packet) {
  if (manager.stSubscribeManager.bInDialog || packet.pstMsg == nullptr) return kEsmRefuse;
  // SipMngMoveToNextTarget changes the manager, so it is called only after the failure has
  // qualified. A refusal lets the next Failure row report the status and go to sub_failed.
  return EsmTakeIf(SipMngIsUnservedFailure(*packet.pstMsg) && SipMngMoveToNextTarget(manager));
}

uint32_t SipSubEsmDisposerSubReqSucc(SipManager& manager, const EsmPkt&) {
  return SipMngSubscriberResultProc(manager, kOk);
}

uint32_t SipSubEsmDisposerSubReqFail(SipManager& manager, const EsmPkt& packet) {
  if (packet.pstMsg != nullptr) {
    APP_LOG_INFO("Get The evt parm statcode[%u] !", FailureOf(packet));
  } else {
    APP_LOG_WARNING("Do not Get The evt parm !");
  }
  return SipMngSubscriberResultProc(manager, FailureOf(packet));
}

uint32_t SipSubEsmDisposerSubReqTimeout(SipManager& manager, const EsmPkt&) {
  return SipMngSubscriberResultProc(manager, kSipStatusRequestTimeout);
}

// The host only learns of the redirect; the row leads to sub_idle, so this manager does not wait
// and retry.
uint32_t SipSubEsmDisposerSubReq302Ind(SipManager& manager, const EsmPkt&) {
  return SipMngSubscriberResultProc(manager, kSipStatusMovedTemporarily);
}

// ---- sub_success ----

uint32_t SipSubEsmEntrySubSuccess(SipManager& manager, const EsmPkt&) {
  SipSubscribeManager& subscription = manager.stSubscribeManager;
  subscription.ulSubState = SIP_E_SUB_STATE_SUBSCRIBED;
  APP_LOG_INFO("start sub's refresh timer: ulRefreshTimerLen=%u, ulSubExpires=%u", subscription.ulRefreshTimerLen,
               subscription.ulSubExpires);
  return StartWait(manager, subscription.ulRefreshTimerLen);
}

// Leaving sub_req cleared the flag, so without this a refresh would be sent as a second
// subscription.
uint32_t SipSubEsmJudgeSubSuccessSub(SipManager& manager, const EsmPkt&) {
  manager.stSubscribeManager.bInDialog = true;
  return kEsmTake;
}

// The zero survives a late answer, since SipSubEsmJudgeSubSuccessLateAnswer keeps the smaller
// value. A SUBSCRIBE that succeeds from sub_req computes the length afresh.
uint32_t SipSubEsmJudgeSubSuccessPause(SipManager& manager, const EsmPkt&) {
  manager.stSubscribeManager.ulRefreshTimerLen = 0;
  return kEsmTake;
}

// ---- Received NOTIFYs, which have been answered ----

const SipSubPackage* PackageOf(const SipMsg& notify) {
  // The package is chosen by the Event header of the NOTIFY itself, not by the manager's
  // ulEventType. For an unknown event the result is null, on which the callers return kFailed.
  const SipSubEventType type = sipSubGetSipEventType(SipDsmGetHdrFromMsg<SipHdrId::Event>(notify));
  const SipSubPackage* package = SipSubFindPackage(type);
  if (package == nullptr) APP_LOG_ERROR("sipSubGetSipEventType fail: invalid Event:%d", type);
  return package;
}

// A package may lack a reader for this kind of NOTIFY, which counts as success. With a reader, the
// packet must carry a message.
uint32_t Read(SipSubPackage::NotifyFn reader, SipManager& manager, const EsmPkt& packet) {
  if (reader != nullptr) reader(manager, *packet.pstMsg);
  return kOk;
}

uint32_t SipSubEsmDisposerSubSuccessNtfyActiveInd(SipManager& manager, const EsmPkt& packet) {
  const SipSubPackage* package = PackageOf(*packet.pstMsg);
  if (package == nullptr) return kFailed;
  APP_LOG_DEBUG("SipSubEsmDisposerSubSuccessNtfyActiveInd: enSipEventType[%d]", package->enType);
  return Read(package->pfnActive, manager, packet);
}

// Entering sub_success restarts the refresh timer, which only a NOTIFY that tells the remaining time may do.
uint32_t SipSubEsmJudgeSubSuccessNtfyActiveInd(SipManager& manager, const EsmPkt& packet) {
  // Either way the NOTIFY is handed over once: by the row's disposer after a take, or here before
  // a refusal, which leaves the running timer alone.
  if (manager.stSubscribeManager.bRefreshChanged) return kEsmTake;
  SipSubEsmDisposerSubSuccessNtfyActiveInd(manager, packet);
  return kEsmRefuse;
}

// A NOTIFY may come before the answer to its SUBSCRIBE (RFC 6665 section 4.1.2.4): the host hears of the subscription
// then, once, and the answer that follows only keeps the refresh within the time that it grants.
uint32_t SipSubEsmDisposerSubReqNtfyActiveInd(SipManager& manager, const EsmPkt& packet) {
  // The host may release this manager from within its callback. The id taken beforehand shows
  // whether the object still belongs to the same subscription; if not, the NOTIFY is left unread.
  const uint32_t id = manager.ulId;
  ResetRetryInterval(manager.stSubscribeManager);
  SipMngSubscriberResultProc(manager, kOk);
  return manager.ulId == id ? SipSubEsmDisposerSubSuccessNtfyActiveInd(manager, packet) : kOk;
}

uint32_t SipSubEsmJudgeSubSuccessLateAnswer(SipManager& manager, const EsmPkt&) {
  SipSubscribeManager& subscription = manager.stSubscribeManager;
  // With the refresh at 900 seconds, an answer granting 1200 lowers it to 600, while one granting
  // 3600 would give 1800 and so leaves 900.
  subscription.ulRefreshTimerLen = std::min(subscription.ulRefreshTimerLen, subscription.ulSubExpires / 2);
  return kEsmTake;
}

// The host hears that the notifier ended the subscription, and why, after what the last NOTIFY carried.
uint32_t SipSubEsmDisposerSubSuccessNtfyTermInd(SipManager& manager, const EsmPkt& packet) {
  const SipSubPackage* package = PackageOf(*packet.pstMsg);
  if (package == nullptr) return kFailed;
  const uint32_t id = manager.ulId;
  Read(package->pfnTerminated, manager, packet);
  if (manager.ulId == id) SipMngSubscriberResultProc(manager, manager.stSubscribeManager.ulEndResult);
  return kOk;
}

// A package that needs other handling once the host has unsubscribed supplies pfnUnsubscribed; the
// rest fall back on pfnTerminated. Unlike in sub_success, no subscription result follows.
uint32_t SipSubEsmDisposerUnsubSuccessNtfyTermInd(SipManager& manager, const EsmPkt& packet) {
  const SipSubPackage* package = PackageOf(*packet.pstMsg);
  if (package == nullptr) return kFailed;
  return Read(package->pfnUnsubscribed != nullptr ? package->pfnUnsubscribed : package->pfnTerminated, manager, packet);
}

// ---- sub_failed ----

uint32_t SipSubEsmEntrySubFailed(SipManager& manager, const EsmPkt&) {
  return StartWait(manager, manager.stSubscribeManager.ulRetryInterval);
}

uint32_t SipSubEsmJudgeSubFailedNull(SipManager& manager, const EsmPkt&) {
  return EndUnless(WaitsToRetry(manager), manager);
}

uint32_t SipSubEsmJudgeSubFailedTimeout(SipManager& manager, const EsmPkt&) {
  SipSubscribeManager& subscription = manager.stSubscribeManager;
  // The interval grows when a wait has run out, so it applies to the next failure: 5, 10, 20, 40,
  // then 80 seconds, where it stays because 80 is no longer below 60. A resource list stays at 60.
  if (subscription.ulRetryInterval < kSipSubLongRetry) {
    subscription.ulRetryInterval = IsResourceList(subscription) ? kSipSubLongRetry : subscription.ulRetryInterval * 2;
  }
  return kEsmTake;
}

// ---- unsub_req and unsub_success ----

uint32_t SipSubEsmEntryUnsubReq(SipManager& manager, const EsmPkt&) {
  SipSubscribeManager& subscription = manager.stSubscribeManager;
  // unsub_req can be entered again when ulSubExpires is already 0. The test keeps that second
  // entry from overwriting the lifetime that SipSubEsmJudgeUnsubReqFail may have to restore.
  if (subscription.ulSubExpires != 0) subscription.ulExpiresBefore = subscription.ulSubExpires;
  subscription.ulSubExpires = 0;
  subscription.bInDialog = true;
  if (const uint32_t result = sipSendSubReqMsg(manager); result != kOk) {
    APP_LOG_ERROR("sipSendSubReqMsg fail, Error = %u", result);
    // There is no dialog to send it in before the first SUBSCRIBE is answered; it then follows that answer.
    return manager.pstState == &kSubReq ? kOk : kFailed;
  }
  subscription.ulSubState = SIP_E_SUB_STATE_UNSUBSCRIBING;
  return kOk;
}

// A Success in unsub_req may answer the SUBSCRIBE that was still open when the host unsubscribed.
// The state is then entered again to send the unsubscription; once that is out, the next Success
// belongs to it and leads to unsub_success.
uint32_t SipSubEsmJudgeUnsubReqUnsent(SipManager& manager, const EsmPkt&) {
  return EsmTakeIf(manager.stSubscribeManager.ulSubState != SIP_E_SUB_STATE_UNSUBSCRIBING);
}

// No last NOTIFY follows an unsubscription that failed, so the monitored party is taken off here.
uint32_t SipSubEsmExitUnsubReq(SipManager& manager, const EsmPkt& packet) {
  // The next attempt must not reuse this Call-ID and tag. bInDialog stays set, so a Subscribe from
  // here goes out in the same dialog if its connection still exists.
  EndAttempt(manager);
  const bool failed = packet.ulEvent == SipEsmEvent::TimeOut || packet.ulEvent == SipSubEvent::Gone ||
                      packet.ulEvent == SipSubEvent::Failure;
  if (failed && manager.stSubscribeManager.ulEventType == SIP_E_EVENT_TYPE_DIALOG) SipSubReportPartyOffline(manager);
  return kOk;
}

// The challenge may be to the first SUBSCRIBE, with the unsubscription still unsent. The repeat
// then goes out with Expires 0 itself, and the UNSUBSCRIBING mark makes the next Success count as
// the answer to it.
uint32_t SipSubEsmJudgeUnsubReqAuth(SipManager& manager, const EsmPkt& packet) {
  manager.stSubscribeManager.ulSubExpires = 0;
  manager.stSubscribeManager.ulSubState = SIP_E_SUB_STATE_UNSUBSCRIBING;
  return SendAgain(manager, packet);
}

// The subscription goes on as it was, unless the failure has shown that it is gone.
uint32_t SipSubEsmJudgeUnsubReqFail(SipManager& manager, const EsmPkt&) {
  if (IsForced(manager) || manager.ulSpConId == SipSpConId::None) return kEsmRefuse;
  SipSubscribeManager& subscription = manager.stSubscribeManager;
  subscription.ucSubOpType = SipSubOpType::Subscribe;
  // Puts back, say, 3600 in place of the 0 set for the unsubscription; with 0 left here, the next
  // refresh would end the subscription.
  subscription.ulSubExpires = subscription.ulExpiresBefore;
  return kEsmTake;
}

uint32_t SipSubEsmDisposerUnsubReqFail(SipManager& manager, const EsmPkt& packet) {
  return IsForced(manager) ? kOk : SipMngUnSubscriberResultProc(manager, FailureOf(packet));
}

uint32_t SipSubEsmEntryUnsubSuccess(SipManager& manager, const EsmPkt&) {
  manager.stSubscribeManager.ulSubState = SIP_E_SUB_STATE_UNSUBSCRIBED;
  return kOk;
}

// The server has already accepted the unsubscription, so a missing last NOTIFY still counts as
// success.
uint32_t SipSubEsmDisposerUnsubSuccessTimeout(SipManager& manager, const EsmPkt&) {
  return SipMngUnSubscriberResultProc(manager, kOk);
}

// ---- sub_inactive ----

uint32_t SipSubEsmEntrySubInactive(SipManager& manager, const EsmPkt&) {
  manager.stSubscribeManager.ulSubState = SIP_E_SUB_STATE_INACTIVE;
  return StartWait(manager, manager.stSubscribeManager.ulResubDelay);
}

uint32_t SipSubEsmJudgeSubInactiveNull(SipManager& manager, const EsmPkt&) {
  return EndUnless(WaitsToResubscribe(manager), manager);
}

// After an unsubscription bInDialog is still set. The old dialog is over, so the new SUBSCRIBE
// must not ask for it.
uint32_t SipSubEsmJudgeSubInactiveSub(SipManager& manager, const EsmPkt&) {
  manager.stSubscribeManager.bInDialog = false;
  return kEsmTake;
}

uint32_t SipSubEsmJudgeSubInactiveTimeout(SipManager& manager, const EsmPkt& packet) {
  // Uses up the permission: unless bResubscribe is set again, the next visit to sub_inactive does
  // not wait to subscribe anew.
  manager.stSubscribeManager.bResubscribe = false;
  return SipSubEsmJudgeSubInactiveSub(manager, packet);
}

// A deactivated subscription is made anew, in a dialog of its own, unless it was being ended.
uint32_t SipSubEsmJudgeSubInactiveAtOnce(SipManager& manager, const EsmPkt& packet) {
  SipSubscribeManager& subscription = manager.stSubscribeManager;
  // The exchange comes first so that the flag is spent even when a later test refuses; left set,
  // it would act on a later visit to this state.
  if (!std::exchange(subscription.bResubscribeAtOnce, false) || IsForced(manager) || subscription.ulSubExpires == 0) {
    return kEsmRefuse;
  }
  SipSubReleaseConnection(manager);
  return SipSubEsmJudgeSubInactiveTimeout(manager, packet);
}

// ---- The tables ----

using enum SipSubEvent;
constexpr SipEsmEvent kNull = SipEsmEvent::Null;
constexpr SipEsmEvent kTimeOut = SipEsmEvent::TimeOut;
constexpr EsmHandler kTake = SipEsmNullJudge;
constexpr EsmHandler kNone = SipEsmNullDisposer;

constexpr EsmTrans kFromSubIdle[] = {
    {Subscribe, kTake, kNone, &kSubReq},
};

// Gone and a successful move to the next target start over without a report to the host. The
// second Failure row and the second Unsubscribe row take what the first refuses, so they must stay
// below.
constexpr EsmTrans kFromSubReq[] = {
    {Challenge, SendAgain, kNone, &kSubReq},
    {TooBrief, SendAgain, kNone, &kSubReq},
    {Success, SipSubEsmJudgeSubReqSucc, SipSubEsmDisposerSubReqSucc, &kSubSuccess},
    {Gone, kTake, kNone, &kSubReq},
    {Failure, SipSubEsmJudgeSubReqNextTarget, kNone, &kSubReq},
    {Failure, kTake, SipSubEsmDisposerSubReqFail, &kSubFailed},
    {kTimeOut, kTake, SipSubEsmDisposerSubReqTimeout, &kSubFailed},
    {Unsubscribe, SipSubEsmJudgeSubReqForceUnsub, kNone, &kSipSubIdle},
    {Unsubscribe, kTake, kNone, &kUnsubReq},
    {NotifyTerminated, kTake, kNone, &kSubInactive},
    {Redirect, kTake, SipSubEsmDisposerSubReq302Ind, &kSipSubIdle},
    {NotifyActiveInd, SipSubEsmJudgeSubSuccessNtfyActiveInd, SipSubEsmDisposerSubReqNtfyActiveInd, &kSubSuccess},
    {NotifyTerminatedInd, kTake, SipSubEsmDisposerSubSuccessNtfyTermInd, &kSubInactive},
};

constexpr EsmTrans kFromSubSuccess[] = {
    {Success, SipSubEsmJudgeSubSuccessLateAnswer, kNone, &kSubSuccess},
    {kTimeOut, SipSubEsmJudgeSubSuccessSub, kNone, &kSubReq},
    {Subscribe, SipSubEsmJudgeSubSuccessSub, kNone, &kSubReq},
    {Pause, SipSubEsmJudgeSubSuccessPause, kNone, &kSubSuccess},
    {Unsubscribe, kTake, kNone, &kUnsubReq},
    {NotifyActive, kTake, kNone, &kSubSuccess},
    {NotifyTerminated, kTake, kNone, &kSubInactive},
    {NotifyActiveInd, SipSubEsmJudgeSubSuccessNtfyActiveInd, SipSubEsmDisposerSubSuccessNtfyActiveInd, &kSubSuccess},
    {NotifyTerminatedInd, kTake, SipSubEsmDisposerSubSuccessNtfyTermInd, &kSubInactive},
};

constexpr EsmTrans kFromSubFailed[] = {
    {kTimeOut, SipSubEsmJudgeSubFailedTimeout, kNone, &kSubReq},
    {Subscribe, kTake, kNone, &kSubReq},
    {kNull, SipSubEsmJudgeSubFailedNull, kNone, &kSipSubIdle},
    {Unsubscribe, kTake, kNone, &kSipSubIdle},
};

constexpr EsmTrans kFromUnsubReq[] = {
    {kTimeOut, kTake, kNone, &kSubInactive},
    {Challenge, SipSubEsmJudgeUnsubReqAuth, kNone, &kUnsubReq},
    {Success, SipSubEsmJudgeUnsubReqUnsent, kNone, &kUnsubReq},
    {Success, kTake, kNone, &kUnsubSuccess},
    {Gone, kTake, kNone, &kSubInactive},
    {Failure, SipSubEsmJudgeUnsubReqFail, SipSubEsmDisposerUnsubReqFail, &kSubSuccess},
    {Failure, kTake, SipSubEsmDisposerUnsubReqFail, &kSubInactive},
    {NotifyTerminated, kTake, kNone, &kSubInactive},
    {Subscribe, kTake, kNone, &kSubReq},
    {Unsubscribe, kTake, kNone, &kSubInactive},
    {NotifyTerminatedInd, kTake, SipSubEsmDisposerUnsubSuccessNtfyTermInd, &kSubInactive},
};

// Even an active NOTIFY ends the wait here, as the unsubscription has already been answered.
constexpr EsmTrans kFromUnsubSuccess[] = {
    {kTimeOut, kTake, SipSubEsmDisposerUnsubSuccessTimeout, &kSubInactive},
    {NotifyTerminated, kTake, kNone, &kSubInactive},
    {Subscribe, kTake, kNone, &kSubReq},
    {Unsubscribe, kTake, kNone, &kSubInactive},
    {NotifyTerminatedInd, kTake, SipSubEsmDisposerUnsubSuccessNtfyTermInd, &kSubInactive},
    {NotifyActiveInd, kTake, kNone, &kSubInactive},
};

// The two Null rows must keep this order: with SipSubEsmJudgeSubInactiveNull first, a manager due
// to subscribe again at once could go to sub_idle instead.
constexpr EsmTrans kFromSubInactive[] = {
    {kTimeOut, SipSubEsmJudgeSubInactiveTimeout, kNone, &kSubReq},
    {Subscribe, SipSubEsmJudgeSubInactiveSub, kNone, &kSubReq},
    {Unsubscribe, kTake, kNone, &kSipSubIdle},
    {kNull, SipSubEsmJudgeSubInactiveAtOnce, kNone, &kSubReq},
    {kNull, SipSubEsmJudgeSubInactiveNull, kNone, &kSipSubIdle},
};

// The fourth field limits the wait for an answer or a last NOTIFY. It is 0 in the states whose
// entry starts pstRefreshTimer, and those have StopWait as their exit.
const EsmState kSubReq = {"sub_req", SipSubEsmEntrySubReq, SipSubEsmExitSubReq, kSipSubRequestGuardMs, kFromSubReq};
const EsmState kSubSuccess = {"sub_success", SipSubEsmEntrySubSuccess, StopWait, 0, kFromSubSuccess};
const EsmState kSubFailed = {"sub_failed", SipSubEsmEntrySubFailed, StopWait, 0, kFromSubFailed};
const EsmState kUnsubReq = {"unsub_req", SipSubEsmEntryUnsubReq, SipSubEsmExitUnsubReq, kSipSubRequestGuardMs,
                            kFromUnsubReq};
const EsmState kUnsubSuccess = {"unsub_success", SipSubEsmEntryUnsubSuccess, kNone, kLastNotifyWaitMs,
                                kFromUnsubSuccess};
const EsmState kSubInactive = {"sub_inactive", SipSubEsmEntrySubInactive, StopWait, 0, kFromSubInactive};

}  // namespace

// Entering this state posts the manager's release, so a row that leads here ends the manager.
const EsmState kSipSubIdle = {"sub_idle", SipEsmPostRelease, kNone, 0, kFromSubIdle};

// Uses the same conditions as the Null judges of sub_failed and sub_inactive, so it can answer
// before that transition has taken place. Keep the two in step when either changes.
bool SipSubIsEnding(const SipManager& subscription) {
  if (subscription.stSubscribeManager.bReleasePosted || subscription.pstState == &kSipSubIdle) return true;
  if (subscription.pstState == &kSubFailed) return !WaitsToRetry(subscription);
  return subscription.pstState == &kSubInactive && !WaitsToResubscribe(subscription);
}

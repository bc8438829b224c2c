/*
 * Turns calls from the rest of the application into events for the subscription and REFER
 * machines. What an event needs, such as the operation, the expiry or the NOTIFY to send, is
 * stored in the manager first, since the event is fed with its kind alone. Handling an event can
 * end the manager, so code that goes on afterwards keeps the id and checks it or looks the manager
 * up again. Progress of a REFER is reported by id for the same reason.
 */
#include "app/subscription/feeders.h"

#include <algorithm>
#include <utility>

#include "app/core/life_cycle.h"
#include "app/core/manager_pool.h"
#include "app/headers/request_headers.h"
#include "app/subscription/connection.h"
#include "app/subscription/events.h"
#include "app/subscription/refer/machine.h"
#include "app/subscription/subscriber/machine.h"
#include "host/log.h"
#include "message/model/status.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "ua/api/subscriptions.h"

namespace {

// The default argument is evaluated where Feed is called, so the log names the calling function
// and not this one.
uint32_t Feed(SipManager& manager, SipSubEvent event, const char* function = __builtin_FUNCTION()) {
  const uint32_t result = EsmStateProc(manager, {event});
  if (result != kOk) HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, "EsmStateProc fail, Error = %u", result);
  return result;
}

// Runs later than it was posted, so it asks again whether this is a notifier. One call whose
// `ulRefId` is this REFER's id is enough to keep it, as that call still has progress to report.
void EndIfOrphaned(SipManager& refer) {
  const auto reportsToIt = [&refer](const SipManager& call) { return call.stDialogManager.ulRefId == refer.ulId; };
  if (SipSubIsNotifier(refer) && SipMngFindIf(SipMngType::Call, reportsToIt) == nullptr) {
    SipSubNotifyProgress(refer.ulId, {SipSubStateType::Terminated, kSipStatusRequestTerminated});
  }
}

}  // namespace

uint32_t SipSubRequest(SipManager& manager) {
  const SipSubOpType operation = manager.stSubscribeManager.ucSubOpType;
  // The operation must be set before the call. One left at Unsubscribe or ForcedUnsubscribe is
  // refused here.
  if (operation != SipSubOpType::Subscribe && operation != SipSubOpType::Refer) {
    APP_LOG_ERROR("UNKNOWN ucSubOpType: %d", Number(operation));
    return kFailed;
  }
  const SipSubEvent event = operation == SipSubOpType::Refer ? SipSubEvent::Refer : SipSubEvent::Subscribe;
  if (event == SipSubEvent::Refer) APP_LOG_DEBUG("SipSubRequest SIP_E_SMEVENT_SUB_REF\r\n");
  APP_LOG_DEBUG("SipSubRequest 1:stEvent.ulEvent = %u", Number(event));
  return Feed(manager, event);
}

uint32_t SipUnsubRequest(SipManager& subscription, bool force) {
  SipSubOpType& operation = subscription.stSubscribeManager.ucSubOpType;
  if (operation == SipSubOpType::Refer) return kFailed;
  // Both kinds feed the same event, so this field alone tells them apart and has to be set first.
  // It stays changed when the event fails, and SipReSubscribe then passes the subscription over.
  operation = force ? SipSubOpType::ForcedUnsubscribe : SipSubOpType::Unsubscribe;
  return Feed(subscription, SipSubEvent::Unsubscribe) == kOk ? kOk : kFailed;
}

uint32_t SipPauseSubscribe(SipManager& subscription) {
  return Feed(subscription, SipSubEvent::Pause) == kOk ? kOk : kFailed;
}

uint32_t SipReSubscribe(uint32_t line) {
  if (line >= SIP_D_MAX_LINE) {
    APP_LOG_ERROR("SIP_D_MAX_LINE <= ulSipAccountID, ulSipAccountID = %u", line);
    return SIP_E_ERR_PARAM;
  }
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  SipMngForEachOnLine(SipMngType::Subscription, line, [](SipManager& manager) {
    SipSubscribeManager& subscription = manager.stSubscribeManager;
    // REFERs share this manager type and are left out, as are subscriptions on their way out,
    // which a new request would bring back.
    if (subscription.ucSubOpType != SipSubOpType::Subscribe || SipSubIsEnding(manager)) return;
    // Stored before the event is fed, so that the machine finds the account's present expiry.
    subscription.ulSubExpires = manager.stAccount.ulSubExpires;
    SipSubRequest(manager);
  });
  return kOk;
}

void SipFreeAllSubManager(uint32_t line) {
  SipMngForEachOnLine(SipMngType::Subscription, line, [](SipManager& manager) {
    const uint32_t id = manager.ulId;
    // The exchange sets the flag and gives its old value, so a manager that was already silent is
    // not unsubscribed a second time. A REFER is turned down by SipUnsubRequest at once and goes
    // straight on to the release below.
    if (!std::exchange(manager.ulSilentRelease, true)) SipUnsubRequest(manager, true);
    // Unsubscribing may have released the manager already. An unchanged id shows that it is still
    // ours to release.
    if (manager.ulId == id) SipMngDeposeManager(manager);
  });
}

// Must come before any event is fed, since it puts the manager into the first state of the REFER
// machine.
void SipSubMakeReferManager(SipManager& manager) {
  manager.stSubscribeManager.ucSubOpType = SipSubOpType::Refer;
  manager.pstState = &kSipRefIdle;
}

uint32_t SipSubAcceptRefer(SipManager& refer) { return Feed(refer, SipSubEvent::Accept); }

uint32_t SipSubRejectRefer(SipManager& refer) { return Feed(refer, SipSubEvent::Reject); }

uint32_t SipSubNotifyRequest(SipManager& refer, const SipNotifyReq& request) {
  const bool isLast = request.ulSubState == SipSubStateType::Terminated;
  // Any other state counts as done, with nothing stored or sent.
  if (!isLast && request.ulSubState != SipSubStateType::Active) return kOk;
  APP_LOG_DEBUG("%s", isLast ? "SipSubNotifyRequest :SIP_E_SMEVENT_SUB_NTFY_TERM!"
                             : "SipSubNotifyRequest :SIP_E_SMEVENT_SUB_NTFY_ACTIVE!");
  // The event does not carry the request, so it is stored first. It also stays behind as the last
  // reported status, which SipSubRefreshReferInd repeats.
  refer.stSubscribeManager.stNotifyReq = request;
  return EsmStateProc(refer, {isLast ? SipSubEvent::NotifyTerminated : SipSubEvent::NotifyActive});
}

// Answers a SUBSCRIBE within a REFER's dialog and follows it with a NOTIFY. The expiry asked for
// is cut down to kSipReferNotifyExpires, which also serves when none is given. A 0 passes
// unchanged and ends the subscription.
void SipSubRefreshReferInd(SipManager& refer, const SipMsg& request, uint32_t spTxnId) {
  const SipDeltaSeconds* asked = SipDsmGetHdrFromMsg<SipHdrId::Expires>(request);
  const uint32_t granted =
      asked != nullptr ? std::min(asked->ulDeltaSeconds, kSipReferNotifyExpires) : kSipReferNotifyExpires;
  const SipAppMsgPtr response = SipSubCreateSsnRsp(refer, kSipStatusOk);
  if (!response) return;
  SipAddExpires(*response, granted);
  // Id and status are read before the response goes out, because `refer` may be gone after it. The
  // NOTIFY then finds the manager by id, or is dropped.
  const uint32_t id = refer.ulId;
  const uint32_t last = refer.stSubscribeManager.stNotifyReq.ulStatus;
  // A status of 0 means that no progress has been reported yet, so Trying is sent.
  const uint32_t status = last != 0 ? last : uint32_t{kSipStatusTrying};
  SipUaRefreshSubRsp(refer.usUaCxtId, refer.ulSpConId, refer.SuConId(), spTxnId, *response);
  if (granted == 0) {
    SipSubNotifyProgress(id, {SipSubStateType::Terminated, status, granted, SipSubReasonType::Timeout});
  } else {
    SipSubNotifyProgress(id, {SipSubStateType::Active, status, granted});
  }
}

void SipSubNotifyProgress(uint32_t referId, const SipNotifyReq& request) {
  SipManager* refer = SipMngFind(referId, SipMngType::Subscription);
  // A REFER that has ended in the meantime is no failure and is passed over without a log.
  if (refer != nullptr && SipSubNotifyRequest(*refer, request) != kOk) {
    APP_LOG_WARNING("notify refer[%u] failed, manager id:%#08x!", request.ulStatus, referId);
  }
}

void SipSubEndOrphanedRefers() {
  SipMngForEach(SipMngType::Subscription, [](const SipManager& manager) {
    // Posted and not run here, so that no REFER ends while the managers are being walked.
    if (SipSubIsNotifier(manager)) SipMngPostAsynFunc(manager.ulId, EndIfOrphaned);
  });
}

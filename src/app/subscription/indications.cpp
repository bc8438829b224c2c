#include "app/subscription/indications.h"

#include <algorithm>
#include <utility>

#include "app/core/engine.h"
#include "app/headers/digest.h"
#include "app/headers/readers.h"
#include "app/subscription/events.h"
#include "app/subscription/subscriber/machine.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

void TakeExpiry(SipManager& subscription, const SipDeltaSeconds* header) {
  if (header != nullptr) subscription.stSubscribeManager.ulSubExpires = header->ulDeltaSeconds;
}

SipSubEvent TakeSubscribeResponse(SipManager& subscription, const SipMsg& response, uint32_t status) {
  if (SipIsChallenge(static_cast<int32_t>(status))) {
    SipGetCallID(subscription, response);
    SipTakeChallenge(response, subscription);
    return SipSubEvent::Challenge;
  }
  switch (status) {
    case kSipStatusOk:
    case kSipStatusAccepted:
      TakeExpiry(subscription, SipDsmGetHdrFromMsg<SipHdrId::Expires>(response));
      return SipSubEvent::Success;
    case kSipStatusIntervalTooBrief:
      TakeExpiry(subscription, SipDsmGetHdrFromMsg<SipHdrId::MinExpires>(response));
      return SipSubEvent::TooBrief;
    case kSipStatusMovedTemporarily: return SipSubEvent::Redirect;
    default: return SipSubEvent::Failure;
  }
}

SipSubEvent TakeReferResponse(SipManager& refer, const SipMsg& response, uint32_t status) {
  if (SipIsChallenge(static_cast<int32_t>(status))) {
    SipTakeChallenge(response, refer);
    return SipSubEvent::Challenge;
  }
  // A REFER has no interval to raise, so a second 423 would be followed by any number more.
  if (status == kSipStatusIntervalTooBrief && !std::exchange(refer.stSubscribeManager.bResentAfter423, true)) {
    return SipSubEvent::TooBrief;
  }
  return status == kSipStatusAccepted ? SipSubEvent::Success : SipSubEvent::Failure;
}

// The time that a NOTIFY tells is the subscription's from now on (RFC 6665 section 4.1.2.2), and its first half passes
// without a refresh. A notifier that keeps cutting it is refreshed no sooner than a failed subscription is retried.
void TakeRemainingTime(SipSubscribeManager& subscription, uint32_t remaining) {
  subscription.bRefreshChanged = remaining != kSipNullU32 && remaining != 0;
  if (!subscription.bRefreshChanged) return;
  subscription.ulRefreshTimerLen = std::max(remaining / 2, kSipSubShortRetry);
}

struct EndReason {
  SipSubReasonType enReason;
  std::string_view strText;  // For one that the message model does not know.
  SipSubEndResult enResult;
};

constexpr EndReason kEndReasons[] = {
    {SipSubReasonType::Deactivated, "", SIP_E_SUB_ENDED_DEACTIVATED},
    {SipSubReasonType::Probation, "", SIP_E_SUB_ENDED_PROBATION},
    {SipSubReasonType::Rejected, "", SIP_E_SUB_ENDED_REJECTED},
    {SipSubReasonType::Timeout, "", SIP_E_SUB_ENDED_TIMEOUT},
    {SipSubReasonType::Giveup, "", SIP_E_SUB_ENDED_GIVEUP},
    {SipSubReasonType::Noresource, "", SIP_E_SUB_ENDED_NORESOURCE},
    {SipSubReasonType::Other, "invariant", SIP_E_SUB_ENDED_INVARIANT},
};

SipSubEndResult EndResultOf(const SipSubReason* reason) {
  if (reason == nullptr) return SIP_E_SUB_ENDED;
  for (const EndReason& row : kEndReasons) {
    if (row.enReason == reason->iReason &&
        (row.strText.empty() || EqualsNoCase(SipSmView(reason->pstrReason), row.strText))) {
      return row.enResult;
    }
  }
  return SIP_E_SUB_ENDED;
}

// RFC 6665 section 4.1.3: a deactivated or timed-out subscription is made again at once, one on probation after its
// retry-after; every other reason ends it. A notifier that times out at once each subscription made again after a
// timeout, with none of them active in between, gets the next one only after the short retry.
void TakeEnd(SipSubscribeManager& subscription, const SipSubscriptionState& state) {
  const SipSubEndResult result = EndResultOf(state.pReason);
  subscription.ulEndResult = result;
  const bool timedOut = result == SIP_E_SUB_ENDED_TIMEOUT;
  const bool timedOutAgain = timedOut && std::exchange(subscription.bRemadeAfterTimeout, false);
  if (result != SIP_E_SUB_ENDED_PROBATION && result != SIP_E_SUB_ENDED_DEACTIVATED && !timedOut) return;
  subscription.bResubscribe = true;
  subscription.ulResubDelay = state.ulRetryAfter != kSipNullU32 ? state.ulRetryAfter : 0;
  if (timedOutAgain) subscription.ulResubDelay = std::max(subscription.ulResubDelay, kSipSubShortRetry);
  subscription.bResubscribeAtOnce = result != SIP_E_SUB_ENDED_PROBATION && subscription.ulResubDelay == 0;
  subscription.bRemadeAfterTimeout = timedOut && subscription.bResubscribeAtOnce;
}

}  // namespace

uint32_t SipSubRspInd(SipManager& subscription, SipMsg& response) {
  APP_LOG_INFO("SipSubRspInd:%d", response.iStatusCode);
  const uint32_t status = SipGetStatusCode(response, subscription);
  const SipSubEvent event = TakeSubscribeResponse(subscription, response, status);
  const uint32_t result = EsmStateProc(subscription, {event, &response, status});
  // These two are answered inside a judge, which then refuses the transition.
  if (result == kOk || event == SipSubEvent::Challenge || event == SipSubEvent::TooBrief) return kOk;
  APP_LOG_ERROR("SipRegRspInd: EsmStateProc failed, Error = 0x%x", result);
  return kFailed;
}

void SipSubReferResponseInd(SipManager& refer, SipMsg& response) {
  const uint32_t status = SipGetStatusCode(response, refer);
  EsmStateProc(refer, {TakeReferResponse(refer, response, status), &response, status});
}

uint32_t SipSubNotifyRspInd(SipManager& refer, SipMsg& response) {
  const uint32_t status = SipGetStatusCode(response, refer);
  uint32_t result = SIP_E_ERR_WRONG_STATE;  // After any other status, the guard timer ends the wait.
  if (status == kSipStatusOk || status == kSipStatusAccepted) {
    result = EsmStateProc(refer, {SipSubEvent::Success, &response, status});
  } else if (SipIsChallenge(static_cast<int32_t>(status))) {
    SipTakeChallenge(response, refer);
    result = EsmStateProc(refer, {SipSubEvent::Challenge, &response, status});
  }
  if (result == kOk) return kOk;
  APP_LOG_ERROR("EsmStateProc fail, Error = %u", result);
  return kFailed;
}

uint32_t SipSubNotifyReqInd(SipManager& manager, SipMsg& notify, const TptAddr* source) {
  const SipSubscriptionState* state = SipDsmGetHdrFromMsg<SipHdrId::SubscriptionState>(notify);
  if (state == nullptr) {
    APP_LOG_ERROR("SipDsmGetHdrFromMsg HEADER_TYPE_SUBSCRIPTION_STATE FAIL");
    return kFailed;
  }
  const SipEvent* event = SipDsmGetHdrFromMsg<SipHdrId::Event>(notify);
  if (event == nullptr) {
    APP_LOG_ERROR("SipDsmGetHdrFromMsg  <Event> pstEvent is NULL");
    return kOk;
  }
  SipSubscribeManager& subscription = manager.stSubscribeManager;
  subscription.ucNotifyState = state->iSubState;
  subscription.stNotifySrcAddr = source != nullptr ? *source : TptAddr{};

  // The servers of the extension packages may still say "active" in their last NOTIFY after an unsubscription.
  const bool endsUnsaid =
      subscription.ulSubExpires == 0 && event->stEventType.iEventPackage == SipEventPackageType::Other;
  if (state->iSubState == SipSubStateType::Terminated || endsUnsaid) {
    TakeEnd(subscription, *state);
    return EsmStateProc(manager, {SipSubEvent::NotifyTerminatedInd, &notify});
  }
  if (state->iSubState != SipSubStateType::Active) return SIP_E_ERR_WRONG_STATE;
  subscription.bRemadeAfterTimeout = false;
  TakeRemainingTime(subscription, state->ulExpires);
  return EsmStateProc(manager, {SipSubEvent::NotifyActiveInd, &notify});
}

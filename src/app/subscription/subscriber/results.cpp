/*
 * Turns subscription results and NOTIFY contents into host callbacks, chosen by event package. The
 * state machine reports through SipMngSubscriberResultProc, which drops unwanted repeats and
 * remembers the last result that was accepted; unsubscriptions take a separate, stateless path. A
 * callback may release the manager, so nothing is written to it afterwards without comparing its
 * id.
 */
#include "app/subscription/subscriber/results.h"

#include <array>

#include "app/core/uri_text.h"
#include "app/subscription/bodies/text_bodies.h"
#include "app/subscription/event_packages.h"
#include "app/subscription/notify/host_notices.h"
#include "host/callbacks.h"
#include "host/log.h"

namespace {

// Returned by value and zero-filled first, so the text is empty if no user is written. A caller's
// data() pointer lasts until the end of the full expression, which covers the host call.
std::array<char, SIP_D_NAME_SIZE> TargetUser(const SipManager& manager) {
  std::array<char, SIP_D_NAME_SIZE> user{};
  SipMngGetUserFromURI(user, manager.stRemoteEnd.aszURI);
  return user;
}

uint32_t SipMngCallCompletionSubResultPorc(const SipManager& manager, uint32_t result) {
  return HostNotify(&SipCallFnS::pfnCallCompletionSubResult, manager.Line(), TargetUser(manager).data(), result);
}

uint32_t ReportResult(const SipManager& manager, const SipSubPackage& package, uint32_t result) {
  // A package's own callback takes precedence. The switch serves packages whose callbacks need a
  // further argument, such as the appearance index or the party; SIP_E_EVENT_TYPE_AUTH_TYPE has
  // nothing to report and counts as success.
  if (package.pfnResult != nullptr) return HostNotify(package.pfnResult, manager.Line(), result);
  switch (package.enType) {
    case SIP_E_EVENT_TYPE_LINE_SEIZE:
      return HostNotify(&SipCallFnS::pfnLineSeizeSubResult, manager.Line(), manager.ulAppearanceIndex, result);
    case SIP_E_EVENT_TYPE_DIALOG: {
      const std::string party = manager.stSubscribeManager.pszMonitorUri.value_or("");  // It outlives the manager.
      return HostNotify(&SipCallFnS::pfnDialogSubResult, manager.Line(), party.c_str(), result);
    }
    case SIP_E_EVENT_TYPE_CALL_COMPLETION: return SipMngCallCompletionSubResultPorc(manager, result);
    case SIP_E_EVENT_TYPE_AUTH_TYPE: return kOk;
    default: return kFailed;
  }
}

}  // namespace

uint32_t SipMngSubscriberResultProc(SipManager& manager, uint32_t result) {
  const uint32_t id = manager.ulId;
  APP_LOG_INFO("Sub result :%#08x :%u.", id, result);
  SipSubscribeManager& subscription = manager.stSubscribeManager;
  const SipSubPackage& package = *SipSubFindPackage(subscription.ulEventType);
  // With bSuppressRepeat set, a refresh that gives kOk after kOk is not reported again, but a 403
  // after kOk is. A dropped repeat still answers kOk.
  const bool isRepeat = package.bSuppressRepeat && result == subscription.ulLastResult;
  const uint32_t answer = isRepeat ? kOk : ReportResult(manager, package, result);
  if (answer != kOk) {
    APP_LOG_WARNING("SipMngSubscriberResultProc FAIL: ssd=%#x, ulEventType=%u, ulResult=%u", id, package.enType,
                    result);
  } else if (manager.ulId == id) {
    // A result that the host did not accept is not remembered, so the same result is offered again
    // next time.
    subscription.ulLastResult = result;
  }
  APP_LOG_DEBUG("Sip Sub lret[%u]", answer);
  return answer;
}

// Only two packages have a callback for this; for the others kFailed goes back to the caller and
// the host hears nothing.
uint32_t SipMngUnSubscriberResultProc(const SipManager& manager, uint32_t result) {
  APP_LOG_INFO("Sub result :%#08x :%u.", manager.ulId, result);
  switch (manager.stSubscribeManager.ulEventType) {
    case SIP_E_EVENT_TYPE_CALL_INFO: return HostNotify(&SipCallFnS::pfnCallInfoUnsubResult, manager.Line(), result);
    case SIP_E_EVENT_TYPE_LINE_SEIZE:
      return HostNotify(&SipCallFnS::pfnLineSeizeUnsubResult, manager.Line(), manager.ulAppearanceIndex, result);
    default: return kFailed;
  }
}

uint32_t SipMngLineSeizeNotifyProc(const SipManager& manager, bool terminated) {
  APP_LOG_INFO("Sub result :%#08x :%u.", manager.ulId, terminated);
  return HostNotify(&SipCallFnS::pfnLineSeizeNotify, manager.Line(), manager.ulAppearanceIndex, terminated);
}

// The host gets a pointer into the caller's records, so they must stay in place during the call.
// An empty span gives a count of 0.
uint32_t SipMngCallInfoNotifyProc(const SipManager& manager, std::span<const SipScaCallInfo> records) {
  return HostNotify(&SipCallFnS::pfnCallInfoNotify, manager.Line(), records.data(),
                    static_cast<uint32_t>(records.size()));
}

uint32_t SipMngCallCompletionProc(const SipManager& manager, bool terminated, std::string_view body) {
  const SipCallCompletionBody completion = SipProcessCallCompletionBody(body);
  APP_LOG_DEBUG("ulResult :%u, Call Completion :%#08x, Subscription-State: %s", terminated, manager.ulId,
                terminated ? "terminated" : "active");
  return HostNotify(&SipCallFnS::pfnCallCompletion, manager.Line(), TargetUser(manager).data(), terminated,
                    completion.enState, completion.bRetention);
}

// Sends one offline contact along the presence path. The state machine uses it when an
// unsubscription from a dialog package fails. The contact lives on the stack and is valid only
// during the call.
uint32_t SipSubReportPartyOffline(const SipManager& manager) {
  SipPresenceContact party = {.ulLineId = manager.Line(), .enStatus = SIP_E_CONTACT_STATUS_OFFLINE};
  SipMngGetAccountPartFormUri(manager.stRemoteEnd.aszURI, party.aszAccount);
  return SipMngPresenceNotifyProc(manager.ulId, {.ulCount = 1, .pastContacts = &party});
}

/*
 * Acts on the registration of a line according to the reginfo document of a NOTIFY. The document
 * is reduced to one contact, whose event then decides: register again, wait before a retry, log
 * out, or just log. The subscription serves to find the line and the sender, while the changes are
 * made to the line's priority registration, which is looked up by id when needed. Values are
 * stored in that registration before its machine is started, since the machine works from them.
 */
#include "app/subscription/notify/registration_events.h"

#include <algorithm>

#include "app/core/current_server.h"
#include "app/core/engine.h"
#include "app/core/global.h"
#include "app/core/manager_pool.h"
#include "app/registration/instances.h"
#include "app/registration/machine.h"
#include "app/registration/reports.h"
#include "app/subscription/bodies/reginfo.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "transport/link_manager/account_hosts.h"

namespace {

// Null when the line has no such registration; this is logged here, so callers just do nothing.
SipManager* RegistrationOf(const SipManager& subscription) {
  SipManager* registration = SipMngFind(SipGetLinePriorityRegInstance(subscription.Line()));
  if (registration == nullptr) APP_LOG_ERROR("null reg instance!");
  return registration;
}

void RegisterAgain(const SipManager& subscription, std::optional<uint32_t> expires) {
  if (!expires) {
    APP_LOG_ERROR("get expires time failed ! error code = %u\n", kFailed);
  } else if (SipManager* registration = RegistrationOf(subscription)) {
    // An expiry of 600 is taken as it is, while 0 becomes 1.
    registration->stRegisterManager.ulRegExpire = std::max(*expires, 1U);  // 0 would unregister.
    SipRegRequest(*registration);
  }
}

// Here 0 is a valid value, which the expired event passes on purpose; only a missing one is
// refused.
void LetLapse(const SipManager& subscription, std::optional<uint32_t> retryAfter) {
  if (!retryAfter) {
    APP_LOG_ERROR("get retry after time failed ! error code = %u\n", kFailed);
  } else if (SipManager* registration = RegistrationOf(subscription)) {
    // For this event the field carries the time to wait, not a lifetime, and must be set before
    // the event is raised.
    registration->stRegisterManager.ulRegExpire = *retryAfter;
    EsmStateProc(*registration, {SipRegEvent::RetryAfter});
  }
}

// A refresh may be trying another server than the one that we are subscribed to.
bool IsFromRegistrar(const SipManager& subscription, const SipManager& registration) {
  const TptAddr& source = subscription.stSubscribeManager.stNotifySrcAddr;
  // A parallel line is checked against the hosts known for the line, any other against one server.
  // During a refresh that is the subscription's server, otherwise the registration's.
  if (SipMngIsParallelLine(subscription.Line())) return SipHllmCheckHostIsValid(subscription.Line(), source);
  return SipMngJudgeRemoteAddrIsRegAddr(source,
                                        registration.stRegisterManager.ucRegRefreshFlag ? subscription : registration);
}

void LogOut(const SipManager& subscription) {
  SipManager* registration = RegistrationOf(subscription);
  if (registration == nullptr) return;
  // Checked before anything else, so that a NOTIFY from another address neither logs the line out
  // nor leaves a mark on a running refresh.
  if (!IsFromRegistrar(subscription, *registration)) {
    APP_LOG_ERROR("SipLogOutNotification failed ! Because Notify Send Addr is not Reg Addr");
  } else if (registration->stRegisterManager.ucRegRefreshFlag) {
    APP_LOG_DEBUG(
        "register is refreshing,wait to log out,ssd[%#08x], pstManager->unManager.stSubscribeManager.ucSvrIndex[%d]",
        registration->ulId, subscription.ucSvrIndex);
    // During a refresh the line is not logged out yet. The index of the server that sent the
    // notice is kept in the registration instead.
    registration->stRegisterManager.ucSrvIdxBeforeUpReg = subscription.ucSvrIndex;
  } else {
    APP_LOG_DEBUG("log out now");
    SipMngLogOutProc(subscription.Line());
  }
}

// Logs out only when the contact is terminated and we are not ending this subscription ourselves;
// during our own unsubscription the same notice is merely logged.
void Deactivate(const SipManager& subscription, const SipReginfoContact& contact) {
  if (!contact.strState) {
    APP_LOG_ERROR("get contact state failed ! error code = %u", kFailed);
  } else if (contact.strState == "terminated" &&
             subscription.stSubscribeManager.ucSubOpType != SipSubOpType::Unsubscribe) {
    LogOut(subscription);
  } else {
    APP_LOG_INFO("event %s received!\n", contact.strEvent.c_str());
    APP_LOG_INFO("state %s received!\n", contact.strState->c_str());
  }
}

void sipXmlRegStateProcess(const SipReginfoContact& contact, const SipManager& subscription) {
  const char* event = contact.strEvent.c_str();
  switch (contact.enEvent) {
    using enum SipReginfoEvent;
    case Created:
    case Refreshed:
    case Registered: APP_LOG_INFO("event %s received!\n", event); break;
    case Shortened: RegisterAgain(subscription, contact.ulExpires); break;
    // An expired contact takes the same way as one on probation, with 0 as its time.
    case Expired: LetLapse(subscription, 0); break;
    case Probation:
      APP_LOG_INFO("probation received,retry later!%s", event);
      LetLapse(subscription, contact.ulRetryAfter);
      break;
    case Deactivated: Deactivate(subscription, contact); break;
    case Unregistered: APP_LOG_INFO("unregister succeed!%s", event); break;
    case Rejected: APP_LOG_INFO("register rejected received!%s", event); break;
    case Unknown: APP_LOG_WARNING("unknown contact state: %s", event); break;
  }
}

}  // namespace

uint32_t sipXmlProcessReginfo(SipManager& subscription, std::string_view body) {
  // The subscription's own Contact may have followed the port of its link since.
  const SipManager* registration = SipMngFind(SipGetLinePriorityRegInstance(subscription.Line()));
  // Tells the reader which contact is ours. The registration's Contact is preferred, and the
  // subscription's own is used only when the line has no registration.
  const SipReginfoOwner owner = {subscription.stLocalEnd.WireText(),
                                 (registration != nullptr ? *registration : subscription).stContactEnd.WireText()};
  SipReginfoContact contact;
  // Returns the error at once, so no action is taken on a contact that was read only in part.
  SIP_TRY(sipXmlReadReginfo(body, owner, subscription.stSubscribeManager.ulNotifyVersion, contact));
  sipXmlRegStateProcess(contact, subscription);
  // Says that the document was read, not that the registration could act on it.
  return kOk;
}

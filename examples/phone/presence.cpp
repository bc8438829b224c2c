// Publishing the line's status, and subscribing to what the server knows.

#include <algorithm>

#include "phone.h"

namespace {

struct Named {
  std::string_view name;
  uint32_t value;
};

// Serves the subscribe command and the winding down alike: a package added here is also
// unsubscribed and waited for at the end.
constexpr Named kPackages[] = {
    {"presence", SIP_E_EVENT_TYPE_OWN_PRESENCE},
    {"contacts", SIP_E_EVENT_TYPE_PRESENCE},
    {"messages", SIP_E_EVENT_TYPE_MESSAGE_SUMMARY},
};

constexpr Named kOwnStatuses[] = {
    {"online", SIP_E_PUBLISH_ONLINE},   {"busy", SIP_E_PUBLISH_BUSY},   {"dnd", SIP_E_PUBLISH_DND},
    {"offline", SIP_E_PUBLISH_OFFLINE}, {"none", SIP_E_PUBLISH_REMOVE},
};

const char* NameOf(uint32_t contactStatus) {
  switch (contactStatus) {
    case SIP_E_CONTACT_STATUS_OFFLINE: return "offline";
    case SIP_E_CONTACT_STATUS_ONLINE: return "online";
    case SIP_E_CONTACT_STATUS_LEAVE: return "away";
    case SIP_E_CONTACT_STATUS_DND: return "dnd";
    // Takes in every status without a case above, not just a busy one.
    default: return "busy";
  }
}

uint32_t Subscribe(const std::string& name) {
  const Named* package = std::ranges::find(kPackages, name, &Named::name);
  // RunCommand reports this result as a failure of the command. Success here is not yet a
  // subscription; OnSubscribeResult prints how that went.
  if (package == std::end(kPackages)) return SIP_E_ERR_PARAM;
  return SIP_Subscribe(kLine, package->value, nullptr);
}

uint32_t Publish(const std::string& name) {
  const Named* status = std::ranges::find(kOwnStatuses, name, &Named::name);
  if (status == std::end(kOwnStatuses)) return SIP_E_ERR_PARAM;
  const SipPublishParam parameters{.bWithDocument = 1};
  const uint32_t result = SIP_PublishStatus(kLine, status->value, &parameters);
  return result == SIP_E_FAILED ? uint32_t{SIP_E_OK} : result;  // It follows the PUBLISH that is under way.
}

uint32_t OnPublishFailed(uint32_t, uint32_t status) { return Say("publish-failed %u", status); }

// Shared by all three packages, so the printed line does not tell which subscription it is about.
uint32_t OnSubscribeResult(uint32_t, uint32_t result) {
  return result == SIP_E_OK ? Say("subscribed") : Say("subscribe-failed %u", result);
}

uint32_t OnPresence(uint32_t, const SipPresenceNotify* notice) {
  // One line for each contact; a count of 0 prints nothing.
  for (const SipPresenceContact& contact : std::span(notice->pastContacts, notice->ulCount)) {
    Say("presence %s %s", contact.aszAccount, NameOf(contact.enStatus));
  }
  return SIP_E_OK;
}

uint32_t OnMessageSummary(uint32_t, uint32_t count, const SipMsgSummary* summary) {
  for (const SipMsgSummaryEntry& entry : std::span(summary->astEntry, count)) {
    // Two new and five old messages print as "messages 2/5".
    Say("messages %u/%u", entry.ulNew, entry.ulOld);
  }
  return SIP_E_OK;
}

void FillCallbacks(SipCallFnS& callbacks) {
  callbacks.pfnOwnPresenceSubResult = OnSubscribeResult;
  callbacks.pfnPresenceSubResult = OnSubscribeResult;
  callbacks.pfnMessageSummarySubResult = OnSubscribeResult;
  callbacks.pfnPresenceNotify = OnPresence;
  callbacks.pfnMessageSummary = OnMessageSummary;
  callbacks.pfnPublishFailed = OnPublishFailed;
}

uint32_t SubscriptionState(const Named& package) {
  // Preset, so that a query that writes nothing counts as no subscription and does not hold up the
  // winding down.
  uint32_t state = SIP_E_SUB_STATE_INACTIVE;
  SIP_GetSubState(kLine, package.value, &state);
  return state;
}

// A subscription that is still being ended is not over, which keeps the main thread handing back
// messages until the end is confirmed or the time limit passes.
bool IsOver(const Named& package) {
  const uint32_t state = SubscriptionState(package);
  return state == SIP_E_SUB_STATE_INACTIVE || state == SIP_E_SUB_STATE_UNSUBSCRIBED;
}

// Each notifier hears of the end (RFC 6665 section 4.1.2.3), before the line un-registers.
void WindDown() {
  for (const Named& package : kPackages) {
    // One that is already ending is left alone, so that it is not ended twice.
    if (!IsOver(package) && SubscriptionState(package) != SIP_E_SUB_STATE_UNSUBSCRIBING) {
      SIP_UnSubscribe(kLine, package.value, 1, nullptr);
    }
  }
}

// Reads the states afresh each time, as main.cpp asks again after every short wait. With nothing
// subscribed it is true at once.
bool IsIdle() { return std::ranges::all_of(kPackages, IsOver); }

constexpr Command kCommands[] = {
    {"subscribe", "WHAT", "watches the line's presence, contacts or messages", Subscribe},
    {"publish", "STATUS", "publishes online, busy, dnd or offline; none withdraws the status", Publish},
};

}  // namespace

// The members go by position. The last, runDue, is left out and so is null, which RunDue takes as
// nothing due.
const Feature kPresenceFeature = {
    FillCallbacks,
    kCommands,
    "subscribed, subscribe-failed STATUS, publish-failed STATUS, presence NUMBER STATUS, messages NEW/OLD",
    WindDown,
    IsIdle,
};

// The exports of <ucsip/subscription.h>.
#include <ucsip/subscription.h>

#include <cstring>

#include "app/core/life_cycle.h"
#include "app/core/manager_pool.h"
#include "app/registration/instances.h"
#include "app/subscription/event_packages.h"
#include "app/subscription/feeders.h"
#include "app/subscription/subscriber/machine.h"
#include "app/subscription/subscriber/target.h"
#include "host/log.h"
#include "platform/util/result.h"

namespace {

// Asked for by line-seize subscriptions in place of the account's own expiry.
constexpr uint32_t kLineSeizeExpires = 15;

// What names a subscription. A part that is not given matches any.
struct Key {
  uint32_t ulLineId;
  uint32_t ulEventType;
  std::optional<uint32_t> ulAppearanceIndex = {};
  std::optional<std::string_view> strParty = {};
};

using Condition = bool (*)(const SipSubscribeManager&);

// Passes over REFERs, which share the manager type, and subscriptions that are already ending.
// Null therefore does not mean that the line has no such manager left. A key with a party never
// matches a subscription without one, while a key without a party matches the first of any party.
SipManager* Find(const Key& key, Condition condition = nullptr) {
  return SipMngFindIf(SipMngType::Subscription, [&](const SipManager& manager) {
    const SipSubscribeManager& subscription = manager.stSubscribeManager;
    return manager.Line() == key.ulLineId && subscription.ulEventType == key.ulEventType &&
           subscription.ucSubOpType != SipSubOpType::Refer && !SipSubIsEnding(manager) &&
           (!key.ulAppearanceIndex || key.ulAppearanceIndex == manager.ulAppearanceIndex) &&
           (!key.strParty || key.strParty == subscription.pszMonitorUri) &&
           (condition == nullptr || condition(subscription));
  });
}

// The types whose subscriptions are told apart by the party they watch, so that one line may hold
// several of them.
bool HasParty(uint32_t type) { return type == SIP_E_EVENT_TYPE_DIALOG || type == SIP_E_EVENT_TYPE_CALL_COMPLETION; }

// `parameter` is an appearance index or a party's text, for the types that have one, or null.
Key MakeKey(uint32_t line, uint32_t type, const void* parameter) {
  Key key = {line, type};
  if (parameter == nullptr) return key;
  // The event type alone says what the pointer refers to, a number here and a text ending in zero
  // in the next line; for other types it is ignored. The key only views the party's text, which
  // must outlive it.
  if (type == SIP_E_EVENT_TYPE_LINE_SEIZE) key.ulAppearanceIndex = *static_cast<const uint32_t*>(parameter);
  if (HasParty(type)) key.strParty = static_cast<const char*>(parameter);
  return key;
}

// For the requests that must say which one they mean.
SipManager* FindNamed(uint32_t line, uint32_t type, const void* parameter) {
  // Without this test a missing parameter would match any subscription of the type, and the caller
  // would end or pause one that the host did not mean.
  const bool needsParameter = HasParty(type) || type == SIP_E_EVENT_TYPE_LINE_SEIZE;
  return needsParameter && parameter == nullptr ? nullptr : Find(MakeKey(line, type, parameter));
}

// Some types let a subscription that is being ended run its course, and start another beside it.
SipManager* FindReusable(const Key& key) {
  // Three rules apply. The listed types take up anything that is not being ended by force. A key
  // with an appearance index takes up only a subscription still in its Subscribe operation. The
  // rest reuse whatever Find gives.
  switch (key.ulEventType) {
    case SIP_E_EVENT_TYPE_PRESENCE:
    case SIP_E_EVENT_TYPE_OWN_PRESENCE:
    case SIP_E_EVENT_TYPE_NET_ADDRESS:
    case SIP_E_EVENT_TYPE_AUTH_TYPE:
      return Find(key, [](const auto& one) { return one.ucSubOpType != SipSubOpType::ForcedUnsubscribe; });
    default:
      if (!key.ulAppearanceIndex) return Find(key);
      return Find(key, [](const auto& one) { return one.ucSubOpType == SipSubOpType::Subscribe; });
  }
}

uint32_t Create(const Key& key, SipManager*& manager) {
  if (key.ulEventType == SIP_E_EVENT_TYPE_LINE_SEIZE && !key.ulAppearanceIndex) {
    APP_LOG_ERROR("pParam is null!");
    return SIP_E_ERR_PARAM;
  }
  std::optional<std::string> party(key.strParty);  // Copied first: running out of memory then leaves no manager.
  manager = SipMngAssignManager(key.ulLineId, SipMngType::Subscription);
  if (manager == nullptr) {
    APP_LOG_ERROR("SipMngAssignManager fail, Error = %u", kFailed);
    return SIP_E_ERR_NO_SUB_MANAGER;
  }
  // Types without an appearance get index 0, so the index says something only for a line seize.
  manager->ulAppearanceIndex = key.ulAppearanceIndex.value_or(0);
  manager->stSubscribeManager.ulEventType = key.ulEventType;
  manager->stSubscribeManager.pszMonitorUri = std::move(party);
  // The usual delay between attempts; Start replaces it for the own-presence type.
  manager->stSubscribeManager.ulRetryInterval = kSipSubShortRetry;
  return kOk;
}

uint32_t Start(SipManager& manager, const SipSubPackage& package) {
  // The line's registration supplies the parties of the subscription, so a line without one cannot
  // subscribe and the host is told that it is not registered.
  const uint32_t registrationId = SipGetLinePriorityRegInstance(manager.Line());
  const SipManager* registration = SipMngFind(registrationId);
  if (registration == nullptr) {
    APP_LOG_ERROR("ulRegId[id = %u] is invalid!", registrationId);
    return SIP_E_ERR_NOT_REGISTERED;
  }
  SIP_TRY(SipSubSetParties(manager, *registration));

  SipSubscribeManager& subscription = manager.stSubscribeManager;
  // These fields describe the request, so they are set before SipSubRequest. On a reused manager
  // they also turn an earlier operation back into a subscription.
  subscription.ucSubOpType = SipSubOpType::Subscribe;
  subscription.ulSubExpires =
      package.enType == SIP_E_EVENT_TYPE_LINE_SEIZE ? kLineSeizeExpires : manager.stAccount.ulSubExpires;
  subscription.bRetryAfterFailure = package.bRetried;
  if (package.enType == SIP_E_EVENT_TYPE_OWN_PRESENCE) subscription.ulRetryInterval = kSipSubLongRetry;
  const uint32_t result = SipSubRequest(manager);
  if (result == kOk) return kOk;
  // The request's own code goes only to the log; the host gets the general failure.
  APP_LOG_ERROR("SipSubRequest fail, Error = %u", result);
  return kFailed;
}

// `completion` is a SipCallCompletionKind.
uint32_t SipSubscribe(const Key& key, const SipSubPackage& package, uint32_t completion) {
  SipManager* manager = FindReusable(key);
  const bool isNew = manager == nullptr;
  if (isNew) SIP_TRY(Create(key, manager));
  // Other values, such as the NONE that the remaining event types pass, leave the manager's kind
  // as it was.
  if (completion == SIP_E_SUBCALLBACK_BS || completion == SIP_E_SUBCALLBACK_NR) {
    manager->ulCallCompletionType = completion;
  }
  // Read before Start, which may release the manager. Comparing the id afterwards shows whether
  // this is still the manager made here, so that one released and assigned anew is not disposed of
  // by mistake. A reused manager stays after a failure, because it belongs to an earlier
  // subscription.
  const uint32_t id = manager->ulId;
  const uint32_t result = Start(*manager, package);
  if (result != kOk && isNew && manager->ulId == id) SipMngDeposeManager(*manager);
  return result;
}

uint32_t NoSubscription() {
  APP_LOG_WARNING("No subscribe now!");
  return SIP_E_ERR_NO_SUBSCRIPTION;
}

uint32_t SipGetSubState(const Key& key, uint32_t* state) {
  if (key.ulLineId >= SIP_D_MAX_LINE) {
    APP_LOG_ERROR("ulLineid[id=0x%x] is invalid!", key.ulLineId);
    return SIP_E_ERR_PARAM;
  }
  if (state == nullptr) {
    APP_LOG_ERROR("QEM_NULL_PTR == pulSubState");
    return kFailed;
  }
  if (key.ulEventType >= SIP_E_EVENT_TYPE_BUTT) {
    APP_LOG_ERROR("ulSipSubType[id=0x%x] is invalid!", key.ulEventType);
    return SIP_E_ERR_PARAM;
  }
  *state = SIP_E_SUB_STATE_INACTIVE;
  // Having no subscription is not an error: the state then stays inactive and the result is still
  // kOk. Since Find passes over subscriptions that are ending, those read as inactive too.
  if (const SipManager* manager = Find(key)) *state = manager->stSubscribeManager.ulSubState;
  return kOk;
}

}  // namespace

// Checks the host's arguments before the parameter is read, because its meaning depends on the
// event type: a text for a dialog, an appearance index for a line seize, and a SipSubCallback for
// a call completion.
uint32_t SIP_Subscribe(uint32_t ulLineId, uint32_t ulEventType, const void* pParam) try {
  APP_ENTRY;
  const SipSubPackage* package = SipSubFindPackage(ulEventType);
  if (ulLineId >= SIP_D_MAX_LINE || package == nullptr || !package->bSubscribable) {
    APP_LOG_ERROR("param error, ulSipAccountID = %u, ulEventType = %u", ulLineId, ulEventType);
    return SIP_E_ERR_PARAM;
  }
  const bool isCompletion = ulEventType == SIP_E_EVENT_TYPE_CALL_COMPLETION;
  if (HasParty(ulEventType) && pParam == nullptr) {
    APP_LOG_ERROR("%s", isCompletion ? "SIP_E_EVENT_TYPE_CALL_COMPLETION == ulEventType && QEM_NULL_PTR == pParam"
                                     : "SIP_E_EVENT_TYPE_DIALOG == ulEventType && QEM_NULL_PTR == pParam");
    return SIP_E_ERR_PARAM;
  }
  // Call completion goes its own way below, since its parameter is a structure that MakeKey would
  // misread as text.
  if (!isCompletion) return SipSubscribe(MakeKey(ulLineId, ulEventType, pParam), *package, SIP_E_SUBCALLBACK_NONE);

  const auto& callback = *static_cast<const SipSubCallback*>(pParam);
  // The length is bounded by the array, as the number may fill it without a closing zero. The view
  // points at the host's memory; Create makes the copy that the manager keeps.
  const std::string_view party(callback.aszNumber, strnlen(callback.aszNumber, sizeof callback.aszNumber));
  return SipSubscribe({.ulLineId = ulLineId, .ulEventType = ulEventType, .strParty = party}, *package,
                      callback.enCcType);
}
HOST_CATCH

uint32_t SIP_ReSubscribe(uint32_t ulLineId) try {
  APP_ENTRY;
  return SipReSubscribe(ulLineId);
}
HOST_CATCH

uint32_t SIP_UnSubscribe(uint32_t ulLineId, uint32_t ulEventType, uint32_t bForce, const void* pParam) try {
  APP_ENTRY;
  // The parameter is read as MakeKey reads it, so for a call completion it is the party's text
  // here. A dialog, call completion or line seize without a parameter counts as no subscription.
  SipManager* manager = FindNamed(ulLineId, ulEventType, pParam);
  if (manager == nullptr) return NoSubscription();
  const uint32_t result = SipUnsubRequest(*manager, bForce != 0);
  if (result != kOk) APP_LOG_ERROR("SipUnsubRequest fail, Error = %u", result);
  return result;
}
HOST_CATCH

uint32_t SIP_PauseRefSubscribe(uint32_t ulLineId, uint32_t ulEventType, const void* pParam) try {
  APP_ENTRY;
  // For a call completion the parameter is not looked at: the first such subscription of the line
  // is paused, whichever party it watches. Other types must be named as for ending them.
  SipManager* manager = ulEventType == SIP_E_EVENT_TYPE_CALL_COMPLETION ? Find({ulLineId, ulEventType})
                                                                        : FindNamed(ulLineId, ulEventType, pParam);
  if (manager == nullptr) return NoSubscription();
  const uint32_t result = SipPauseSubscribe(*manager);
  if (result != kOk) APP_LOG_ERROR("SipPauseSubscribe fail, Error = %u", result);
  return result;
}
HOST_CATCH

uint32_t SIP_GetSubState(uint32_t ulLineId, uint32_t ulEventType, uint32_t* pulSubState) try {
  APP_ENTRY;
  // With neither index nor party in the key, the answer is for the first subscription of this type
  // on the line.
  return SipGetSubState({ulLineId, ulEventType}, pulSubState);
}
HOST_CATCH

uint32_t SIP_GetLineSeizeSubState(uint32_t ulLineId, uint32_t ulEventType, uint32_t ulAppearanceIndex,
                                  uint32_t* pulSubState) try {
  APP_ENTRY;
  // The index narrows the search to one appearance, so two seized appearances of a line can be
  // asked about separately.
  return SipGetSubState({ulLineId, ulEventType, ulAppearanceIndex}, pulSubState);
}
HOST_CATCH

void SIP_FreeAllSubManager(uint32_t ulLineId) try {
  APP_ENTRY_OR();
  SipFreeAllSubManager(ulLineId);
}
HOST_CATCH_WITH()

void SIP_DelSubList(uint32_t ulLineId) try {
  APP_ENTRY_OR();
  SipMngFreeLineSubList(ulLineId);
}
HOST_CATCH_WITH()

/*
 * Forwards contents that have already been parsed to the host's callbacks. Each function turns the
 * manager id into its line, names a slot of SipCallFnS and returns what HostNotify gives back.
 * Nothing is stored, and structures are passed by address, so they have to live only until the
 * call returns.
 */
#include "app/subscription/notify/host_notices.h"

#include <algorithm>

#include "app/core/manager_id.h"
#include "host/callbacks.h"
#include "host/log.h"

// The host reads these structures directly, so their layout is part of the interface: a field
// added, moved or resized stops the build here. The 24 bytes of SipPresenceNotify, a count and two
// pointers, also presume pointers of 8 bytes.
static_assert(sizeof(SipPresenceNotify) == 24 && sizeof(SipYebOnlineResult) == 24);
static_assert(sizeof(SipPresenceContact) == 44 && offsetof(SipPresenceContact, enStatus) == 40);
static_assert(sizeof(SipPresenceDetails) == 1872 && offsetof(SipPresenceDetails, aszAccount) == 300 &&
              offsetof(SipPresenceDetails, aszMobile) == 717 && offsetof(SipPresenceDetails, aszOfficePhone) == 882 &&
              offsetof(SipPresenceDetails, aszAvatar) == 1724);
static_assert(sizeof(SipMsgSummary) == 5320 && offsetof(SipMsgSummaryEntry, aszShortAccount) == 276);
static_assert(sizeof(SipYebOnlineContact) == 259);

namespace {

// `slot` selects the callback, so both text reports share the null check. An empty body is still
// passed on; only null is refused, without calling the host. The log line reads "service rights"
// for a UA profile too.
uint32_t ReportBody(uint32_t (*SipCallFnS::*slot)(uint32_t, const char*), uint32_t id, const char* body) {
  APP_LOG_INFO("service rights :%#08x, %u", id, kOk);
  if (body != nullptr) return HostNotify(slot, SipMngLineOf(id), body);
  APP_LOG_ERROR("param is null!");
  return kFailed;
}

}  // namespace

uint32_t SipMngPresenceNotifyProc(uint32_t id, const SipPresenceNotify& notice) {
  return HostNotify(&SipCallFnS::pfnPresenceNotify, SipMngLineOf(id), &notice);
}

uint32_t SipMngYebOnlineNotifyProc(uint32_t id, const SipYebOnlineResult& result) {
  return HostNotify(&SipCallFnS::pfnYebOnlineNotify, SipMngLineOf(id), &result);
}

uint32_t SipMngSimpleMessageSummaryProc(uint32_t id, uint32_t count, const SipMsgSummary& summary) {
  APP_LOG_INFO("message summary :0x%x, %u, %p", id, count, static_cast<const void*>(&summary));
  return HostNotify(&SipCallFnS::pfnMessageSummary, SipMngLineOf(id), count, &summary);
}

uint32_t SipMngAccessNumberNotifyProc(uint32_t id, const SipAccessNumber& numbers) {
  return HostNotify(&SipCallFnS::pfnAccessNumberNotify, SipMngLineOf(id), &numbers);
}

uint32_t SipMngContactIncreNotifyProc(uint32_t id, const char* timeStamp) {
  return HostNotify(&SipCallFnS::pfnContactIncrement, SipMngLineOf(id), timeStamp);
}

uint32_t SipMngNotifyAuthTypeProc(uint32_t id, uint32_t authType) {
  return HostNotify(&SipCallFnS::pfnAuthTypeNotify, SipMngLineOf(id), authType);
}

uint32_t SipMngServiceRightsProc(uint32_t id, const char* body) {
  return ReportBody(&SipCallFnS::pfnServiceRights, id, body);
}

uint32_t SipMngUaProfileProc(uint32_t id, const char* body) { return ReportBody(&SipCallFnS::pfnUaProfile, id, body); }

uint32_t SipMngCheckSyncNotifyProc(uint32_t id, const SipEvent& event) {
  APP_LOG_INFO("SipMngCheckSyncNotifyProc:accountID[%u]", SipMngLineOf(id));
  // Both name and value have to match exactly: `reboot=true` gives true, while `reboot=false` or
  // no such parameter gives false. The host is notified in either case.
  const bool reboot = std::ranges::any_of(SipItems(event.pParams), [](const SipNameValue* parameter) {
    return parameter->strName.View() == "reboot" && parameter->strValue.View() == "true";
  });
  return HostNotify(&SipCallFnS::pfnCheckSyncNotify, SipMngLineOf(id), reboot);
}

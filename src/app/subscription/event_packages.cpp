/*
 * Holds one table row for each event type and answers lookups from it: the row of a type, the type
 * of a received Event header, and the Event header for a request. The flags, body types and
 * handlers of a package stand in its row, so a difference between packages is a matter of data
 * here. Searches run from the top, and the order of rows matters where two share a package.
 */
#include "app/subscription/event_packages.h"

#include "app/headers/request_headers.h"
#include "app/subscription/notify/contents.h"
#include "host/log.h"
#include "platform/util/number.h"

namespace {

using Kind = SipMediaTypeKind;
using Subtype = SipMediaSubType;

// The header lists them last first.
constexpr SipContentType kResourceListBodies[] = {
    {Kind::Application, Subtype::PidfXml}, {Kind::Application, Subtype::RlmiXml}, {Kind::Multipart, Subtype::Related},
    {Kind::Multipart, "signed"},           {Kind::Application, "pkcs7-mime"},
};
// The table keeps spans of these lists and not copies, so they need static storage.
constexpr SipContentType kSummaryBody[] = {{Kind::Application, Subtype::SimpleMessageSummary}};
constexpr SipContentType kReginfoBody[] = {{Kind::Application, Subtype::ReginfoXml}};
constexpr SipContentType kDialogBody[] = {{Kind::Application, kSipDialogInfoSubtype}};
// A subtype can be given as text, as here, or as a SipMediaSubType constant.
constexpr SipContentType kProfileBody[] = {{Kind::Application, "simservs+xml"}};

// A received Event header has the type of the first row with its package.
constexpr SipSubPackage kPackages[] = {
    {.enType = SIP_E_EVENT_TYPE_REFER, .stEvent = SipEventPackageType::Refer},
    {.enType = SIP_E_EVENT_TYPE_PRESENCE,
     .stEvent = SipEventPackageType::Presence,
     .astAccept = kResourceListBodies,
     .bRetried = true,
     .pfnResult = &SipCallFnS::pfnPresenceSubResult,
     .bSuppressRepeat = true,
     .pfnActive = SipSubOnPresence},
    // Only a template of other packages.
    {.enType = SIP_E_EVENT_TYPE_WATCHER_INFO,
     .stEvent = SipEventPackageType{Number(SipEventTemplateType::Winfo)},
     .bSubscribable = false},
    {.enType = SIP_E_EVENT_TYPE_MESSAGE_SUMMARY,
     .stEvent = SipEventPackageType::MessageSummary,
     .astAccept = kSummaryBody,
     .bRetried = true,
     .pfnResult = &SipCallFnS::pfnMessageSummarySubResult,
     .pfnActive = SipSubOnMessageSummary,
     .pfnTerminated = SipSubOnMessageSummary},
    {.enType = SIP_E_EVENT_TYPE_REG,
     .stEvent = SipEventPackageType::Reg,
     .astAccept = kReginfoBody,
     .pfnActive = SipSubOnReginfo,
     .pfnTerminated = SipSubOnReginfo},
    {.enType = SIP_E_EVENT_TYPE_POC_SETTINGS, .stEvent = SipEventPackageType::PocSettings},
    {.enType = SIP_E_EVENT_TYPE_AS_FEATURE,
     .stEvent = "as-feature-event",
     .pfnResult = &SipCallFnS::pfnAsFeatureSubResult,
     .pfnActive = SipSubOnServiceRights},
    {.enType = SIP_E_EVENT_TYPE_CALL_INFO,
     .stEvent = "call-info",
     .bRetried = true,
     .pfnResult = &SipCallFnS::pfnCallInfoSubResult,
     .pfnActive = SipSubOnCallInfo,
     .pfnTerminated = SipSubOnCallInfoTerminated,
     .pfnUnsubscribed = SipSubOnCallInfoUnsubscribed},
    {.enType = SIP_E_EVENT_TYPE_LINE_SEIZE,
     .stEvent = "line-seize",
     .pfnActive = SipSubOnLineSeize,
     .pfnTerminated = SipSubOnLineSeizeTerminated,
     .pfnUnsubscribed = SipSubOnLineSeizeUnsubscribed},
    {.enType = SIP_E_EVENT_TYPE_DIALOG,
     .stEvent = "dialog",
     .astAccept = kDialogBody,
     .bRetried = true,
     .bSuppressRepeat = true,
     .pfnActive = SipSubOnDialog,
     .pfnTerminated = SipSubOnDialogTerminated},
    {.enType = SIP_E_EVENT_TYPE_OWN_PRESENCE,
     .stEvent = SipEventPackageType::Presence,
     .bRetried = true,
     .pfnResult = &SipCallFnS::pfnOwnPresenceSubResult,
     .bSuppressRepeat = true},
    {.enType = SIP_E_EVENT_TYPE_NET_ADDRESS,
     .stEvent = "NetAddress-YEB",
     .bRetried = true,
     .pfnResult = &SipCallFnS::pfnNetAddrSubResult,
     .bSuppressRepeat = true,
     .pfnActive = SipSubOnNetAddress,
     .pfnTerminated = SipSubOnNetAddressTerminated},
    {.enType = SIP_E_EVENT_TYPE_AUTH_TYPE, .stEvent = "Auth-Type", .pfnActive = SipSubOnAuthType},
    {.enType = SIP_E_EVENT_TYPE_UA_PROFILE,
     .stEvent = "ua-profile",
     .astAccept = kProfileBody,
     .pfnResult = &SipCallFnS::pfnUaProfileSubResult,
     .pfnActive = SipSubOnUaProfile},
    {.enType = SIP_E_EVENT_TYPE_CHECK_SYNC, .stEvent = "check-sync", .bSubscribable = false},
    {.enType = SIP_E_EVENT_TYPE_CALL_COMPLETION,
     .stEvent = "call-completion",
     .pfnActive = SipSubOnCallCompletion,
     .pfnTerminated = SipSubOnCallCompletionTerminated},
};

// Tells whether a received event is that of a row. A package with a number of its own is settled
// by the number. Those under Other share one number, so their texts decide: without that test
// "dialog" would match the first row of that kind.
bool Names(const SipEventType& event, const SipToken<SipEventPackageType>& package) {
  return event.iEventPackage == package.enKind &&
         (package.enKind != SipEventPackageType::Other || SipSmView(event.pstrEventPackage) == package.strOther);
}

}  // namespace

// Each type has a single row, so the order of the table does not matter for this search. The row
// is constant and static: callers may keep the pointer and have nothing to free.
const SipSubPackage* SipSubFindPackage(uint32_t eventType) {
  for (const SipSubPackage& package : kPackages) {
    if (package.enType == eventType) return &package;
  }
  return nullptr;
}

SipSubEventType sipSubGetSipEventType(const SipEvent* event) {
  // An absent header is logged, while an unknown package further down is not, though both give the
  // same value.
  if (event == nullptr) {
    APP_LOG_ERROR("pstEvent is NULL");
    return SIP_E_EVENT_TYPE_BUTT;
  }
  // The order counts here. PRESENCE and OWN_PRESENCE have the same package, and PRESENCE stands
  // first, so a received "presence" never gives OWN_PRESENCE. Swapping the two rows would change
  // the type of every such header.
  for (const SipSubPackage& package : kPackages) {
    // `bSubscribable` is not asked for: CHECK_SYNC is recognised when it comes in, although no
    // request can be made for it.
    if (Names(event->stEventType, package.stEvent)) return package.enType;
  }
  return SIP_E_EVENT_TYPE_BUTT;
}

uint32_t SipAddEvent(SipAppMsg& message, uint32_t eventType) {
  const SipSubPackage* package = SipSubFindPackage(eventType);
  // Turns down a number without a row as well as the rows that are only received, WATCHER_INFO and
  // CHECK_SYNC. The message has not been touched by then.
  if (package == nullptr || !package->bSubscribable) return SIP_E_ERR_PARAM;
  // The header is made from the row's package and not from the type, so OWN_PRESENCE goes out just
  // as PRESENCE does. A failure to add it is passed on as it is, so callers can meet results other
  // than SIP_E_ERR_PARAM.
  const uint32_t result = SipAddEvent1(message, package->stEvent);
  APP_LOG_DEBUG("leave add event !");
  return result;
}

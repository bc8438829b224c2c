/*
 * Carries link events from any thread to the link manager by way of the dispatcher's queue.
 * Reports and deletions are only queued; on the dispatcher's thread TptDOnConnectEventInd finds
 * the event's rule, runs its action and then gives the rule's code to the link manager. The
 * actions decide what becomes of the messages that wait for the link: a plain link sends them once
 * it is established, a TLS link holds them until its handshake is done, and a failure fails them
 * with a reason. If a link that was up is lost without our asking, the host is told too, for the
 * requests already sent on it.
 */
#include "transport/dispatcher/event_handling.h"

#include <algorithm>

#include "platform/os/thread.h"
#include "platform/tls/tls.h"
#include "platform/util/number.h"
#include "transport/dispatcher/glue.h"
#include "transport/dispatcher/link_access.h"
#include "transport/dispatcher/log.h"
#include "transport/dispatcher/pending_data.h"
#include "transport/dispatcher/registry.h"
#include "transport/dispatcher/service_marks.h"
#include "transport/dispatcher/thread.h"
#include "transport/link_manager/links.h"

namespace {

using zant::LinkEvent;

constexpr uint32_t kDeleteWaitMs = 2000;

// What the dispatcher does before it tells the link manager. False when the link has turned out to be useless.
using Action = bool (*)(const TptDConnEvent& event);

void LogEvent(const char* what, const TptDLink& link) {
  HOST_LOG_AS(kTptDLogModule, SIP_E_LOG_INFO, "TptDOnConnectEventInd",
              " On zant callback: %s: ulAppConnectId=%u, ulLinkId=%u, ulLinkTimeStamp=%u", what, link.ulAppConnectId,
              link.ulLinkId, link.ulLinkTimeStamp);
}

// A link that was opened as TLS never carries plain text: without a context it fails.
bool StartTls(const TptDLink& link) {
  TlsContext* context = SipHllmGetTptTlsCtx(link.ulAppConnectId);
  TPTD_LOG_INFO("SIP_TPT_TLS!! but now linkid=%u is not tls link, so wait tls est!!!: ctx=%p", link.ulLinkId,
                static_cast<void*>(context));
  // Success means only that TLS has been started. The waiting messages stay where they are until
  // the TlsEstablish event releases them through OnTlsEstablished.
  if (context != nullptr &&
      SS_ZantCreatTlsConnect(link.ulAppConnectId, link.ulLinkId, link.ulLinkTimeStamp, context) == zant::kSuccess) {
    return true;
  }
  TPTD_LOG_ERROR("SS_ZantCreatTlsConnect FAIL: ctx=%p", static_cast<void*>(context));
  // The cause is read at once, as it is that of this thread's latest TLS step, which a later step
  // would replace. Without a context no step was taken, so the reason is plain Tls.
  TptDFailTcpBuffData(link, context != nullptr ? TptDGetTlsFailCause() : TptDFailClass::Tls);
  return false;
}

bool TptDOnLinkEstablish(const TptDConnEvent& event) {
  const TptDLink& link = event.stLink;
  LogEvent("Tcp connect establish", link);
  switch (SipHllmGetLinkTransport(link)) {
    // The link manager does not know this link, so its kind cannot be told and nothing may be sent
    // on it. Returning false has the link manager hear EstablishFailed instead of Established.
    case SipTransportType::None:
      TPTD_LOG_ERROR("FAILURE: linkid=%u, TimeStamp=%u has not been managed by HLLM yet!", link.ulLinkId,
                     link.ulLinkTimeStamp);
      TptDFailTcpBuffData(link, TptDFailClass::Link);
      return false;
    case SipTransportType::Tls: return StartTls(link);
    default:
      TPTD_LOG_DEBUG("SipTptDHllmUpdateKeepAliveTimer: %u", link.ulAppConnectId);
      tptd::LinkManager().pfnUpdateKeepAliveTimer(link.ulAppConnectId);
      TptDSendTcpBuffData(link);
      return true;
  }
}

bool OnTlsEstablished(const TptDConnEvent& event) {
  LogEvent("tls connect establish", event.stLink);
  TptDSendTcpBuffData(event.stLink);
  return true;
}

// The events by which a link that came up goes down.
bool EndsLink(LinkEvent event) {
  // EstablishFailure and TlsFailure are absent on purpose of the rule: such a link never came up,
  // so there are only waiting messages to fail and no sent requests to report.
  switch (event) {
    case LinkEvent::Unestablish:
    case LinkEvent::RecvMaxData:
    case LinkEvent::TlsFault:
    case LinkEvent::TlsPeerClose:
    case LinkEvent::TlsUnestablish: return true;
    default: return false;
  }
}

// What waits to go on the link fails, and so do the requests that went on it, unless we closed it ourselves.
bool Fail(const TptDConnEvent& event, TptDFailClass reason) {
  TptDFailTcpBuffData(event.stLink, reason);
  // An Unestablish queued by TptDDeleteLink carries bDeleteRequested and stops at failing what
  // waits. The same event without that mark also has the host told that the link's requests are
  // lost.
  if (EndsLink(event.ucEvent) && !event.bDeleteRequested) TptDLinkLost(event.stLink, reason);
  return true;
}

bool FailWaiting(const TptDConnEvent& event) { return Fail(event, TptDGetLinkFailCause(event.stLink)); }

// For TLS events whose reporter has already put a TptDFailClass into ulCause; the number is
// converted unchecked, so a reporter must store nothing else there.
bool FailWaitingByCause(const TptDConnEvent& event) { return Fail(event, static_cast<TptDFailClass>(event.ulCause)); }

bool OnTlsFault(const TptDConnEvent& event) {
  LogEvent(" SS_LINK_EVENT_TLS_FAULT", event.stLink);
  return Fail(event, TptDFailClass::Tls);
}

// A rule that keeps the default code None gives its event a name for EventName but no handling:
// TptDOnConnectEventInd returns before the action. A rule with a code but no action of its own,
// such as NoResource, fails the waiting messages; whether the link also counts as lost is up to
// EndsLink.
struct EventRule {
  LinkEvent enEvent;
  const char* pcName;
  SipHllmEvent enCode = SipHllmEvent::None;
  Action pfnAction = FailWaiting;
};

constexpr EventRule kEventRules[] = {
    {LinkEvent::EstablishSucc, "SS_LINK_EVENT_ESTABLISH_SUCC", SipHllmEvent::Established, TptDOnLinkEstablish},
    {LinkEvent::EstablishFailure, "SS_LINK_EVENT_ESTABLISH_FAILURE", SipHllmEvent::EstablishFailed},
    {LinkEvent::Unestablish, "SS_LINK_EVENT_UNESTABLISH", SipHllmEvent::LinkDown},
    {LinkEvent::ParseError, "SS_LINK_EVENT_PARSE_ERR"},
    {LinkEvent::RecvMaxData, "SS_LINK_EVENT_RECV_MAX_DATA", SipHllmEvent::RecvMaxData},
    {LinkEvent::SctpCongestion, "SS_LINK_EVENT_TL_SCTP_CONGESTION", SipHllmEvent::SctpCongestion},
    {LinkEvent::SctpCongestionCease, "SS_LINK_EVENT_TL_SCTP_CONGESTION_CEASE", SipHllmEvent::SctpCongestionCease},
    {LinkEvent::NoResource, "SS_LINK_EVENT_NONE_RESOURCE", SipHllmEvent::NoResource},
    {LinkEvent::ReportState, "SS_LINK_EVENT_REPORT_STATE"},
    {LinkEvent::SendBuffCongestion, "SS_LINK_EVENT_SND_BUFF_CONGESTION", SipHllmEvent::SendBufferCongestion},
    {LinkEvent::SendBuffCongestionCease, "SS_LINK_EVENT_SND_BUFF_CONGESTION_CEASE"},
    {LinkEvent::ResourceOverThreshold, "SS_LINK_EVENT_RESOURCE_OVER_THRESHOLD", SipHllmEvent::ResourceOverThreshold},
    {LinkEvent::RecvMaxSctpData, "SS_LINK_EVENT_RECV_MAX_SCTP_DATA", SipHllmEvent::RecvMaxSctpData},
    {LinkEvent::TlsEstablish, "SS_LINK_EVENT_TLS_ESTABLISH", SipHllmEvent::TlsEstablished, OnTlsEstablished},
    {LinkEvent::TlsFailure, "SS_LINK_EVENT_TLS_FAILURE", SipHllmEvent::TlsFailed, FailWaitingByCause},
    {LinkEvent::TlsFault, "SS_LINK_EVENT_TLS_FAULT", SipHllmEvent::TlsFault, OnTlsFault},
    {LinkEvent::TlsPeerClose, "SS_LINK_EVENT_TLS_PEER_CLOSE", SipHllmEvent::TlsPeerClosed, FailWaitingByCause},
    {LinkEvent::TlsUnestablish, "SS_LINK_EVENT_TLS_UNESTABLISH", SipHllmEvent::TlsUnestablished, FailWaitingByCause},
};

EventRule TptDConvertConnEvt(LinkEvent event) {
  const auto* rule = std::ranges::find(kEventRules, event, &EventRule::enEvent);
  // An event outside the table gets an empty name and the code None, so callers need no separate
  // test for a failed search.
  return rule != std::end(kEventRules) ? *rule : EventRule{event, ""};
}

uint32_t Queue(TptDLinkEventMsg message) {
  const uint32_t result = TptDSendMsg(std::move(message));
  if (result == kSipOk) return kSipOk;
  TPTD_LOG_ERROR("TptDSendMsg return failed, lret=%u", result);
  return kSipFailure;
}

}  // namespace

uint32_t TptDLinkReportConnEvent(const TptDConnEvent& event) { return Queue({event}); }

uint32_t TptDDeleteLink(const TptDLink& link, bool wait) {
  const TptDConnEvent event = {.stLink = link, .ucEvent = LinkEvent::Unestablish, .bDeleteRequested = true};
  // The dispatcher's own thread must not wait: it is the one that would handle the queued event,
  // so it would only sit out the whole time limit.
  if (!wait || tptd::IsDispatcherThread()) return Queue({event});
  // Shared with the queued message, so the semaphore outlives this call if the wait runs out
  // before the dispatcher gets to the event. The result is kSipOk in that case too: it says that
  // the deletion was queued, not that it is complete.
  const auto done = std::make_shared<OsSemaphore>();
  if (Queue({event, done}) != kSipOk) return kSipFailure;
  done->WaitFor(kDeleteWaitMs);
  return kSipOk;
}

void TptDOnConnectEventInd(TptDConnEvent& event) {
  const EventRule rule = TptDConvertConnEvt(event.ucEvent);
  if (rule.enCode == SipHllmEvent::None) {
    TPTD_LOG_ERROR("Unknow event = %u", Number(event.ucEvent));
    if (event.ucEvent > LinkEvent::TlsUnestablish) TPTD_LOG_ERROR("the param is invalid! uc event==butt");
    return;
  }
  // Without traffic the link manager's table may be unset, and it is called through below. The
  // event is then dropped whole, with no message sent or failed.
  if (!tptd::TakesTraffic()) return;
  tptd::ForgetServiceMarks();  // A link that comes or goes may take the place and stamp of another.

  // The tick can report on a new link before the link manager has named it.
  TptDLink& link = event.stLink;
  if (link.ulAppConnectId == kSipNullU32) {
    // Written back into the event itself, so that the debug hook, the action and the link manager
    // all see the same connection id.
    link.ulAppConnectId = SipHllmGetTptConnId(link.ulLinkId, link.ulLinkTimeStamp);
    TPTD_LOG_DEBUG("SipHllmGetTptConnId: AppConnId=%u, linkid=%u, TimeStamp=%u", link.ulAppConnectId, link.ulLinkId,
                   link.ulLinkTimeStamp);
  }
  if (event.ucEvent <= LinkEvent::Unestablish) tptd::NotifyDebugEvent(event);
  // The action comes first, so waiting messages are sent or failed before the link manager hears
  // of the event. Only TptDOnLinkEstablish can return false: EstablishSucc on a TLS link without a
  // context turns from Established into EstablishFailed.
  const SipHllmEvent code = rule.pfnAction(event) ? rule.enCode : SipHllmEvent::EstablishFailed;
  TPTD_LOG_DEBUG("TptDOnConnectEventInd : linkid=%u, linkTimestamp=%u, ucEvent=%u", link.ulLinkId, link.ulLinkTimeStamp,
                 Number(event.ucEvent));
  // Only a refused TlsPeerClosed gets a second try, as TlsFault, to have the link removed after
  // all. A refusal of another code is left at that.
  if (tptd::LinkManager().pfnConnectEventInd(event, code) == kSipOk || code != SipHllmEvent::TlsPeerClosed) return;
  TPTD_LOG_ERROR("TptPConnectEventIndtoHllm(SS_LINK_EVENT_TLS_PEER_CLOSE)fail, del linkid:%u", link.ulLinkId);
  tptd::LinkManager().pfnConnectEventInd(event, SipHllmEvent::TlsFault);
}

TptDFailClass TptDGetTlsFailCause() {
  return tls::LastError() == tls::kErrorVerifyFailed ? TptDFailClass::TlsVerification : TptDFailClass::TlsOther;
}

TptDFailClass TptDGetLinkFailCause(const TptDLink& link) {
  if (!tptd::RunsTls(link)) return TptDFailClass::Link;
  switch (const int32_t failure = SS_ZantTlsGetFailure(link.ulLinkId)) {
    // Neither value names a TLS failure, so the handshake state below decides: a loss while
    // Connecting or Accepting counts as TlsOther, a loss in another state as Link.
    case tls::kNoError:
    case tls::kErrorSocket: break;
    case tls::kErrorVerifyFailed: return TptDFailClass::TlsVerification;
    default: TPTD_LOG_INFO("the peer's TLS failed the link: %d", failure); return TptDFailClass::TlsOther;
  }
  const auto state = tptd::ReadLink<zant::TlsState>(link, zant::LinkInfo::TlsState);
  const bool handshaking = state == zant::TlsState::Connecting || state == zant::TlsState::Accepting;
  return handshaking ? TptDFailClass::TlsOther : TptDFailClass::Link;
}

const char* tptd::EventName(LinkEvent event) { return TptDConvertConnEvt(event).pcName; }

// Subscriptions and REFERs as a type of manager.
#include "app/core/manager_kind.h"
#include "app/subscription/connection.h"
#include "app/subscription/events.h"
#include "app/subscription/feeders.h"
#include "app/subscription/subscriber/machine.h"

namespace {

// kSipSubKind hands this table out as the names of its events. The texts don't follow the
// enumerators word for word: Gone reads 481, TooBrief 423 and Redirect 302.
constexpr EsmEventName kEventNames[] = {
    {SipSubEvent::Subscribe, "SIP_E_SMEVENT_SUB_SUB"},
    {SipSubEvent::Accept, "SIP_E_SMEVENT_SUB_ACCEPT"},
    {SipSubEvent::Reject, "SIP_E_SMEVENT_SUB_REJECT"},
    {SipSubEvent::Success, "SIP_E_SMEVENT_SUB_SUCC"},
    {SipSubEvent::Challenge, "SIP_E_SMEVENT_SUB_AUTH"},
    {SipSubEvent::TooBrief, "SIP_E_SMEVENT_SUB_423"},
    {SipSubEvent::Gone, "SIP_E_SMEVENT_SUB_481"},
    {SipSubEvent::Failure, "SIP_E_SMEVENT_SUB_FAIL"},
    {SipSubEvent::Unsubscribe, "SIP_E_SMEVENT_SUB_UNSUB"},
    {SipSubEvent::Refer, "SIP_E_SMEVENT_SUB_REF"},
    {SipSubEvent::ReferInd, "SIP_E_SMEVENT_SUB_REF_IND"},
    {SipSubEvent::NotifyActive, "SIP_E_SMEVENT_SUB_NTFY_ACTIVE"},
    {SipSubEvent::NotifyTerminated, "SIP_E_SMEVENT_SUB_NTFY_TERM"},
    {SipSubEvent::NotifyActiveInd, "SIP_E_SMEVENT_SUB_NTFY_ACTIVE_IND"},
    {SipSubEvent::NotifyTerminatedInd, "SIP_E_SMEVENT_SUB_NTFY_TERM_IND"},
    {SipSubEvent::Redirect, "SIP_E_SMEVENT_SUB_302_IND"},
    {SipSubEvent::Pause, "SIP_E_SMEVENT_SUB_PAUSE"},
    {SipSubEvent::Butt, "SIP_E_SMEVENT_SUB_BUTT"},
};

// Passes true for `force` and drops the 0 or 1 that comes back, so the caller learns nothing of a
// failure. The host may be called inside, so the manager must not be touched afterwards.
void SipMngFreeLineSubCb(SipManager& manager) { SipUnsubRequest(manager, true); }

std::string SipSubDisplay(const SipManager&) { return "Subscriber:this is sub\r\n"; }

}  // namespace

// A manager of this kind starts in kSipSubIdle even when it is meant for a REFER;
// SipSubMakeReferManager moves it to ref_idle later. The two null hooks mean that this kind adds
// no step of its own there.
const SipMngKind kSipSubKind = {
    .pcName = "2-SUB",
    .pstInitialState = &kSipSubIdle,
    .astEventNames = kEventNames,
    .pfnSetUp = nullptr,
    .pfnReleaseStack = SipSubReleaseConnection,
    .pfnTearDown = nullptr,
    .pfnForceEnd = SipMngFreeLineSubCb,
    .pfnDisplay = SipSubDisplay,
};

/*
 * Takes an event from the application, the network or a timeout through the table kRoutes, whose
 * row for the event names up to three extension handlers and one last handler.
 * SipUaSsmHandleMsgFromApmOrDlm runs the extensions in the order of the row; one that fails, sets
 * bDropMessage or ends the session keeps the event from everything behind it. The last handler
 * feeds the main state machine or, for requests that do not concern the machine, sends or
 * indicates the message directly. All handlers work on the same session and Input, so a header
 * that one adds is there for the next.
 */
#include "ua/session/dispatch.h"

#include "ua/core/features.h"
#include "ua/core/headers.h"
#include "ua/session/extensions.h"
#include "ua/session/indications.h"
#include "ua/session/log.h"
#include "ua/session/machine/table.h"
#include "ua/session/refresh/refresher.h"
#include "ua/session/sending.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kEntriesFileId;

template <typename... Events>
constexpr bool Is(const Input& input, Events... events) {
  return ((input.enEvent == events) || ...);
}

uint32_t IndicateRequest(const SipUaSsmData& session, const Input& input) {
  return SipUaSsmIndicate(session, kRequestInd, input) ? kOk : ua::kNoUserSlot;
}

// A session without 100rel passes PRACK on like any other request.
uint32_t SipUaSsmHandlePrackReqRsp(SipUaSsmData& session, Input& input) {
  switch (input.enEvent) {
    case Event::PrackApp: return SipUaSsmSendRequest(session, input.ulTxnId, input.stSdu);
    case Event::PrackResponseApp: return SipUaSsmSendResponse(session, input.ulTxnId, input.stSdu);
    case Event::PrackNw: return IndicateRequest(session, input);
    case Event::PrackResponseNw: return SipUaSsmIndicate(session, kRequestCfm, input) ? kOk : ua::kNoUserSlot;
    default: return kOk;
  }
}

// Without 100rel in the session, PRACK messages are sent or indicated directly and other events
// return kOk, which lets them go on along their route. With it, the PRACK events need both the
// installed feature and pst1xxRelInfo, or they are refused with kInvalidSession.
uint32_t SipUaSsmDispatchTo1xxRelFsm(SipUaSsmData& session, Input& input) {
  if (!session.b100RelEnabled) return SipUaSsmHandlePrackReqRsp(session, input);
  const bool installed = gSipUaFeatureFns.b1xxRel;
  if (Is(input, Event::PrackApp, Event::PrackResponseApp, Event::PrackNw, Event::PrackResponseNw,
         Event::PrackTimeout)) {
    if (!installed) UA_LOG_WARNING(session, "100rel feature not installed");
    UA_REFUSE_IF(session, !installed || !session.pst1xxRelInfo, kInvalidSession, "pst1xxRelInfo=%p", nullptr);
  }
  // These events reach the extension even while the session has no pst1xxRelInfo; the others need
  // it. A ByeNw in a session without the block returns kOk here and goes on to the state machine.
  const bool mayStartUse = Is(input, Event::InviteApp, Event::ReInviteApp, Event::AlertingApp, Event::InviteNw,
                              Event::ReInviteProvisionalApp, Event::ReInviteFinalApp, Event::InviteProvisionalNw);
  return installed && (mayStartUse || session.pst1xxRelInfo) ? SipUaSsm1xxRelHandleEvent(session, input) : kOk;
}

uint32_t SipUaSsmDispatchToUpdateFsm(SipUaSsmData& session, Input& input) {
  const bool installed = gSipUaFeatureFns.bUpdate;
  // These three may come before the session has an UPDATE block, so they skip the check.
  // UpdateApp, UpdateResponseApp, UpdateResponseNw and UpdateTimeout presuppose one and fail with
  // kInvalidSession without it.
  if (!Is(input, Event::InviteApp, Event::InviteNw, Event::UpdateNw)) {
    if (!installed) UA_LOG_WARNING(session, "UPDATE feature not installed");
    UA_REFUSE_IF(session, !installed || !session.pstUpdateInfo, kInvalidSession, "pstUpdateInfo=%p", nullptr);
  }
  return installed ? SipUaSsmUpdateHandleEvent(session, input) : kOk;
}

bool UsesSessionTimer(const SipUaSsmData& session) {
  return session.bSessionTimerEnabled && gSipUaFeatureFns.bSessionTimer;
}

uint32_t SipUaSsmDispatchToSessionTimer(SipUaSsmData& session, Input& input) {
  return UsesSessionTimer(session) ? SipUaSsmSessionTimerHandleExt(session, input) : kOk;
}

// Returns kOk whether or not it adds anything: as a handler in kRoutes, a failure would stop the
// PRACK.
uint32_t AnnounceSessionTimer(SipUaSsmData& session, Input& input) {
  if (UsesSessionTimer(session)) SipUaSsmInsertSupported(session, input.Msg());
  return kOk;
}

// Headers go in before the message is sent. OPTIONS gets Accept and, if the session uses the
// timer, Supported; INFO gets only the latter; other methods leave unchanged.
uint32_t SendOtherRequest(SipUaSsmData& session, Input& input) {
  SipMsg& request = input.Msg();
  const SipMethodType method = request.MethodType();
  if (method == SipMethodType::Options) SIP_TRY(SipUaUtilAddAcceptHdr(session.Ua(), request));
  if (method == SipMethodType::Options || method == SipMethodType::Info) AnnounceSessionTimer(session, input);
  return SipUaSsmSendRequest(session, input.ulTxnId, input.stSdu);
}

uint32_t SendOtherResponse(SipUaSsmData& session, Input& input) {
  if (input.Msg().MethodType() == SipMethodType::Options && SipIsSuccess(input.Status())) {
    UA_TRY(session, SipUaAddOptionsResponseHeaders(session.Ua(), input.Msg()));
  }
  return SipUaSsmSendResponse(session, input.ulTxnId, input.stSdu);
}

// INFO, OPTIONS and the like, which no state machine cares about.
uint32_t SipUaSsmDispatchToSsmIndependentProcess(SipUaSsmData& session, Input& input) {
  UA_REFUSE_IF(session, !AllowsOtherRequests(session.enState), ua::kWrongState, "enState=%u", Number(session.enState));
  switch (input.enEvent) {
    case Event::OtherRequestApp: return SendOtherRequest(session, input);
    case Event::OtherResponseApp: return SendOtherResponse(session, input);
    case Event::OtherRequestNw: return IndicateRequest(session, input);
    default: SipUaSsmIndicate(session, kRequestCfm, input); return kOk;
  }
}

template <MainEvent Main>
uint32_t ToMachine(SipUaSsmData& session, Input& input) {
  return SipUaSsmDispatchToMainFsm(session, Main, input);
}

// ReleaseSuccessNw and ReleaseOtherNw stand for answers to CANCEL as well as to BYE, which the
// machine takes as different events. The method of the message decides, so an answer to a BYE
// becomes NwByeRsp, and any method but these two is refused.
uint32_t ToMachineByMethod(SipUaSsmData& session, Input& input) {
  const SipMethodType method = input.Msg().MethodType();
  if (method == SipMethodType::Cancel) return ToMachine<MainEvent::CancelRsp_Nw>(session, input);
  UA_REFUSE_IF(session, method != SipMethodType::Bye, kInvalidEvent, "enMethod=%d", Number(method));
  return ToMachine<MainEvent::NwByeRsp>(session, input);
}

constexpr Handler kRel1xx = SipUaSsmDispatchTo1xxRelFsm;
constexpr Handler kUpdate = SipUaSsmDispatchToUpdateFsm;
constexpr Handler kTimer = SipUaSsmDispatchToSessionTimer;
constexpr Handler kIndependent = SipUaSsmDispatchToSsmIndependentProcess;
constexpr size_t kMaxFeatures = 3;

struct Route {
  Event enEvent;
  // A shorter list is padded with null, and the first null ends the walk.
  Handler apfnFeatures[kMaxFeatures];  // In the order in which they see it.
  Handler pfnLast;                     // Null when the features do everything.
};

// Indexed by the number of the event, so the rows follow the order of the enum. Where pfnLast is
// null, the last feature has to finish the work: in UpdateApp the timer therefore precedes
// kUpdate, and in PrackApp Supported is added before kRel1xx, which may send the message.
constexpr Route kRoutes[kEventCount] = {
    {Event::InviteApp, {kRel1xx, kUpdate, kTimer}, ToMachine<MainEvent::SetupReq_App>},
    {Event::ReInviteApp, {kRel1xx, kTimer}, ToMachine<MainEvent::Inv_App>},
    {Event::AckApp, {}, ToMachine<MainEvent::AckReq_App>},
    {Event::ReInviteAckApp, {}, ToMachine<MainEvent::ModifyAckReq_App>},
    {Event::PrackApp, {AnnounceSessionTimer, kRel1xx}, nullptr},
    {Event::UpdateApp, {kTimer, kUpdate}, nullptr},
    {Event::OtherRequestApp, {}, kIndependent},
    {Event::ReleaseApp, {}, ToMachine<MainEvent::Release_App>},
    {Event::ReleaseCompleteApp, {kRel1xx}, ToMachine<MainEvent::RelCom_App>},
    {Event::ReInviteCancelApp, {kRel1xx}, ToMachine<MainEvent::ModifyCancel_App>},
    {Event::AlertingApp, {kRel1xx}, ToMachine<MainEvent::AlertingReq_App>},
    {Event::ConnectApp, {kRel1xx, kTimer}, ToMachine<MainEvent::ConnectResp_App>},
    {Event::ReInviteProvisionalApp, {kRel1xx}, ToMachine<MainEvent::ModifyProvRsp_App>},
    {Event::ReInviteFinalApp, {kRel1xx, kTimer}, ToMachine<MainEvent::ModifyFinalRsp_App>},
    {Event::UpdateResponseApp, {kTimer, kUpdate}, nullptr},
    {Event::OtherResponseApp, {}, kIndependent},
    {Event::PrackResponseApp, {kRel1xx}, nullptr},
    {Event::ByeResponseApp, {}, ToMachine<MainEvent::RelRsp_App>},
    {Event::InviteNw, {kRel1xx, kUpdate, kTimer}, ToMachine<MainEvent::Inv_Nw>},
    {Event::AckNw, {}, ToMachine<MainEvent::AckReq_Nw>},
    {Event::ByeNw, {kRel1xx}, ToMachine<MainEvent::Bye_Nw>},
    {Event::CancelNw, {kRel1xx}, ToMachine<MainEvent::Cancel_Nw>},
    {Event::PrackNw, {kRel1xx}, nullptr},
    {Event::UpdateNw, {kTimer, kUpdate}, nullptr},
    {Event::OtherRequestNw, {}, kIndependent},
    {Event::InviteProvisionalNw, {kRel1xx}, ToMachine<MainEvent::Provisional_Nw>},
    {Event::InviteSuccessNw, {kRel1xx, kTimer}, ToMachine<MainEvent::Success_Nw>},
    {Event::InviteFailureNw, {kRel1xx, kTimer}, ToMachine<MainEvent::Failure_Nw>},
    {Event::ReleaseSuccessNw, {}, ToMachineByMethod},
    {Event::ReleaseOtherNw, {}, ToMachineByMethod},
    {Event::CancelResponseNw, {}, ToMachine<MainEvent::CancelRsp_Nw>},
    {Event::PrackResponseNw, {kRel1xx}, nullptr},
    {Event::PrackTimeout, {kRel1xx}, nullptr},
    {Event::OtherResponseNw, {}, kIndependent},
    {Event::UpdateResponseNw, {kTimer, kUpdate}, nullptr},
    {Event::UpdateTimeout, {kUpdate}, nullptr},
};

// A row that is missing or out of place would route events to the wrong handlers without any sign
// at run time. This check turns it into a compile error, also after a change to the enum.
constexpr bool RoutesAreInOrder() {
  for (uint32_t event = 0; event < kEventCount; ++event) {
    if (kRoutes[event].enEvent != Event{event}) return false;
  }
  return true;
}
static_assert(RoutesAreInOrder());

}  // namespace

// The event indexes kRoutes unchecked here; the range check is in SipUaSsmHandleMsgFromApmOrDlm,
// so a direct caller must pass a valid event.
uint32_t SipUaSsmDispatchToFeatures(SipUaSsmData& session, Input& input) {
  const ua::Watch alive(session);
  for (const Handler feature : kRoutes[Number(input.enEvent)].apfnFeatures) {
    if (feature == nullptr) break;
    const uint32_t result = feature(session, input);
    if (result != kOk || input.bDropMessage) UA_LOG_WARNING(session, "enResult=%u", result);
    // A feature may end the session and still return kOk. Setting the flag then keeps later
    // features and the state machine away from a session that is gone.
    if (!alive) input.bDropMessage = true;
    if (result != kOk || input.bDropMessage) return result;
  }
  return kOk;
}

uint32_t SipUaSsmHandleMsgFromApmOrDlm(SipUaSsmData& session, Input& input) {
  UA_REFUSE_IF(session, Number(input.enEvent) >= kEventCount, kInvalidEvent, "ulEvent=%u", Number(input.enEvent));
  // Keeps a reference to the message until the return, whatever the handlers do with theirs.
  const MsgRef held = SipUaDlgUAddMsgRef(input.stSdu);
  const ua::Watch alive(session);
  SIP_TRY(SipUaSsmDispatchToFeatures(session, input));
  const Handler last = kRoutes[Number(input.enEvent)].pfnLast;
  // A feature that returns kOk with bDropMessage set gets past SIP_TRY, so the flag is tested
  // again: the machine is skipped and the caller sees kOk.
  const uint32_t result = input.bDropMessage || last == nullptr ? kOk : last(session, input);
  // Only now has the refused refresh left the session free for another.
  if (input.enRefreshAgain != SipMethodType::None && alive) SipUaSsmRefreshAgain(session, input.enRefreshAgain);
  return result;
}

// An Allow header settles the matter either way. Without one, an INVITE during setup counts as
// allowing UPDATE, while a later message changes nothing: a re-INVITE without Allow in Connected
// keeps what was known before.
void SipUaSsmProcessAllowForUpdate(SipUaSsmData& session, const SipMsg& msg, bool ownSide) {
  const SipMethodType method = msg.MethodType();
  if (!gSipUaFeatureFns.bUpdate) return;
  if (method == SipMethodType::Ack || method == SipMethodType::Info || method == SipMethodType::Cancel) return;
  const bool settingUp = IsAnyOf(session.enState, State::Idle, State::InviteSent, State::ProvisionalRecvd,
                                 State::InviteRecvd, State::ProvisionalSent);
  if (const SipMethodList* allow = SipDsmGetHdrFromMsg<SipHdrId::Allow>(msg)) {
    const bool listed = SipUaSsmIsMethodInList(SipMethodType::Update, allow);
    SipUaSsmUpdateSetAllowed(session, ownSide, listed);
    // Needs pstUpdateInfo to exist once SipUaSsmUpdateSetAllowed has returned, so the order
    // matters. The presumption below leaves this flag alone, which keeps a listed UPDATE apart
    // from a presumed one.
    if (!ownSide) session.pstUpdateInfo->bListedByPeer = listed;
  } else if (method == SipMethodType::Invite && settingUp) {
    SipUaSsmUpdateSetAllowed(session, ownSide, true);
  }
}

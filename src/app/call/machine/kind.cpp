// What the pool and the engine need to know of a call manager.

#include "app/call/machine/display.h"
#include "app/call/machine/feeders.h"
#include "app/call/machine/states.h"
#include "app/core/global.h"
#include "app/core/manager_kind.h"
#include "app/subscription/feeders.h"
#include "host/log.h"
#include "media/channel/channel.h"
#include "media/sdp_adapter/body.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "ua/api/connections.h"

namespace {

constexpr EsmEventName kEventNames[] = {
    {SipDiaEvent::Start, "SIP_E_SMEVENT_DIA_START"},
    {SipDiaEvent::InviteInd, "SIP_E_SMEVENT_DIA_INVITE_IND"},
    {SipDiaEvent::AuthInd, "SIP_E_SMEVENT_DIA_AUTH_IND"},
    {SipDiaEvent::Alert, "SIP_E_SMEVENT_DIA_ALERT"},
    {SipDiaEvent::ProgressInd, "SIP_E_SMEVENT_DIA_1XX_IND"},
    {SipDiaEvent::RingingInd, "SIP_E_SMEVENT_DIA_180_IND"},
    {SipDiaEvent::PrackInd, "SIP_E_SMEVENT_DIA_PRACK_IND"},
    {SipDiaEvent::PrackSuccInd, "SIP_E_SMEVENT_DIA_PRACK_SUCC_IND"},
    {SipDiaEvent::UpdateInd, "SIP_E_SMEVENT_DIA_UPDT_IND"},
    {SipDiaEvent::UpdateSuccInd, "SIP_E_SMEVENT_DIA_UPDT_SUCC_IND"},
    {SipDiaEvent::UpdateFailInd, "SIP_E_SMEVENT_DIA_UPDT_FAIL_IND"},
    {SipDiaEvent::CancelInd, "SIP_E_SMEVENT_DIA_CANCEL_IND"},
    {SipDiaEvent::Cancel481Ind, "SIP_E_SMEVENT_DIA_CANCEL_481_IND"},
    {SipDiaEvent::Reject, "SIP_E_SMEVENT_DIA_REJECT"},
    {SipDiaEvent::Divert, "SIP_E_SMEVENT_DIA_DIVERT"},
    {SipDiaEvent::Accept, "SIP_E_SMEVENT_DIA_ACCEPT"},
    {SipDiaEvent::SuccInd, "SIP_E_SMEVENT_DIA_SUCC_IND"},
    {SipDiaEvent::FailInd, "SIP_E_SMEVENT_DIA_FAIL_IND"},
    {SipDiaEvent::RedirectInd, "SIP_E_SMEVENT_DIA_302_IND"},
    {SipDiaEvent::AckInd, "SIP_E_SMEVENT_DIA_ACK_IND"},
    {SipDiaEvent::Modify, "SIP_E_SMEVENT_DIA_MDFY"},
    {SipDiaEvent::ModifyInd, "SIP_E_SMEVENT_DIA_MDFY_IND"},
    {SipDiaEvent::EndCall, "SIP_E_SMEVENT_DIA_END_CALL"},
    {SipDiaEvent::ByeInd, "SIP_E_SMEVENT_DIA_BYE_IND"},
    {SipDiaEvent::ByeSuccInd, "SIP_E_SMEVENT_DIA_BYE_SUCC_IND"},
    {SipDiaEvent::ForceRelease, "SIP_E_SMEVENT_DIA_FORCE_REL"},
    {SipDiaEvent::TimeoutInd, "SIP_E_SMEVENT_DIA_TIMEOUT_IND"},
    {SipDiaEvent::Info, "SIP_E_SMEVENT_DIA_INFO"},
    {SipDiaEvent::InfoSuccInd, "SIP_E_SMEVENT_DIA_INFO_SUCC_IND"},
    {SipDiaEvent::InfoFailInd, "SIP_E_SMEVENT_DIA_INFO_FAIL_IND"},
    {SipDiaEvent::ForwardedInd, "SIP_E_SMEVENT_DIA_181_IND"},
    {SipDiaEvent::IntervalTooSmallInd, "SIP_E_SMEVENT_DIA_422_IND"},
    {SipDiaEvent::Ack, "SIP_E_SMEVENT_DIA_ACK"},
    {SipDiaEvent::Butt, "SIP_E_SMEVENT_DIA_BUTT"},
};

void TakeIdentity(SipManager& call, const SipManager& registration) {
  call.stLocalEnd = registration.stLocalEnd;
  CopyText(call.stLocalEnd.aszDisplayName, TextOf(call.stAccount.aszDisplayName));
  call.stContactEnd = registration.stContactEnd;
  call.stDialogManager.pstPPreferredId = registration.stRegisterManager.stAssociatedUri;
}

uint32_t SetUp(SipManager& call, const SipManager* registration) {
  SipDialogManager& dialog = call.stDialogManager;
  dialog.ulSessionExpires = SipMngConfig().stStackCfg.ulSessionExpires;
  dialog.ulRefresher = SipMngConfig().stStackCfg.enRefresher;
  if (const uint32_t result = SipChanCreateChannel(call.ulAppId, &dialog.ulChanSession); result != kOk) {
    APP_LOG_ERROR("SipChanCreateChannel failed[%u]", result);
    dialog.ulChanSession = kSipNoChannel;
    return kFailed;
  }
  SipChanSyncUserId(dialog.ulChanSession, call.ulAppId, call.ulId);
  if (registration != nullptr) TakeIdentity(call, *registration);
  return kOk;
}

void ReleaseStack(SipManager& call) {
  if (call.ulSpConId != SipSpConId::None) SipUaDeleteConnection(call.usUaCxtId, call.ulSpConId, call.SuConId());
}

void TearDown(SipManager& call) {
  SipDialogManager& dialog = call.stDialogManager;
  if (dialog.ulChanSession != kSipNoChannel) SipChanDestoryChannel(dialog.ulChanSession);
  SipcCapConvDestroyMediaList(std::exchange(dialog.pstSdpMediaList, nullptr));
  SipSubEndOrphanedRefers();
}

}  // namespace

const SipMngKind kSipDiaKind = {
    .pcName = "3-DIA",
    .pstInitialState = &kSipCallIdle,
    .astEventNames = kEventNames,
    .pfnSetUp = SetUp,
    .pfnReleaseStack = ReleaseStack,
    .pfnTearDown = TearDown,
    .pfnForceEnd = SipDiaForceRelease,
    .pfnDisplay = SipDiaDisplay,
};

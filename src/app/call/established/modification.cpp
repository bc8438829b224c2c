#include "app/call/established/modification.h"

#include "app/call/headers/parsing.h"
#include "app/call/info/request_queue.h"
#include "app/call/machine/feeders.h"
#include "app/call/machine/states.h"
#include "app/call/media/channels.h"
#include "app/call/media/sdp.h"
#include "app/call/messages.h"
#include "app/call/outgoing/invite.h"
#include "app/call/outgoing/prack.h"
#include "app/call/outgoing/responses.h"
#include "app/call/reports/reports.h"
#include "app/core/current_server.h"
#include "app/core/global.h"
#include "app/core/manager_pool.h"
#include "app/headers/digest.h"
#include "app/headers/identity.h"
#include "app/headers/request_headers.h"
#include "host/entry.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "ua/api/sessions.h"
#include "ua/dialog/glare.h"

namespace {

// The last argument of a modification's result: 0 when it was our own host that refused.
constexpr uint32_t kNegotiated = 1;
constexpr uint32_t kRefusedByHost = 0;

constexpr std::string_view kUserSuspended = "user-suspended";
constexpr std::string_view kUserResumed = "user-resumed";

void AddSuspendNotice(SipAppMsg& reInvite, uint32_t purpose) {
  if (purpose != SIP_E_MODIFY_SUSPEND && purpose != SIP_E_MODIFY_RESUME) return;
  const uint32_t result =
      SipAddPNotification(reInvite, purpose == SIP_E_MODIFY_SUSPEND ? kUserSuspended : kUserResumed);
  if (result != kOk) APP_LOG_ERROR("SipAddPNotification %u", result);
}

uint32_t SuspendNoticeOf(const SipMsg& request) {
  const auto notification = SipDiaGetPNotification(request);
  if (notification == kUserSuspended) return SIP_E_NOTICE_USER_SUSPENDED;
  if (notification == kUserResumed) return SIP_E_NOTICE_USER_RESUMED;
  if (notification) APP_LOG_DEBUG("Exception");
  return SIP_E_NOTICE_NONE;
}

// One that cannot be used is still put to the host, which decides.
void ApplyOffer(SipManager& call, const SipMsg& reInvite) {
  const uint32_t channel = call.stDialogManager.ulChanSession;
  SipChanResetSdpStatus(channel);
  if (const uint32_t result = SipDiaReciveSdpProc(call, reInvite); result == SIP_E_ERR_NO_SDP) {
    APP_LOG_INFO("Reinvite with NOT SDP");
    SipChanResetRemoteAim(channel);
  } else if (result != kOk) {
    APP_LOG_ERROR("SipDiaReciveSdpProc FAIL: %u!", result);
  }
}

void FollowAssertedIdentity(SipManager& call, const SipMsg& reInvite) {
  const bool trusted = (call.stSgnMnr.ulFlags & SIP_D_IDENTITY_FROM_PAI) ||
                       SipMngConfig().ulNetworkingEnvironment == SIP_E_NETWORK_NO_REFRESHER;
  if (trusted && SipDiaGetRemoteInfo(reInvite, call, SipHdrId::PAssertedIdentity) == kOk) {
    SipMngRemoteInfoUpdProc(call.ulId);
  }
}

SipMethodType PendingMethod(const SipManager& call) {
  return call.stDialogManager.bModifyIsUpdate ? SipMethodType::Update : SipMethodType::Invite;
}

// Our re-INVITE had no offer, so the 2xx has brought one. True when `ack` now answers it.
bool AnswerLateOffer(SipManager& call, SipAppMsg& ack) {
  if (SipDiaSdpState(call) != SIPCHAN_E_SDPOASTATE_R_OFFER) return false;
  SipChanResetLocalCap(call.stDialogManager.ulChanSession);
  return SipDiaSdpState(call) == SIPCHAN_E_SDPOASTATE_COMAREOK && SipDiaSendSdpProc(call, ack) == kOk;
}

// RFC 3261 section 14.1: the side that chose the Call-ID waits longer.
uint32_t GlareWaitMs(const SipManager& call) {
  return SipUaGlareWaitMs(call.stDialogManager.ucIsCallOut ? ua::CallerType::Local : ua::CallerType::Network);
}

void RetryModification(SipManager& call) {
  if (!call.stDialogManager.pstGlareTimer) return;  // A newer modification has taken its place.
  const uint32_t id = call.ulId;
  // The peer's modification may have come meanwhile: the offer is made anew from the host's capabilities.
  if (SipDiaIsActive(call)) SipChanResetLocalCap(call.stDialogManager.ulChanSession);
  if (SipDiaModifyConnection(call, true) == kOk || call.ulId != id) return;
  SipMngModifyResultProc(id, kSipStatusRequestPending, kNegotiated);
}

// On the timer thread.
void GlareTimeout(uintptr_t id) try { SipMngPostAsynFunc(static_cast<uint32_t>(id), RetryModification); }
HOST_CATCH_WITH()

void ReportOutcome(const SipManager& call, bool mediaFailed) {
  if (SipDiaIsEnding(call)) return;
  SipMngModifyResultProc(call.ulId, mediaFailed ? kSipStatusNotAcceptableHere : 0, kNegotiated);
}

}  // namespace

uint32_t SipDiaModifyConnection(SipManager& call, bool isRetry) {
  call.stDialogManager.pstGlareTimer.reset();
  call.stDialogManager.bModifyRetried = isRetry;
  if (!SipDiaIsActive(call)) {
    call.stDialogManager.bModifyWaiting = true;
    return kOk;
  }
  const uint32_t txnId = ++call.ulSuTxnId;
  const bool waits = SipDiaCheckTxnRunning(call);
  SIP_TRY(SipDiaAddToTxnListD(call, {.ulTxnId = txnId, .enType = SipDiaTxnKind::Modification, .bWaiting = waits}));
  return waits ? kOk : SipDiaStartModification(call, txnId);
}

uint32_t SipDiaStartModification(SipManager& call, uint32_t txnId) {
  call.stDialogManager.ulSuModifyTxnId = txnId;
  return EsmStateProc(call, {SipDiaEvent::Modify});
}

void SipCallEsmCallCfmDisposerMdfyCall(SipManager& call) {
  // Becoming active has withdrawn the host's offer.
  if (SipDiaIsActive(call)) SipChanResetLocalCap(call.stDialogManager.ulChanSession);
  SipDiaModifyConnection(call, call.stDialogManager.bModifyRetried);
}

uint32_t SipDiaModificationRspInd(SipManager& call, uint32_t txnId, SipMsg& response) {
  const uint32_t id = call.ulId;
  const uint32_t status = SipGetStatusCode(response, call);
  APP_LOG_INFO("SIPDIALOG id=0x%x, mdfresp code=%u", id, status);
  if (SipIsChallenge(status)) {
    SipTakeChallenge(response, call);
    return EsmStateProc(call, {SipDiaEvent::AuthInd});
  }
  SipDiaDelTxnFromList(call, txnId);
  if (SipIsFailure(response.iStatusCode)) {
    SipChanResetSdpStatus(call.stDialogManager.ulChanSession);
    // The host hears what the server said, also after a challenge too many.
    const uint32_t sent = SipMngGetTptFailStatusCode(call.Transport(), response.iStatusCode);
    return EsmStateProc(call, {SipDiaEvent::FailInd, &response, sent});
  }
  SipDiaReciveSdpProc(call, response);
  if (SipIsProvisional(response.iStatusCode)) {
    SipSendPrack(call, response);
    return kOk;
  }
  if (SipDiaOfferFailed(call)) APP_LOG_ERROR("SIP_D_GET_SDP_STATE %u", Number(SipDiaSdpState(call)));
  return SipDiaFeed(id, {SipDiaEvent::SuccInd, &response});
}

uint32_t SipDiaModificationReqInd(SipManager& call, uint32_t spTxnId, SipMsg& reInvite) {
  if (!SipDiaIsActive(call)) return SipDiaRefuseUntimelyOffer(call, spTxnId, SipMethodType::Invite);
  const uint32_t id = call.ulId;
  call.stDialogManager.ulSpModifyTxnId = spTxnId;
  SipConfParam conference{};
  SipDiaParaphraseContactInfo(call, reInvite, conference);
  SipDiaParseSessionExpire(call, reInvite);
  ApplyOffer(call, reInvite);
  FollowAssertedIdentity(call, reInvite);
  // The host may have acted on one of those reports.
  if (!SipDiaIsActive(call)) return SipDiaRefuseUntimelyOffer(call, spTxnId, SipMethodType::Invite);
  return SipDiaFeed(id, {.ulEvent = SipDiaEvent::ModifyInd, .pstMsg = &reInvite, .stData = &conference});
}

uint32_t SipDiaRefuseUntimelyOffer(const SipManager& call, uint32_t spTxnId, SipMethodType method) {
  const bool isGlare = SipDiaIsIn(call, kSipMdfyerReq);
  return SipDiaAnswerRequest(call, spTxnId, method, isGlare ? kSipStatusRequestPending : kSipStatusServerInternalError);
}

uint32_t SipCallEsmEntryMdfyerReq(SipManager& call, const EsmPkt&) {
  const SipDialogManager& dialog = call.stDialogManager;
  const SipAppMsgPtr reInvite = SipMngNewRequest(SipMethodType::Invite);
  if (!reInvite) return SIP_E_ERR_NO_MEMORY;
  SipAddAuthInfo(*reInvite, SipMethodType::Invite, call);
  SipDiaSendSdpProc(call, *reInvite);
  SipDiaAddInviteSupport(*reInvite, call);
  SipAddContact(*reInvite, call.stContactEnd);
  if (dialog.ucIsSCA) SipDiaAddAppearance(*reInvite, call);
  APP_LOG_INFO(
      "SIPDIALOG id=0x%x, modify call purpose=%u(0: general, 1: addvideo, 2: delvideo, 3: privatehold, 4: hold, 5: "
      "retrival)",
      call.ulId, dialog.ulModifyPurpose);
  AddSuspendNotice(*reInvite, dialog.ulModifyPurpose);
  return SipUaModifySsnReq(call.usUaCxtId, call.ulSpConId, call.SuConId(), dialog.ulSuModifyTxnId, *reInvite);
}

uint32_t SipCallEsmExitMdfyerReq(SipManager& call, const EsmPkt& packet) {
  if (packet.ulEvent == SipDiaEvent::AuthInd) return kOk;
  APP_LOG_INFO("SipCallEsmExitMdfyerReq: ulNonceCount = [%u]!ReSet", call.ucChallengeCount);
  call.ucChallengeCount = 0;
  SipDiaDelTxnFromList(call, call.stDialogManager.ulSuModifyTxnId);
  return kOk;
}

uint32_t SipCallEsmJudgeMdfyerReqSuccInd(SipManager& call, const EsmPkt&) {
  SipDiaOpenChannelsIfNeeded(call);
  return kEsmTake;
}

uint32_t SipCallEsmEntryMdfyerCfm(SipManager& call, const EsmPkt&) {
  const SipAppMsgPtr ack = SipDiaCreateSsnReq(call, SipMethodType::Ack);
  if (!ack) return SIP_E_ERR_NO_MEMORY;
  const bool answers = AnswerLateOffer(call, *ack);
  SipUaModifySsnAckReq(call.usUaCxtId, call.ulSpConId, call.SuConId(), *ack);
  if (answers) SipMngOpenChannelRequest(call.ulId);
  return kOk;
}

uint32_t SipCallEsmJudgeMdfyerReqGlare(SipManager& call, const EsmPkt& packet) {
  SipDialogManager& dialog = call.stDialogManager;
  if (packet.ulStatus != kSipStatusRequestPending || dialog.bModifyRetried) return kEsmRefuse;
  dialog.pstGlareTimer = ZELM_CreateRelTimerM(OsTimerMode::OneShot, GlareTimeout);
  if (!dialog.pstGlareTimer) return kEsmRefuse;
  const uint32_t waitMs = GlareWaitMs(call);
  APP_LOG_INFO("SIPDIALOG id=0x%x, modify met the peer's, again in %u ms", call.ulId, waitMs);
  ZELM_StartRelTimer(*dialog.pstGlareTimer, waitMs, call.ulId);
  return kEsmTake;
}

uint32_t SipCallEsmDisposerMdfyerReqSuccInd(SipManager& call, const EsmPkt&) {
  ReportOutcome(call, SipDiaOfferFailed(call));
  return kOk;
}

uint32_t SipCallEsmDisposerMdfyerReqFailInd(SipManager& call, const EsmPkt& packet) {
  SipMngModifyResultProc(call.ulId, packet.ulStatus, kNegotiated);
  return kOk;
}

uint32_t SipCallEsmDisposerCallActiveMdfyInd(SipManager& call, const EsmPkt& packet) {
  SipMngRemoteModifyRequestProc(call.ulId, SipChanGetRmtModifyAim(call.stDialogManager.ulChanSession),
                                SuspendNoticeOf(*packet.pstMsg), *packet.stData.As<SipConfParam>());
  return kOk;
}

uint32_t SipCallEsmJudgeMdfyeeReqReject(SipManager& call, const EsmPkt& packet) {
  const bool hostChose = packet.ulEvent == SipDiaEvent::Reject && packet.ulStatus != 0;
  SipDiaAnswerRequest(call, call.stDialogManager.ulSpModifyTxnId, PendingMethod(call),
                      hostChose ? packet.ulStatus : kSipStatusNotAcceptableHere);
  return kEsmTake;
}

uint32_t SipCallEsmDisposerMdfyeeReqReject(SipManager& call, const EsmPkt&) {
  SipMngModifyResultProc(call.ulId, kFailed, kRefusedByHost);
  return kOk;
}

uint32_t SipCallEsmEntryMdfyeeConnect(SipManager& call, const EsmPkt&) {
  const SipAppMsgPtr response = SipDiaCreateAcceptance(call);
  if (!response) return SIP_E_ERR_NO_MEMORY;
  SipDiaSendResponse(call, call.stDialogManager.ulSpModifyTxnId, PendingMethod(call), *response);
  return kOk;
}

uint32_t SipCallEsmJudgeMdfyeeConnectNULL(SipManager& call, const EsmPkt& packet) {
  if (!std::exchange(call.stDialogManager.bModifyIsUpdate, false)) return kEsmRefuse;
  SipCallEsmDisposerMdfyeeConnectAckInd(call, packet);
  return kEsmTake;
}

uint32_t SipCallEsmDisposerMdfyeeConnectAckInd(SipManager& call, const EsmPkt& packet) {
  const auto* ackCause = packet.stData.As<SipDiaEndCause>();
  SipDiaOpenChannelsIfNeeded(call);
  ReportOutcome(call, ackCause != nullptr && ackCause->ulStatus != 0);
  return kOk;
}

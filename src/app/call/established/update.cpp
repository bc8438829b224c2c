/*
 * Handles the UPDATE method in both directions for one call. A peer's UPDATE is either answered on
 * the spot or has its SDP read and is fed to the state machine; a final response to our own
 * refresh is retried with credentials, tolerated, turned into a failure event, or read for its
 * SDP. The peer's transaction id goes into `ulSpModifyTxnId` before the event is fed, because the
 * early answer further down is sent through that field.
 */
#include "app/call/established/update.h"

#include "app/call/established/modification.h"
#include "app/call/headers/parsing.h"
#include "app/call/machine/states.h"
#include "app/call/media/channels.h"
#include "app/call/media/sdp.h"
#include "app/call/messages.h"
#include "app/call/reports/reports.h"
#include "app/core/global.h"
#include "app/headers/bodies.h"
#include "app/headers/digest.h"
#include "host/log.h"
#include "platform/util/result.h"

namespace {

uint32_t AnswerRefresh(const SipManager& call, uint32_t spTxnId) {
  const uint32_t result = SipDiaAnswerRequest(call, spTxnId, SipMethodType::Update, kSipStatusOk);
  if (result != kOk) APP_LOG_ERROR("Update Response failed(ret=%u)", result);
  return result;
}

uint32_t AnswerChallenge(SipManager& call, const SipMsg& response) {
  SipTakeChallenge(response, call);
  const SipAppMsgPtr update = SipMngNewRequest(SipMethodType::Update);
  if (!update) return SIP_E_ERR_NO_MEMORY;
  if (SipMngConfig().stStackCfg.bSessionTimer) {
    // An interval already known to the call is kept. While it is still 0 it is read from the
    // challenge, and a challenge without Session-Expires leaves it at 0.
    if (call.stDialogManager.ulSessionExpires == 0) SipDiaParseSessionExpire(call, response);
    SipDiaAddOpenSessionExpires(*update, call.stDialogManager.ulSessionExpires);
  }
  SipAddAuthInfo(*update, SipMethodType::Update, call);
  return SipDiaSendRequest(call, SipMethodType::Update, *update);
}

// True takes both a matching offer and an accepted channel request. An idle SDP state counts as no
// agreement here.
bool AgreeToEarlyOffer(const SipManager& call) {
  SipChanResetLocalCap(call.stDialogManager.ulChanSession);
  if (SipDiaSdpState(call) != SIPCHAN_E_SDPOASTATE_COMAREOK) return false;
  const uint32_t result = SipMngOpenChannelRequest(call.ulId);
  if (result != kOk) APP_LOG_ERROR("SipMngOpenChannelRequest fail, Error = %u", result);
  return result == kOk;
}

// Our UPDATEs refresh the session. RFC 4028 section 10: only a refresh that timed out or whose dialog is gone ends the
// call; after any other refusal it lasts until its session expires, unless a later refresh succeeds.
bool EndsTheCall(int32_t status) { return status == kSipStatusRequestTimeout || status == kSipStatusCallDoesNotExist; }

}  // namespace

uint32_t SipDiaUpdateReqInd(SipManager& call, uint32_t spTxnId, SipMsg& update) {
  // Without a body there is no offer to negotiate, so this gets its 200 in whatever state the call
  // is, and the state machine hears nothing of it.
  if (std::string body; SipGetBody(update, body) != kOk) return AnswerRefresh(call, spTxnId);
  if (!SipDiaIsIn(call, kSipCallActive) && !SipDiaIsIn(call, kSipCallerReq)) {
    return SipDiaRefuseUntimelyOffer(call, spTxnId, SipMethodType::Update);
  }
  const uint32_t id = call.ulId;
  call.stDialogManager.ulSpModifyTxnId = spTxnId;
  // Cleared before the new offer is read, so that the outcome of an earlier negotiation is not
  // taken for this one's.
  SipChanResetSdpStatus(call.stDialogManager.ulChanSession);
  SipDiaReciveSdpProc(call, update);
  // The packet points at this local and at `update`, so both must outlive the feed.
  const SipConfParam noConference{};
  return SipDiaFeed(id, {.ulEvent = SipDiaEvent::UpdateInd, .pstMsg = &update, .stData = &noConference});
}

uint32_t SipDiaUpdateRspInd(SipManager& call, const SipMsg& response) {
  if (SipIsProvisional(response.iStatusCode)) return kOk;
  // Asked before the failure test: a 401 or 407 is a failure code too, and would otherwise be
  // logged as a refused refresh instead of being retried.
  if (SipIsChallenge(SipGetStatusCode(response, call))) return AnswerChallenge(call, response);
  if (SipIsFailure(response.iStatusCode)) {
    if (EndsTheCall(response.iStatusCode)) return EsmStateProc(call, {SipDiaEvent::UpdateFailInd});
    APP_LOG_WARNING("refresh refused with %d, the call goes on", response.iStatusCode);
    return kOk;
  }

  SipDiaReciveSdpProc(call, response);
  const uint32_t result = SipDiaOpenChannelsIfNeeded(call);
  if (result != kOk) APP_LOG_ERROR("open channel failed Error = %u, the dialog would be bye after ack!", result);
  return result;
}

uint32_t SipCallEsmJudgeCallerReqUpdateInd(SipManager& call, const EsmPkt&) {
  const bool agreed = AgreeToEarlyOffer(call);
  const SipAppMsgPtr response = SipDiaCreateSsnRsp(call, agreed ? kSipStatusOk : kSipStatusNotAcceptableHere);
  if (!response) return SIP_E_ERR_NO_MEMORY;
  // The SDP answer belongs in the 200 alone; a 488 goes out without it.
  if (agreed) SipDiaSendSdpProc(call, *response);
  return SipDiaSendResponse(call, call.stDialogManager.ulSpModifyTxnId, SipMethodType::Update, *response);
}

uint32_t SipCallEsmJudgeCallActiveUpdInd(SipManager& call, const EsmPkt&) {
  // Nothing is answered at this point. The flag records that the pending modification came by
  // UPDATE, and its transaction id is already stored.
  call.stDialogManager.bModifyIsUpdate = true;
  return kEsmTake;
}

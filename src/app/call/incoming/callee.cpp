/*
 * Runs the called side of a call, from the incoming INVITE through ringing to rejection, diversion
 * or acceptance and the caller's ACK. The SipDia functions take what the stack reports, read its
 * SDP and answer or feed an event; the SipCallEsm functions are steps of the state machine and
 * send the responses. `bMediaFailed` links the later steps: once a rejection sets it, the call is
 * no longer accepted or reported as complete.
 */
#include "app/call/incoming/callee.h"

#include <utility>

#include "app/call/headers/alert_info.h"
#include "app/call/headers/forwarding.h"
#include "app/call/machine/states.h"
#include "app/call/media/channels.h"
#include "app/call/media/sdp.h"
#include "app/call/messages.h"
#include "app/call/reasons.h"
#include "app/call/reports/reports.h"
#include "app/core/global.h"
#include "app/core/manager_pool.h"
#include "app/headers/call_control.h"
#include "app/headers/request_headers.h"
#include "host/entry.h"
#include "host/log.h"
#include "host/post.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "ua/api/connections.h"
#include "ua/api/sessions.h"

namespace {

// The event's data is optional for these steps, and `otherwise` applies when it holds no cause.
SipDiaEndCause EndCauseOf(const EsmPkt& packet, SipDiaEndCause otherwise) {
  const auto* cause = packet.stData.As<SipDiaEndCause>();
  return cause != nullptr ? *cause : otherwise;
}

// A status of 0 means that the call can go on. Idle passes as well as agreed, since an ACK need
// not carry SDP.
SipDiaEndCause ApplyAckSdp(SipManager& call, const SipMsg& ack) {
  // Tested before the SDP state, which would report the same failure as a missing codec.
  if (SipDiaReciveSdpProc(call, ack) == SIP_E_ERR_ENCRYPTION) {
    APP_LOG_ERROR("Encryption policy error");
    return {SIP_E_STATUS_ENCRYPTION, SIP_E_REASON_ENCRYPTION};
  }
  const SipChanSdpState state = SipDiaSdpState(call);
  if (state == SIPCHAN_E_SDPOASTATE_COMAREOK || state == SIPCHAN_E_SDPOASTATE_IDLE) return {};
  APP_LOG_ERROR("Sdp negotiate failed %d", Number(state));
  return {SIP_E_STATUS_NO_CODEC, SIP_E_REASON_NO_CODEC};
}

// The event carries a pointer to `cause`, so it has to be used up before the feed returns. A
// failed feed is logged and not passed on.
void FeedWithCause(uint32_t id, SipDiaEvent event, const SipDiaEndCause& cause) {
  if (const uint32_t result = SipDiaFeed(id, {.ulEvent = event, .stData = &cause}); result != kOk) {
    APP_LOG_ERROR("EsmStateProc %#08x", result);
  }
}

uint32_t OpenChannels(const SipManager& call) {
  const uint32_t result = SipDiaOpenChannelsIfNeeded(call);
  if (result != kOk) APP_LOG_ERROR("SipDiaConnectionAckInd->SipMngOpenChannelRequest  %#08x\n", result);
  return result;
}

// While our reliable 1xx waits for its PRACK, the stack holds the 200 back.
uint32_t SendAcceptance(const SipManager& call, const SipAppMsgPtr& response) {
  if (!response) return SIP_E_ERR_NO_MEMORY;
  return SipUaConnectReq(call.usUaCxtId, call.ulSpConId, call.SuConId(), call.ulSpTxnId, *response);
}

void EndWith(const SipManager& call, const SipAppMsgPtr& response) {
  const uint32_t result = SipDiaEndSession(call.usUaCxtId, call.ulSpConId, call.SuConId(), response);
  if (result != kOk) APP_LOG_ERROR("send release message error![%u]", result);
}

}  // namespace

void SipAckConnection(const SipPostedMsg& message) {
  APP_LOG_INFO("ack call [ssd:%#08x, TimerRandomValue:%#08x]", message.ulParam1, message.ulParam2);
  // The message holds an id and not a pointer, because the call may be gone by the time it is
  // handled; it is then dropped.
  SipManager* call = SipMngFind(message.ulParam1, SipMngType::Call);
  if (call == nullptr) return;
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  APP_LOG_DEBUG("ulId=%x, ulAppId=%x", call->ulId, call->ulAppId);
  EsmStateProc(*call, {SipDiaEvent::Ack});
}

uint32_t SipDiaConnectionAckInd(SipManager& call, const SipMsg& ack) {
  // Taken before the events are fed, so that nothing here reads `call` once the first event has
  // run.
  const uint32_t id = call.ulId;
  const SipDiaEndCause cause = ApplyAckSdp(call, ack);
  // With unusable SDP the rejection goes first and the ACK still follows. The reject step sets
  // `bMediaFailed`, which the ACK step must find set so as not to report the call as complete.
  if (cause.ulStatus != 0) FeedWithCause(id, SipDiaEvent::Reject, cause);
  FeedWithCause(id, SipDiaEvent::AckInd, cause);
  return kOk;
}

uint32_t SipDiaPrackReqInd(SipManager& call, uint32_t spTxnId, const SipMsg& prack) {
  SipDiaReciveSdpProc(call, prack);
  // Only a failed comparison is refused with 488. An idle state, as with a PRACK that brings no
  // SDP, gets 200.
  const bool agreeable = SipDiaSdpState(call) != SIPCHAN_E_SDPOASTATE_COMARENOK;
  return SipDiaAnswerRequest(call, spTxnId, SipMethodType::Prack,
                             agreeable ? kSipStatusOk : kSipStatusNotAcceptableHere);
}

uint32_t SipCallEsmDisposerCallIdleInviteInd(SipManager& call, const EsmPkt& packet) {
  const uint32_t id = call.ulId;
  // Posted before the INVITE is examined, so a call that is refused just below has its
  // acknowledgement posted too.
  HostPost(HostMsgId::AckCall, id, 0);
  // The event must carry a SipDiaIncomingCall, as the pointer is used without a test. Of the
  // results, only "unsupported" is turned into a rejection here, with 488.
  if (SipMngRemoteConnectionProc(id, *packet.stData.As<SipDiaIncomingCall>()) == SIP_E_ERR_UNSUPPORTED) {
    FeedWithCause(id, SipDiaEvent::Reject, {kSipStatusNotAcceptableHere, SIP_E_REASON_BUTT});
  }
  return kOk;
}

uint32_t SipCallEsmJudgeCalleeReqAck(SipManager& call, const EsmPkt&) {
  if (const uint32_t result = SipUaSetupAck(call.usUaCxtId, call.ulSpConId, call.SuConId()); result != kOk) {
    // A failed send is logged and the transition is still taken.
    APP_LOG_ERROR("SipUaAckReq FAIL: %u", result);
  }
  return kEsmTake;
}

uint32_t SipCallEsmJudgeCalleeReqAlert(SipManager& call, const EsmPkt& packet) {
  // The event must carry a SipDiaAlert. Its kind chooses between 182 for a queued call and 180 for
  // a ringing one.
  const SipDiaAlert& alert = *packet.stData.As<SipDiaAlert>();
  const SipAppMsgPtr response =
      SipDiaCreateSsnRsp(call, alert.enKind == SIP_E_ALERTING_QUEUED ? kSipStatusQueued : kSipStatusRinging);
  if (!response) return SIP_E_ERR_NO_MEMORY;
  SipAddAlertInfo(*response, alert.strText);
  // Requiring 100rel obliges the caller to confirm this response with a PRACK.
  if (call.stDialogManager.bReliableProvisionals) SipAddRequire(*response, SipOptionTagType::Rel100);
  const uint32_t result = SipUaAlertingReq(call.usUaCxtId, call.ulSpConId, call.SuConId(), call.ulSpTxnId, *response);
  if (result != kOk) APP_LOG_ERROR("SipUaAlertingReq FAIL: %u", result);
  return kEsmTake;
}

uint32_t SipCallEsmJudgeCalleeReqReject(SipManager& call, const EsmPkt& packet) {
  // Without a cause from the event the caller gets a 500.
  const SipDiaEndCause cause = EndCauseOf(packet, {kSipStatusServerInternalError, SIP_E_REASON_USER_BUSY});
  const SipAppMsgPtr response = SipDiaCreateSsnRsp(call, cause.ulStatus);
  if (response) SipDiaAddRejectReason(*response, cause.ulReasonIndex);
  // Called even when no response could be created, so that a lack of memory does not skip ending
  // the session.
  EndWith(call, response);
  return kEsmTake;
}

uint32_t SipCallEsmJudgeCalleeDivertReq(SipManager& call, const EsmPkt&) {
  const SipAppMsgPtr response = SipDiaCreateSsnRsp(call, kSipStatusMovedTemporarily);
  if (const auto& diversions = call.stDialogManager.stDiversionList; response && !diversions.empty()) {
    // The 302 goes out even if the Diversion header cannot be added; the failure is only logged.
    if (const uint32_t result = SipAddDiversionHrd(*response, diversions); result != kOk) {
      APP_LOG_ERROR("Add AddDiversionHrd Error %x", result);
    }
  }
  EndWith(call, response);
  return kEsmTake;
}

uint32_t SipCallEsmDisposerCalleeReqCancelInd(SipManager& call, const EsmPkt& packet) {
  const uint32_t id = call.ulId;
  // Read before the call is reported over, so that marks such as `bCallCompletedElsewhere` are
  // already set by then. The event must carry the CANCEL message.
  SipMngProcessReasonHdr(*packet.pstMsg, call);
  SipMngConnectionOverProc(id, kSipStatusRequestTerminated, SIP_E_REASON_NORMAL);
  return kOk;
}

uint32_t SipCallEsmEntryCalleeConnect(SipManager& call, const EsmPkt&) {
  // Once the media has failed no 200 may go out, and the step still succeeds.
  if (call.stDialogManager.bMediaFailed) return kOk;
  return SendAcceptance(call, SipDiaCreateAcceptance(call));
}

// Sends nothing to the peer: it marks the failure and asks for the channels to be closed. The mark
// comes first, so it already stands while the close request runs.
uint32_t SipCallEsmJudgeCalleeConnectReject(SipManager& call, const EsmPkt&) {
  call.stDialogManager.bMediaFailed = true;
  return SipMngCloseChannelRequest(call.ulId);
}

uint32_t SipCallEsmDisposerCalleeConnectAckInd(SipManager& call, const EsmPkt&) {
  if (call.stDialogManager.bMediaFailed) return kOk;
  // With this setting at 1 the channels are opened now, and a failure leaves the step before the
  // call is reported complete.
  if (SipMngConfig().bPreOpenChan == 1) SIP_TRY(OpenChannels(call));
  // Asked after the channels were opened, because the call may have begun to end in the meantime.
  if (!SipDiaIsEnding(call)) SipMngConnectionCompleteProc(call.ulId, false);
  return kOk;
}

uint32_t SipCallEsmJudgeCalleeCfmNull(SipManager& call, const EsmPkt&) {
  SIP_TRY(OpenChannels(call));
  // Read after the opening, so that a failure noted during it still refuses the transition.
  return call.stDialogManager.bMediaFailed ? kEsmRefuse : kEsmTake;
}

uint32_t SipCallEsmJudgeCalleeCfmMediaFailed(SipManager& call, const EsmPkt& packet) {
  // Without a cause from the event the call is reported over with 488.
  const SipDiaEndCause cause = EndCauseOf(packet, {kSipStatusNotAcceptableHere});
  SipMngConnectionOverProc(call.ulId, cause.ulStatus, cause.ulReasonIndex);
  return kEsmTake;
}

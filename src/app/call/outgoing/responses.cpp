/*
 * Turns each response to the INVITE into one event for the call machine. SipDiaConnectionRspInd
 * stops the failover timer, sends a 2xx to OnAnswered and leaves the others to EventOf, whose
 * handlers store what they read in the call and return a packet. The SDP is processed before the
 * event is fed, as the early media and failure flags depend on its result. Reports to the host
 * happen along the way and may free the call, so the event is fed by an id noted at the start.
 */
#include "app/call/outgoing/responses.h"

#include <algorithm>

#include "app/call/headers/forwarding.h"
#include "app/call/headers/parsing.h"
#include "app/call/machine/states.h"
#include "app/call/media/channels.h"
#include "app/call/media/sdp.h"
#include "app/call/messages.h"
#include "app/call/outgoing/prack.h"
#include "app/call/reasons.h"
#include "app/call/reports/reports.h"
#include "app/core/current_server.h"
#include "app/core/global.h"
#include "app/core/uri_text.h"
#include "app/headers/digest.h"
#include "app/headers/readers.h"
#include "app/headers/uri_readers.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "platform/util/result.h"

namespace {

// Two servers can redirect a call to each other for ever.
constexpr uint32_t kMostRestarts = 4;

// The host may free the call inside any report, so each of these makes sure that there still is one.
template <typename Slot, typename... Arguments>
void TellHost(const SipManager& call, Slot slot, Arguments... arguments) {
  if (call.ulId != kSipNoManager) HostNotify(slot, call.ulAppId, arguments...);
}

void ReportFocus(const SipManager& call, const SipConfParam& conference) {
  if (call.ulId == kSipNoManager) return;
  HostNotify(&SipCallFnS::pfnConfParameters, call.Line(), call.ulAppId, call.ulId, &conference);
}

void SipDiaParaseRemoteInfo(SipManager& call, const SipMsg& response) {
  // The line's flags decide whether the caller sees the asserted identity or the To header. If the
  // chosen one cannot be read, the remote info is not updated.
  const bool asserted = call.stSgnMnr.ulFlags & SIP_D_IDENTITY_FROM_PAI;
  if (SipDiaGetRemoteInfo(response, call, asserted ? SipHdrId::PAssertedIdentity : SipHdrId::To) == kOk) {
    SipMngRemoteInfoUpdProc(call.ulId);
  }
}

// One response can lead to two reports, first for its Reason and then for its P-Notification. The
// second borrows the reason index of the first, or the default one if there was no Reason. Its
// failure flag is false for exactly "srv-act-rsp=SUCCESS" and true for any other text.
void SipDiaConnectionParsePNotification(const SipManager& call, const SipMsg& response) {
  const std::optional<SipDiaServiceResult> result = SipDiaGetServiceResult(response);
  if (result) TellHost(call, &SipCallFnS::pfnPNotification, result->bFailed, result->ulReasonIndex);
  if (const auto notification = SipDiaGetPNotification(response)) {
    TellHost(call, &SipCallFnS::pfnPNotification, *notification != "srv-act-rsp=SUCCESS",
             result.value_or(SipDiaServiceResult{}).ulReasonIndex);
  }
}

// Only the first two letters count, so a longer value with the same start still matches. An
// unknown mode gives NONE, yet the account that came with it is reported.
uint32_t CompletionKindOf(std::string_view mode) {
  if (mode.starts_with("BS")) {
    APP_LOG_INFO("SipDiaParse18XCallInfo SIP_E_SUBCALLBACK_BS");
    return SIP_E_SUBCALLBACK_BS;
  }
  if (mode.starts_with("NR")) {
    APP_LOG_INFO("SipDiaParse18XCallInfo SIP_E_SUBCALLBACK_NR");
    return SIP_E_SUBCALLBACK_NR;
  }
  return SIP_E_SUBCALLBACK_NONE;
}

// The host is told even when no account could be read, and then gets an empty one. That is why the
// buffer starts out zeroed.
void ReportCompletionAccount(const SipManager& call, const SipAddrSpec& uri) {
  SipUriInfo monitor;
  char account[SIP_D_NAME_SIZE] = {};
  if (SipGetUriHostPort(uri) == nullptr) {
    APP_LOG_ERROR("un support schemetype[%d]", Number(uri.iURISchemeType));
  } else if (SipFillUriInfoByUri(uri, monitor) == kOk) {
    SipMngGetAccountPartFormUri(monitor.aszURI, account);
  }
  TellHost(call, &SipCallFnS::pfnProvisionalCallInfo, account);
}

// The offer of call completion (RFC 6910).
void SipDiaParse18XCallInfo(SipManager& call, const SipMsg& response) {
  // Reset for each provisional response, so an offer lapses when the next one does not repeat it.
  call.ulCallCompletionType = SIP_E_SUBCALLBACK_NONE;
  for (const SipInfo* info : SipItems(SipDsmGetHdrFromMsg<SipHdrId::CallInfo>(response))) {
    const SipNameValue* mode = SipDsmGetGenericParamByName(info->pInfoParams, "m");
    // Both the mode and the purpose must be there, as Call-Info also carries icons and the like.
    // An item with purpose=call-completion and m=NR sets SIP_E_SUBCALLBACK_NR. Of several such
    // items the last sets the type, while each is reported.
    if (mode == nullptr || !SipSmView(info->pstrPurpose).starts_with("call-completion")) continue;
    call.ulCallCompletionType = CompletionKindOf(mode->strValue);
    ReportCompletionAccount(call, info->uri);
  }
}

bool BroughtEarlyMedia(const SipManager& call, uint32_t sdpResult) {
  // The SDP state outlives a response, so a good state alone is not enough: the processing of this
  // response must have succeeded as well.
  return sdpResult == kOk && SipDiaSdpState(call) == SIPCHAN_E_SDPOASTATE_COMAREOK;
}

void ReadProvisional(SipManager& call, const SipMsg& response) {
  SipUpdateLocalContactURI(response, call.stContactEnd);
  SipDiaParaseRemoteInfo(call, response);
  SipDiaConnectionParsePNotification(call, response);
  SipDiaParse18XCallInfo(call, response);
}

EsmPkt OnForwarded(SipManager& call, const SipMsg& response) {
  SipMngProcessHistoryInfoHdr(response, call);
  SipDiaParaseRemoteInfo(call, response);
  // The result is left aside, so a PRACK that could not be sent does not keep ForwardedInd from
  // the machine.
  SipSendPrack(call, response);
  SipDiaConnectionParsePNotification(call, response);
  return {SipDiaEvent::ForwardedInd};
}

EsmPkt OnRinging(SipManager& call, SipMsg& response, uint32_t sdpResult) {
  // Assigned, not added to: a ringing response states anew whether there is early media, whereas
  // OnProgress can set the flag but does not clear it.
  call.stDialogManager.bEarlySdp = BroughtEarlyMedia(call, sdpResult);
  call.stDialogManager.bEarlyMediaAuthorised = SipDiaParsePEarlyMedia(response);
  ReadProvisional(call, response);
  return {SipDiaEvent::RingingInd, &response};
}

EsmPkt OnProgress(SipManager& call, SipMsg& response, uint32_t sdpResult) {
  call.stDialogManager.bEarlySdp |= BroughtEarlyMedia(call, sdpResult);
  ReadProvisional(call, response);
  const uint32_t ringInstead = SipMngConfig().bNotify180Instead;
  APP_LOG_INFO("notify 180 instead 183 config[%u]!", ringInstead);
  // The setting changes the event alone. The early media flag and the headers have been taken in
  // by now, just as for a 183 that is reported as progress.
  if (!ringInstead) return {SipDiaEvent::ProgressInd, &response};
  APP_LOG_INFO("notify 180 instead 183!");
  return {SipDiaEvent::RingingInd, &response};
}

bool AcceptsRemoteControl(const SipMsg& response) {
  const auto notification = SipDiaGetPNotification(response);
  if (notification == "called-control") {
    APP_LOG_INFO("receive 200OK:bCallerCalleeRmtCtrl = TRUE!");
    return true;
  }
  if (notification) APP_LOG_DEBUG("SIP_STATUS_ACCEPTED Exception");
  return false;
}

// SuccInd is fed even if the media failed, since a 2xx has to be acknowledged in either case;
// bMediaFailed tells the later states about it. The SDP has to be processed before the offer is
// judged and before the channel is asked for conference info. The answer is a local that the
// packet points to, so it lasts no longer than the feed.
uint32_t OnAnswered(SipManager& call, SipMsg& response) {
  const uint32_t id = call.ulId;
  SipConfParam conference{};
  SipDiaParaphraseContactInfo(call, response, conference);
  const SipDiaAnswer answer = {AcceptsRemoteControl(response), SipDiaReciveSdpProc(call, response)};
  // A failure noted earlier in the call stays noted, even if this response causes none.
  call.stDialogManager.bMediaFailed |= SipDiaOfferFailed(call);
  SipDiaParaseRemoteInfo(call, response);
  if (SipChanHaveConferenceInfo(call.stDialogManager.ulChanSession, &conference)) {
    APP_LOG_INFO("dialog is IsZarvoxServerConf, need to transfer");
    ReportFocus(call, conference);
  }
  SipDiaParseSessionExpire(call, response);
  SipMngProcessReasonHdr(response, call);
  SipUpdateLocalContactURI(response, call.stContactEnd);
  return SipDiaFeed(id, {.ulEvent = SipDiaEvent::SuccInd, .pstMsg = &response, .stData = &answer});
}

EsmPkt Restart(SipManager& call, SipDiaEvent event, uint32_t status) {
  // Redirects and 422s share the count. Starting from 0, the first four restarts keep their event,
  // and the fifth becomes a FailInd with the status of the response that asked for it.
  const bool allowed = ++call.stDialogManager.ulRestartCount <= kMostRestarts;
  return {.ulEvent = allowed ? event : SipDiaEvent::FailInd, .ulStatus = status};
}

EsmPkt OnRedirected(SipManager& call, const SipMsg& response) {
  SipMngProcessDiversionHdr(response, call);
  // Without a usable Contact there is nowhere to go, so the call fails before it is marked as
  // redirected and before a restart is counted.
  if (SipGetContactURI(response, call.stRequestEnd) != kOk) {
    APP_LOG_ERROR("get 302 request uri failed");
    return {SipDiaEvent::FailInd};
  }
  APP_LOG_INFO("The mangager is marked as 302");
  call.stDialogManager.bRedirected = true;
  SipAuthRetarget(call, SipDiaGoesThroughServer(call));
  return Restart(call, SipDiaEvent::RedirectInd, kSipStatusMovedTemporarily);
}

// The next INVITE asks for no less than any 422 so far (RFC 4028 section 7.3).
EsmPkt OnIntervalTooSmall(SipManager& call, const SipMsg& response) {
  // The INVITE that follows goes on in the same Call-ID, which AddRepeatedRequest reads from the
  // call.
  SipGetCallID(call, response);
  SipDialogManager& dialog = call.stDialogManager;
  uint32_t minimum = 0;
  if (const uint32_t result = SipGetMinSE(response, minimum); result != kOk) {
    APP_LOG_ERROR("SipGetMinSE fail, Error = %u", result);
    return {SipDiaEvent::FailInd};
  }
  // With 1800 from one server and 600 from the next, the minimum stays at 1800. A value other than
  // 0 also makes CompleteInvite ask for the session timer whatever the setting says.
  dialog.ulMinSE = std::max(dialog.ulMinSE, minimum);
  dialog.ulSessionExpires = dialog.ulMinSE;
  return Restart(call, SipDiaEvent::IntervalTooSmallInd, kSipStatusSessionIntervalTooSmall);
}

// A challenge does not pass through Restart, so it uses up none of the allowed restarts.
EsmPkt OnChallenge(SipManager& call, const SipMsg& response, uint32_t status) {
  SipGetCallID(call, response);
  SipTakeChallenge(response, call);
  return {.ulEvent = SipDiaEvent::AuthInd, .ulStatus = status};
}

// For all but a 2xx. A provisional response of unknown meaning counts as 183 (RFC 3261 section 8.1.3.2).
EsmPkt EventOf(SipManager& call, SipMsg& response, uint32_t status) {
  // Done once for every status that gets here, before the switch, because OnRinging and OnProgress
  // need the result to tell whether this response brought early media.
  const uint32_t sdpResult = SipDiaReciveSdpProc(call, response);
  switch (status) {
    case kSipStatusTrying:
    case kSipStatusUpdateRequested:
    case kSipStatusCallIsBeingForwarded: return OnForwarded(call, response);
    case kSipStatusRinging:
    case kSipStatusQueued: return OnRinging(call, response, sdpResult);
    case kSipStatusMovedTemporarily: return OnRedirected(call, response);
    case kSipStatusUnauthorized:
    case kSipStatusProxyAuthenticationRequired: return OnChallenge(call, response, status);
    case kSipStatusSessionIntervalTooSmall: return OnIntervalTooSmall(call, response);
    default:
      if (SipIsProvisional(response.iStatusCode)) return OnProgress(call, response, sdpResult);
      // Final responses without a case of their own end the call, among them redirects other than
      // 302. The status reported depends on the transport as well as on the code.
      return {SipDiaEvent::FailInd, &response, SipMngGetTptFailStatusCode(call.Transport(), response.iStatusCode)};
  }
}

}  // namespace

uint32_t SipDiaConnectionRspInd(SipManager& call, SipMsg& response) {
  const uint32_t id = call.ulId;
  // Any response, even a 100, shows that the server is there, so the wait for a silent one is
  // over.
  SipStopTimer(call.pstDrTimer);
  SipGetUserAgent(response, call.stRemoteProduct);
  APP_LOG_INFO("SIPDIALOG id=0x%x, callresp statuscode=%d", id, response.iStatusCode);
  const uint32_t status = SipGetStatusCode(response, call);
  if (SipIsSuccess(response.iStatusCode)) return OnAnswered(call, response);

  const EsmPkt packet = EventOf(call, response, status);
  // The handlers may have let the host free the call, so only the id is used from here on.
  const uint32_t result = SipDiaFeed(id, packet);
  // The judge of a challenge refuses when all went well.
  return packet.ulEvent == SipDiaEvent::AuthInd ? kOk : result;
}

void SipDiaParaphraseContactInfo(SipManager& call, const SipMsg& message, SipConfParam& conference) {
  SipGetConfParam(message, call.stDialogManager.stConfParam, conference);
  // The parameters stay filled in for the caller even if the Contact names no focus; OnAnswered
  // hands them on to the channel in that case too.
  if (!conference.bIsFocus) return;
  APP_LOG_INFO("dialog is ucIsServerConf, need to transfer");
  ReportFocus(call, conference);
}

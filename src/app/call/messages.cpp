/*
 * Builds a call's requests and responses and hands them to the stack under the call's context and
 * connection ids. A request starts in SipDiaCreateSsnReq and leaves through SipDiaSendRequest; a
 * response starts in SipDiaCreateSsnRsp and leaves through SipDiaSendResponse with the number of
 * the transaction it answers. Creation can give null, so the result has to be tested before
 * anything is added to it. SipDiaEndSession takes ids instead of the call.
 */
#include "app/call/messages.h"

#include "app/call/headers/alert_info.h"
#include "app/call/media/channels.h"
#include "app/call/media/sdp.h"
#include "app/call/outgoing/invite.h"
#include "app/headers/identity.h"
#include "app/headers/request_headers.h"
#include "app/out_of_dialog/capabilities.h"
#include "app/out_of_dialog/receiving.h"
#include "app/subscription/shared_appearance.h"
#include "host/log.h"
#include "platform/util/out_of_memory.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "ua/api/connections.h"
#include "ua/api/sessions.h"

namespace {

void AskForAutoAnswer(SipAppMsg& invite, const SipManager& call) {
  // A failure here is only logged: the INVITE still goes out, and the call is placed without the
  // wish for auto-answer.
  if (const uint32_t result = SipAddIntercomAlertInfo(invite, "alert-autoanswer", 0); result != kOk) {
    APP_LOG_ERROR("SipAddIntercomAlertInfo error %u", result);
  }
  SipDiaAddAppearance(invite, call);
}

void AddParties(SipAppMsg& request, const SipManager& call) {
  SipAddRequestUri(request, call.stRequestEnd);
  if (call.stDialogManager.bAnonymous) {
    SipAddFrom(request, call.stAnonymousEnd);
  } else {
    // After a challenge or a 422 the INVITE is the same request again, From tag and all.
    const bool repeats = call.stAuthInfo.bChallenged || call.stDialogManager.ulMinSE != 0;
    SipAddFromNTag(request, repeats ? call.aszFromTag : "", call.stLocalEnd);
  }
  SipAddTo(request, call.stRemoteEnd);
  SipAddContact(request, call.stContactEnd);
  if (call.ulCallCompletionType != SIP_E_SUBCALLBACK_NONE) SipAddCallCompletionCallInfo(request, call);
}

}  // namespace

SipAppMsgPtr SipDiaCreateSsnReq(SipManager& call, SipMethodType method) {
  SipAppMsgPtr request = SipMngNewRequest(method);
  if (!request) return request;
  if (call.stDialogManager.bIntercom) {
    APP_LOG_INFO("It's an Intercom call :%u... ", call.ulId);
    if (method == SipMethodType::Invite) AskForAutoAnswer(*request, call);
  }
  // A request inside the dialog goes to the peer's Contact, which the stack takes only when no Request-URI is given.
  if (method == SipMethodType::Invite) AddParties(*request, call);
  return request;
}

SipAppMsgPtr SipDiaCreateSsnRsp(const SipManager& call, uint32_t status) {
  SipAppMsgPtr response = SipMngNewResponse(status);
  // Adding the Contact can itself run out of memory. The half-built response is then dropped, so
  // that the caller gets either a whole one or null.
  if (response && !RunsWithinMemory([&] { SipAddContact(*response, call.stContactEnd); })) response.reset();
  return response;
}

SipAppMsgPtr SipDiaCreateAcceptance(SipManager& call) {
  SipAppMsgPtr response = SipDiaCreateSsnRsp(call, kSipStatusOk);
  if (!response) return response;
  SipDiaSendSdpProc(call, *response);
  SipDiaAddInviteSupport(*response, call);
  // This has to come after SipDiaSendSdpProc, which writes an answer only while the state is
  // COMAREOK. In S_OFFER nothing is reset, since our offer still waits for the peer's answer.
  if (SipDiaSdpState(call) == SIPCHAN_E_SDPOASTATE_COMAREOK) SipChanResetSdpStatus(call.stDialogManager.ulChanSession);
  return response;
}

void SipDiaAddAppearance(SipAppMsg& invite, const SipManager& call) {
  if (const uint32_t result = sipMngProgressSCACallInfoHdr(invite, call); result != kOk) {
    APP_LOG_ERROR("sipMngProgressSCACallInfoHdr %x", result);
  }
}

uint32_t SipDiaAddOpenSessionExpires(SipAppMsg& request, uint32_t seconds) {
  const uint32_t result = SipAddSessionExpires(request, seconds, SIP_E_REFRESHER_NONE, true);
  if (result != kOk) APP_LOG_ERROR("SipAddSessionExpires result = %x", result);
  return result;
}

uint32_t SipDiaSendRequest(SipManager& call, SipMethodType method, const SipAppMsg& request) {
  // The number is raised before it is used: a call that stands at 4 sends under 5 and keeps 5. A
  // send that fails has used up its number as well.
  return SipUaSsnRequestReq(call.usUaCxtId, call.ulSpConId, call.SuConId(), ++call.ulSuTxnId, method, request);
}

uint32_t SipDiaSendResponse(const SipManager& call, uint32_t spTxnId, SipMethodType method, const SipAppMsg& response) {
  if (method == SipMethodType::Invite) {
    // The answer to an INVITE inside the dialog has a stack function of its own, which takes no
    // method.
    return SipUaModifySsnRsp(call.usUaCxtId, call.ulSpConId, call.SuConId(), spTxnId, response);
  }
  return SipUaSsnRequestRsp(call.usUaCxtId, call.ulSpConId, call.SuConId(), spTxnId, method, response);
}

uint32_t SipDiaAnswerRequest(const SipManager& call, uint32_t spTxnId, SipMethodType method, uint32_t status) {
  const SipAppMsgPtr response = SipDiaCreateSsnRsp(call, status);
  if (!response) return SIP_E_ERR_NO_MEMORY;
  // Only a success to OPTIONS lists what the call can do; a refusal goes out bare.
  if (method == SipMethodType::Options && SipIsSuccess(static_cast<int32_t>(status))) {
    SIP_TRY(SipMngAddOptionsCapabilities(*response, call));
  }
  // A 415 has to tell the peer which bodies it may send instead.
  if (status == static_cast<uint32_t>(kSipStatusUnsupportedMediaType)) SIP_TRY(SipDimAddReadable(*response, method));
  return SipDiaSendResponse(call, spTxnId, method, *response);
}

uint32_t SipDiaEndSession(uint16_t context, SipSpConId session, SipSuConId suConId, const SipAppMsgPtr& last) {
  if (session == SipSpConId::None) return kOk;
  const uint32_t result = last ? SipUaRelComSsnReq(context, session, suConId, *last) : uint32_t{SIP_E_ERR_NO_MEMORY};
  // Deleting makes sure that the session does not outlive a message that was never sent. The error
  // is still returned: a null message gives SIP_E_ERR_NO_MEMORY although the session has been
  // deleted.
  if (result != kOk) SipUaDeleteConnection(context, session, suConId);
  return result;
}

std::optional<std::string_view> SipDiaGetPNotification(const SipMsg& message) {
  const SipExtHdr* header = SipDsmGetExtHdrByName("P-Notification", message);
  // The view points into the message's own header text, so it must not be kept longer than the
  // message. A missing header gives nullopt, while an empty one gives an empty view.
  return header != nullptr ? std::optional(TrimText(header->strHdrValue)) : std::nullopt;
}

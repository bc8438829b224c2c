// Making and sending the messages of a call. The constructors give null when memory has run out.
#pragma once

#include "app/core/manager.h"
#include "app/core/new_message.h"

// An INVITE gets the Request-URI, From, To and Contact; the stack takes those of the others from the dialog.
SipAppMsgPtr SipDiaCreateSsnReq(SipManager& call, SipMethodType method);
// With the call's Contact.
SipAppMsgPtr SipDiaCreateSsnRsp(const SipManager& call, uint32_t status);
// A 200 with our answer, which ends the exchange, or with our offer when the request had none.
SipAppMsgPtr SipDiaCreateAcceptance(SipManager& call);

// The Call-Info of a shared-appearance or intercom call.
void SipDiaAddAppearance(SipAppMsg& invite, const SipManager& call);
// Session-Expires that leaves the choice of refresher to the peer, with Min-SE.
uint32_t SipDiaAddOpenSessionExpires(SipAppMsg& request, uint32_t seconds);

// A request in the call's dialog, under the call's next transaction number. Returns the stack's result.
uint32_t SipDiaSendRequest(SipManager& call, SipMethodType method, const SipAppMsg& request);
// Both answer a request in the call's dialog, other than BYE; the second with a bare response.
uint32_t SipDiaSendResponse(const SipManager& call, uint32_t spTxnId, SipMethodType method, const SipAppMsg& response);
uint32_t SipDiaAnswerRequest(const SipManager& call, uint32_t spTxnId, SipMethodType method, uint32_t status);

// Ends a session with that request or final response; the stack finishes by itself, and reports nothing more. When
// the message is null or cannot be sent, the session is deleted instead. Returns the result of sending.
uint32_t SipDiaEndSession(uint16_t context, SipSpConId session, SipSuConId suConId, const SipAppMsgPtr& last);

std::optional<std::string_view> SipDiaGetPNotification(const SipMsg& message);

// Whether its requests are forced to the line's server, whatever their Request-URI.
inline bool SipDiaGoesThroughServer(const SipManager& call) {
  return !call.stDialogManager.bRedirected && !call.stDialogManager.bWithoutReg;
}

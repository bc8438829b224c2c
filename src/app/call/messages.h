// Making and sending the messages of a call. The constructors give null when memory has run out.
#pragma once

#include "app/core/manager.h"
#include "app/core/new_message.h"

// An INVITE or INFO gets the Request-URI, From, To and Contact; the stack takes those of the others from the dialog.
SipAppMsgPtr SipDiaCreateSsnReq(SipManager& call, SipMethodType method);
// With the call's Contact.
SipAppMsgPtr SipDiaCreateSsnRsp(const SipManager& call, uint32_t status);

// A request in the call's dialog, under the call's next transaction number. Returns the stack's result.
uint32_t SipDiaSendRequest(SipManager& call, SipMethodType method, const SipAppMsg& request);
// Answers a request in the call's dialog, other than INVITE and BYE, with a bare response.
uint32_t SipDiaAnswerRequest(const SipManager& call, uint32_t spTxnId, SipMethodType method, uint32_t status);

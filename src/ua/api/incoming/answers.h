// The answers to a received request whose transaction nobody has taken. When one cannot be made or sent, the
// transaction is terminated and the result is not 0.
#pragma once

#include "message/model/sdu.h"
#include "ua/core/error_answer.h"

// A 405 gets Allow, a 489 Allow-Events, a 420 Unsupported, and a 415 the Accept and Accept-Encoding of what we read.
uint32_t SipUaMpmSendFailResp(SipUaObj& ua, SipUaTxnId txn, const SipSdu& request, const ua::ErrorAnswer& answer);
uint32_t SipUaMpmSendSuccessResp(SipUaObj& ua, SipUaTxnId txn, const SipSdu& request);

// Whether the context's Supported lists the tag.
bool SipUaMpmIsOptionTagConfigured(const SipUaObj& ua, const SipOptionTag& tag);
// Whether a request of that method may require the tag: the context's Supported lists it, or the stack serves the
// extension itself whatever it advertises.
bool SipUaMpmIsOptionTagSupported(const SipUaObj& ua, SipMethodType method, const SipOptionTag& tag);

// Whether an offer in a body of that type is one we can read: SDP, alone or in a multipart/mixed.
bool SipUaMpmIsReadableBody(const SipMediaType& type);
// Whether an Accept range takes SDP, alone or in any multipart, with a q above zero.
bool SipUaMpmAcceptsSdp(const SipAcceptRange& range);

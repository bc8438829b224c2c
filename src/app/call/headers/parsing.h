// Reading the headers of a received message into a call's fields.
#pragma once

#include "app/core/manager.h"
#include "message/model/message.h"

// Whether the INVITE asks for remote control; also sets `bRmtCtrl`.
bool SipDiaParsePNotification(SipManager& call, const SipMsg& invite);
void SipDiaParseAlertInfo(SipManager& call, const SipMsg& invite);
void SipDiaParseCallInfo(SipManager& call, const SipMsg& invite);
void sipDiaGetToUriType(const SipMsg& invite, SipManager& call);
void SipDiaParsePriority(SipManager& call, const SipMsg& invite);
void SipDiaParseSessionExpire(SipManager& call, const SipMsg& message);

// The peer's identity from From, To or P-Asserted-Identity. Returns 0 when it was read.
uint32_t SipDiaGetRemoteInfo(const SipMsg& message, SipManager& call, SipHdrId header);

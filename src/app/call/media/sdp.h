// Between a call's messages and its channel session: the SDP that goes out, and the SDP that comes in.
#pragma once

#include "app/core/manager.h"
#include "ua/core/app_message.h"

// Adds our offer or answer, whichever is due. With neither, it returns SIP_E_ERR_NO_CAPABILITY and adds nothing.
uint32_t SipDiaSendSdpProc(SipManager& call, SipAppMsg& message);
// For the first INVITE: with the host's extension body beside the SDP, when the call has one.
void SipDiaSendSdpByState(SipManager& call, SipAppMsg& invite);

// Hands the message's SDP to the channel session, which may call the host. Returns 0, SIP_E_ERR_NO_SDP,
// SIP_E_ERR_SDP_DECODE, or the session's reason for refusing it.
uint32_t SipDiaReciveSdpProc(SipManager& call, const SipMsg& message);

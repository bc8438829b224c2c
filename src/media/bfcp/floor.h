// A call's BFCP session and its floor: only the side that holds the floor sends aux video. A failing or absent module
// gives SIP_E_ERR_BFCP. Host's thread only, but for the module's callback.
#pragma once

#include <ucsip/messages.h>

#include <cstdint>

// Does nothing when the session is open already.
uint32_t SipChanCreateBFCPSession(uint32_t chanId);
void SipChanDestroyBFCPSession(uint32_t chanId);

// The outcome comes through pfnFloorRequestResult, also when no request could be made.
uint32_t SipChanRequestAuxToken(uint32_t chanId);
uint32_t SipChanReleaseAuxToken(uint32_t chanId);
// Answers the peer's request. Granting it opens the aux channel for receiving.
uint32_t SipChanSendAuxTokenRsp(uint32_t chanId, uint32_t granted);
uint32_t SipChanSendBfcpConfCtrlMsg(uint32_t chanId, const char* message, uint32_t length);

// On the module's thread. It touches no session, and only posts what SipChanHandleMsg then handles.
// An event that comes back after its call has ended is dropped, even when a new call has the channel id.
uint32_t SipChanOnBFCPCallBack(uint32_t chanId, uint32_t event, uint32_t param, const void* data);
void SipChanHandleMsg(const SipPostedMsg& message);

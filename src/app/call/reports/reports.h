// What the host is told about a call. Each takes the call's id and does nothing for one that is dead; after any of
// them the call may be gone, or in another state.
#pragma once

#include "app/call/machine/events.h"

// Returns SIP_E_ERR_UNSUPPORTED, with the host not told, when the caller has no usable number; else 0.
uint32_t SipMngRemoteConnectionProc(uint32_t id, const SipDiaIncomingCall& incoming);

// `text` may be null.
void SipMngRemoteRingProc(uint32_t id, const char* text, uint32_t status);
void SipMngRemoteRedirectProc(uint32_t id, const char* newNumber);
void SipMngOnBeFowardProc(uint32_t id);
void SipMngNotify183Busy(uint32_t id);
void SipMngNotifyServiceSuccProc(uint32_t id);

void SipMngRemoteInfoUpdProc(uint32_t id);
uint32_t SipMngNotifyPickUpRemotInfo(uint32_t id, const char* number, const char* displayName);

void SipMngConnectionCompleteProc(uint32_t id, bool remoteControl);
// `reason` is 0 or like a status, `cause` a SipReasonIndex.
void SipMngConnectionOverProc(uint32_t id, uint32_t reason, uint32_t cause);

void SipMngModifyResultProc(uint32_t id, uint32_t result, uint32_t flag);
void SipMngModifyCancelProc(uint32_t id);
// With a SipModifyAim and a SipSuspendNotice.
void SipMngRemoteModifyRequestProc(uint32_t id, uint32_t aim, uint32_t notice, const SipConfParam& conference);

// The outcome of an INFO: 0 or 1.
void SipMngRecordResultProc(uint32_t id, uint32_t result);
void SipMngDtmfRefusedProc(uint32_t id, char signal, uint32_t status);
void SipMngVoiceConfToVideoConfResultProc(uint32_t id, uint32_t result);

// These return the host's result.
uint32_t SipMngOpenChannelRequest(uint32_t id);
uint32_t SipMngCloseChannelRequest(uint32_t id);

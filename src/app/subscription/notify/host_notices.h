// Giving the host the contents of notifications. Each takes the id of any manager, of which only the line is used, and
// returns the host's result.
#pragma once

#include <ucsip/notifications.h>

#include "message/model/header_values.h"

struct SipAccessNumber;

uint32_t SipMngPresenceNotifyProc(uint32_t id, const SipPresenceNotify& notice);
uint32_t SipMngYebOnlineNotifyProc(uint32_t id, const SipYebOnlineResult& result);
uint32_t SipMngSimpleMessageSummaryProc(uint32_t id, uint32_t count, const SipMsgSummary& summary);

uint32_t SipMngAccessNumberNotifyProc(uint32_t id, const SipAccessNumber& numbers);
uint32_t SipMngContactIncreNotifyProc(uint32_t id, const char* timeStamp);
uint32_t SipMngNotifyAuthTypeProc(uint32_t id, uint32_t authType);

// These two return 1 for a null body.
uint32_t SipMngServiceRightsProc(uint32_t id, const char* body);
uint32_t SipMngUaProfileProc(uint32_t id, const char* body);

// Tells whether the Event header asks for a reboot.
uint32_t SipMngCheckSyncNotifyProc(uint32_t id, const SipEvent& event);

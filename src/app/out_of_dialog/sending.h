// Building what the machine sends, and making the managers for it.
#pragma once

#include "app/core/manager.h"

// Both return 0 or a SipResult. The host may end the manager inside the first, when it is asked for the password.
uint32_t sipSendDimReqMsg(SipManager& manager);
uint32_t sipSendDimRspMsg(const SipManager& manager, uint32_t status);

// The line's registration, or null with a log record.
const SipManager* SipDimRegistrationOf(uint32_t line);

// A manager for a request in the registration's name. It goes to the line's own address, unless the caller changes
// `stRemoteEnd`. Null when the pool is used up.
SipManager* SipDimNewRequest(const SipManager& registration, SipMethodType method, SipDimOpType operation,
                             std::string body = {});

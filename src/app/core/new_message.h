// Empty application messages. Both give null, and log it, when memory has run out.
#pragma once

#include "ua/core/app_message.h"

SipAppMsgPtr SipMngNewRequest(SipMethodType method);
SipAppMsgPtr SipMngNewResponse(uint32_t status);

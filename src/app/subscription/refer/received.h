// Reading a received REFER: who asks, for which target, and which dialog the new call is to replace.
#pragma once

#include "app/core/manager.h"
#include "message/model/message.h"

// Starts the REFER machine, which reports to the host. Returns 0, or the status to refuse the request with.
uint32_t SipSubReferReqInd(SipManager& refer, SipMsg& request);

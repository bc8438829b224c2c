// The responses to the INVITE of an outgoing call: what is read from each, and the event that it becomes.
#pragma once

#include <ucsip/conference_param.h>

#include "app/core/manager.h"
#include "message/model/message.h"

uint32_t SipDiaConnectionRspInd(SipManager& call, SipMsg& response);

// Reads the conference parameters of the Contact into `conference`, which comes zeroed, and tells the host of a focus.
void SipDiaParaphraseContactInfo(SipManager& call, const SipMsg& message, SipConfParam& conference);

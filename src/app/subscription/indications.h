// Turning responses and received NOTIFYs into events of the subscription and REFER machines. Those with a result
// return 0 when the machine took the event.
#pragma once

#include "app/core/manager.h"
#include "message/model/message.h"

// The final response to a SUBSCRIBE, to a REFER and to a NOTIFY of ours.
uint32_t SipSubRspInd(SipManager& subscription, SipMsg& response);
void SipSubReferResponseInd(SipManager& refer, SipMsg& response);
uint32_t SipSubNotifyRspInd(SipManager& refer, SipMsg& response);

// A NOTIFY that has been answered already. `source` may be null.
uint32_t SipSubNotifyReqInd(SipManager& manager, SipMsg& notify, const TptAddr* source);

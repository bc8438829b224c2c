// Acknowledging the reliable provisional responses to our INVITE (RFC 3262).
#pragma once

#include "app/core/manager.h"
#include "message/model/message.h"

// Does nothing unless the response requires it.
uint32_t SipSendPrack(SipManager& call, const SipMsg& response);
uint32_t SipDiaPrackRspInd(SipManager& call, const SipMsg& response);

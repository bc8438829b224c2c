// INFO requests inside a call.
#pragma once

#include "app/core/manager.h"
#include "message/model/message.h"

// `spTxnId` is the stack's id of the request, `txnId` the number that ours was sent under.
uint32_t SipDiaInfoReqInd(SipManager& call, uint32_t spTxnId, const SipMsg& info);
uint32_t SipDiaInfoRspInd(SipManager& call, uint32_t txnId, const SipMsg& response);
